// The trajectory preview on its own: a ground, a wall that is an obstacle, a wall whose collider sits one level
// too deep to be copied, and a decor piece without a collider, under one obstacles parent.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "minigames/marbles/PredictionManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Counts FixedUpdate calls, so a test knows how many fixed steps really ran. The number of frames
// does not tell it, because a frame need not contain exactly one fixed step.
class StepCounter : public Behaviour {
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

class PredictionManagerTest : public testing_support::EngineTest {
protected:
    PredictionManager* preview = nullptr;
    LineRenderer* line = nullptr;
    GameObject* ball = nullptr;
    GameObject* obstacles = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        obstacles = GameObject::Create("Obstacles");
        // Centred at -0.5 and 1 high, so the top of the ground is at y = 0. Throw starts 0.1 above
        // that.
        Solid("Ground", obstacles->transform, Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
        Solid("WallEast", obstacles->transform, Vector3(4, 0.5f, 0), Vector3(0.3f, 1, 6));
        // Its collider on a grandchild: the copy skips it, so the preview passes through.
        GameObject* west = GameObject::Create("WallWest", obstacles->transform);
        Solid("Panel", west->transform, Vector3(-4, 0.5f, 0), Vector3(0.3f, 1, 6));
        CreatePrimitive(PrimitiveType::Sphere, "Flower")->transform->SetParent(obstacles->transform);

        ball = GameObject::Create("Ball");
        ball->transform->SetLocalScale(Vector3::one() * 0.2f);
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
        // The ball stays inactive in the main world. It is there to be handed to Predict as the
        // thing to throw.
        ball->SetActive(false);

        GameObject* go = GameObject::Create("Preview");
        line = go->AddComponent<LineRenderer>();
        // The scope lasts until SetUp returns, so obstacles and maxIterations are filled in while
        // it is still open.
        ConstructionScope scope(go);
        preview = go->AddComponent<PredictionManager>();
        preview->obstacles = obstacles;
        preview->maxIterations = 100;
    }
    // The position is set in world space after parenting, so the numbers in SetUp are world
    // coordinates whatever the parent is. The walls span x = 3.85 to 4.15 and -4.15 to -3.85.
    static GameObject* Solid(const char* name, Transform* parent, Vector3 at, Vector3 size) {
        GameObject* go = CreatePrimitive(PrimitiveType::Cube, name);
        go->transform->SetParent(parent, false);
        go->transform->SetPosition(at);
        go->transform->SetLocalScale(size);
        go->AddComponent<BoxCollider>();
        return go;
    }
    // The sign of x picks the wall: positive throws towards the east wall, negative towards the
    // west one.
    void Throw(float x) { preview->Predict(ball, Vector3(0, 0.1f, 0), Vector3(x, 0, 0)); }
    // Returns the signed x with the largest magnitude, so the sign also tells the direction of the
    // throw: points at 1, -3 and 2 give -3. A line without points gives 0.
    float FarthestX() const {
        float far = 0;
        for (const Vector3& p : line->positions()) far = std::abs(p.x) > std::abs(far) ? p.x : far;
        return far;
    }
};

TEST_F(PredictionManagerTest, TheObstaclesWithTheirOwnCollidersAreCopiedUnseenIntoTheirOwnWorld) {
    Frames(1);
    ASSERT_TRUE(preview->predictionScene.isLoaded());
    EXPECT_EQ(preview->predictionScene.name(), "Prediction");
    // Of the four children of the obstacles parent only these two carry a collider themselves.
    // WallWest has one only on its Panel, and Flower has none.
    ASSERT_EQ(preview->dummyObstacles.size(), 2u) << "the ground and the east wall";
    for (const auto& copy : preview->dummyObstacles) {
        EXPECT_EQ(copy->scene(), preview->predictionScene);
        EXPECT_FALSE(copy->GetComponent<Renderer>()->enabled());
    }
    // Hiding the copies must leave the renderers of the originals alone, or the real walls would
    // vanish from the main scene.
    EXPECT_TRUE(obstacles->transform->Find("WallEast")->gameObject->GetComponent<Renderer>()->enabled());
    EXPECT_FALSE(line->enabled()) << "off at the start";
}

TEST_F(PredictionManagerTest, TheLineFollowsTheThrowOnlyWhileThePreviewIsOn) {
    Frames(1);
    Throw(500);
    EXPECT_EQ(line->positionCount(), 0) << "off at the start: nothing drawn";

    preview->DisablePrediction(false);
    EXPECT_TRUE(preview->isActivePrediction);
    EXPECT_TRUE(line->enabled());
    Throw(500);
    // One point per iteration, so the count equals maxIterations even when the wall stops the ball
    // early.
    ASSERT_EQ(line->positionCount(), 100);
    EXPECT_GT(FarthestX(), 2.0f);
    EXPECT_LT(FarthestX(), 4.0f) << "stopped by the east wall";
    Throw(-500);
    // The limit of -4.5 lies beyond the far face of the west wall at -4.15, so the ball must have
    // crossed the whole wall and not just sunk into it.
    EXPECT_LT(FarthestX(), -4.5f) << "through the west wall: its collider is not a direct child's";

    // Switched off, the line hides and keeps its points; switched on again, it shows them until the next throw.
    preview->DisablePrediction(true);
    EXPECT_FALSE(line->enabled());
    Throw(500);
    // This throw went east. Had it been computed while the preview was off, the farthest x would
    // now be positive, so the negative value shows that the old points were kept.
    EXPECT_LT(FarthestX(), -4.5f);
    preview->HidePrediction(false);
    EXPECT_FALSE(line->enabled()) << "shown only while the preview is on";
    preview->DisablePrediction(false);
    EXPECT_TRUE(line->enabled());
    EXPECT_LT(FarthestX(), -4.5f);

    // With no iterations a throw still replaces the old line, here with an empty one.
    preview->maxIterations = 0;
    Throw(500);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(PredictionManagerTest, ItStepsTheMainWorldOncePerFixedStepWhileItLives) {
    GameObject* faller = GameObject::Create("Faller");
    faller->transform->SetPosition(Vector3(0, 20, 10));
    faller->AddComponent<SphereCollider>();
    Rigidbody* body = faller->AddComponent<Rigidbody>();
    StepCounter* counter = GameObject::Create("Counter")->AddComponent<StepCounter>();
    Frames(1);
    // The manager has taken over the stepping by now. From here on the main world moves only when
    // the manager steps it.
    EXPECT_FALSE(Physics::autoSimulation);
    // Both start values are read after the first frame, so steps taken while the scene was
    // starting up do not enter the comparison.
    const int before = counter->steps;
    const float v0 = body->velocity().y;
    Frames(30);
    const int steps = counter->steps - before;
    ASSERT_GT(steps, 20);
    // Each step adds gravity times 0.02 s to the velocity. With gravity at -9.81, 25 steps give
    // about -4.9, and stepping twice per fixed step would give about -9.8. The body starts at y =
    // 20, so it is still in free fall here.
    EXPECT_NEAR(body->velocity().y - v0, Physics::gravity().y * 0.02f * steps, 1e-3f) << "one step per fixed step";

    // A preview in between does not step it.
    preview->DisablePrediction(false);
    const Vector3 at = body->position();
    Throw(300);
    // Exact equality is intended: the body is falling, so even one step of the main world inside
    // Predict would move it.
    EXPECT_EQ(body->position(), at);

    // The scene handle is copied first, because the preview that holds it is destroyed before the
    // handle is checked.
    const Scene prediction = preview->predictionScene;
    Object::Destroy(preview->gameObject);
    Frames(2);
    EXPECT_TRUE(Physics::autoSimulation) << "the engine steps the world again";
    EXPECT_FALSE(prediction.isLoaded());
    EXPECT_FALSE(PredictionManager::instace);
    const float y = body->position().y;
    Frames(10);
    // With the manager gone, the body keeps falling only if the engine itself simulates again. The
    // flag checked above would not prove that alone.
    EXPECT_LT(body->position().y, y);
}

}  // namespace
