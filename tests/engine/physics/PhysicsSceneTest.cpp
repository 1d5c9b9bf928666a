/*
 * Checks that a scene with its own physics world runs apart from the main world and yet predicts
 * the same path, and that the main world advances with the frames only while automatic simulation
 * is on. Throw gives a marble the same start and push whatever world it is in, and the step
 * callback decides which world moves. The paths can be compared only because both worlds hold the
 * same objects and take equal steps.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

class PhysicsSceneTest : public PhysicsTest {};

// Throws a marble over a board with a wall and records its path.
std::vector<Vector3> Throw(Rigidbody* marble, const std::function<void()>& step, int steps) {
    marble->transform->SetPosition(Vector3(0, 0.25f, 0));
    marble->SetVelocity(Vector3());
    // Applied once, before the loop, so it acts for the first step only: 250 × 0.02 = 5 m/s along
    // x and 100 × 0.02 = 2 m/s along z.
    marble->AddForce(Vector3(250, 0, 100), ForceMode::Acceleration);
    std::vector<Vector3> path;
    for (int i = 0; i < steps; ++i) {
        step();
        path.push_back(marble->position());
    }
    return path;
}

TEST_F(PhysicsSceneTest, LocalWorldPredictsTheMainWorldsPath) {
    GameObject* board = Box("board", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    GameObject* wall = Box("wall", Vector3(3, 0.5f, 0), Vector3(0.2f, 1, 10));
    Rigidbody* marble = Ball("marble", Vector3(0, 0.25f, 0), 0.25f);

    Scene prediction = Physics::CreateScene("Prediction", LocalPhysicsMode::Physics3D);
    PhysicsScene local = Physics::GetPhysicsScene(prediction);
    ASSERT_TRUE(local.IsValid());
    EXPECT_FALSE(local == Physics::defaultPhysicsScene());
    EXPECT_EQ(Physics::GetPhysicsScene(SceneManager::GetActiveScene()), Physics::defaultPhysicsScene());
    // The board and wall are copied too, since the dummy marble can only touch what is in its own
    // world.
    for (GameObject* o : {board, wall}) {
        GameObject* copy = Instantiate(o);
        SceneManager::MoveGameObjectToScene(copy, prediction);
    }
    GameObject* dummyGo = Instantiate(marble->gameObject);
    SceneManager::MoveGameObjectToScene(dummyGo, prediction);
    Rigidbody* dummy = dummyGo->GetComponent<Rigidbody>();

    // The worlds do not see each other: a ray in the local one hits only its copies.
    RaycastHit hit;
    // The main board lies at the same place, so the scene of the hit object is what tells the two
    // worlds apart.
    ASSERT_TRUE(local.Raycast(Vector3(0, 5, 5), Vector3::down(), hit));
    EXPECT_EQ(hit.collider->gameObject->scene(), prediction);

    std::vector<Vector3> predicted = Throw(
        dummy, [&] { local.Simulate(0.02f); }, 60);
    EXPECT_EQ(marble->position(), Vector3(0, 0.25f, 0));  // the main world did not move
    std::vector<Vector3> real = Throw(
        marble, [] { Physics::Simulate(0.02f); }, 60);
    ASSERT_EQ(predicted.size(), real.size());
    float worst = 0;
    for (size_t i = 0; i < real.size(); ++i) worst = std::max(worst, Vector3::Distance(predicted[i], real[i]));
    EXPECT_LT(worst, 1e-3f);
    // The wall's near face is at x = 2.9, so a marble of radius 0.25 is held at about 2.65.
    EXPECT_LT(real.back().x, 3.0f);  // stopped by the wall
    // Entry 10 is the position after eleven steps, about 1.1 m at 5 m/s. It guards against two
    // equal paths of a marble that never moved.
    EXPECT_GT(real[10].x, 0.5f);

    // Unloading the scene drops its world.
    SceneManager::UnloadSceneAsync(prediction);
    // The unload is asynchronous, so a frame has to run before the handle is checked.
    Frames(1);
    EXPECT_FALSE(local.IsValid());
    EXPECT_FALSE(local.Simulate(0.02f));
}

TEST_F(PhysicsSceneTest, AutoSimulationOffLeavesTheMainWorldToTheGame) {
    Rigidbody* rb = Ball("b", Vector3(0, 10, 0));
    // The fixture has switched automatic simulation off, so these frames must leave the ball in
    // the air.
    Frames(30);
    EXPECT_EQ(rb->position(), Vector3(0, 10, 0));
    Physics::autoSimulation = true;
    Frames(30);
    EXPECT_LT(rb->position().y, 9.5f);
    // Time scale 0 freezes it.
    Vector3 at = rb->position();
    Time::timeScale = 0;
    Frames(30);
    EXPECT_EQ(rb->position(), at);
    // Put back because the time scale is global state.
    Time::timeScale = 1;
}

}  // namespace
