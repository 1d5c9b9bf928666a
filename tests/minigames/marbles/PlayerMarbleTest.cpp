// The launcher on its own: a bare scene with the launcher, its marble template, aim pivot, arrow and icons, the main
// world stepped by hand.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "minigames/marbles/PlayerMarble.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives a launcher without a round around it: SetUp builds the scene by hand, then the tests call
// its methods directly and check the marble in hand, the count, the icons and the aim. Two clocks
// run apart here. Seconds and Frames advance the launcher's own timing, such as a marble's growth
// and the pause before the next one, while bodies move only when a test calls Physics::Simulate.
// Init comes before the first TakeMarble; after each Push the launcher takes the next marble
// itself while some remain.
class PlayerMarbleTest : public testing_support::EngineTest {
protected:
    PlayerMarble* launcher = nullptr;
    SpriteRenderer* arrow = nullptr;
    std::vector<int> reported;
    // Kept as a member so that TearDown removes the same handler SetUp added. It captures the
    // fixture and the event is static, so a handler left behind would outlive the object it writes
    // to.
    Event<int>::Handler onCount = [this](int n) { reported.push_back(n); };

    void SetUp() override {
        EngineTest::SetUp();
        // Without this, frames run by Seconds could step the bodies too, and the exact velocities
        // checked after one and two steps would no longer hold.
        Physics::autoSimulation = false;
        GameObject* templates = GameObject::Create("Templates");
        GameObject* ball = GameObject::Create("Ball", templates->transform);
        ball->transform->SetLocalScale(Vector3::one() * 0.2f);
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
        // The template is only there to be copied; inactive, it takes no part in the scene as a
        // marble of its own.
        ball->SetActive(false);

        GameObject* go = GameObject::Create("Launcher");
        go->transform->SetPosition(Vector3(0, 5, 0));
        GameObject* aim = GameObject::Create("Aim", go->transform);
        GameObject* arrowGo = GameObject::Create("Arrow", aim->transform);
        arrow = arrowGo->AddComponent<SpriteRenderer>();
        arrow->drawMode = SpriteDrawMode::Sliced;
        ConstructionScope scope(go);
        launcher = go->AddComponent<PlayerMarble>();
        launcher->ballPrefab = ball;
        launcher->aimDirection = aim->transform;
        launcher->aimArrow = arrowGo->transform;
        launcher->aimArrowSprite = arrow;
        // Both ends are equal, so the force picked from the range is exactly 80 and the expected
        // speeds can be worked out.
        launcher->forceRange = Vector2(80, 80);
        // One icon for each of the five marbles a default Init hands out.
        for (int i = 0; i < 5; ++i) launcher->marblersUI.emplace_back(GameObject::Create("Icon", go->transform));
        PlayerMarble::AmountOfMarbleChanged += onCount;
    }
    void TearDown() override {
        PlayerMarble::AmountOfMarbleChanged -= onCount;
        EngineTest::TearDown();
    }
    int IconsShown() const {
        int n = 0;
        for (const auto& icon : launcher->marblersUI) n += icon->activeSelf();
        return n;
    }
};

// Init reports 5 and the first take reports 4, so the count is of marbles still waiting, without
// the one in hand.
TEST_F(PlayerMarbleTest, PlacingAMarbleCountsDownTheIconsAndHoldsItStill) {
    launcher->Init();
    EXPECT_EQ(launcher->force, 80);
    EXPECT_EQ(IconsShown(), 5);
    ASSERT_TRUE(launcher->TakeMarble());
    EXPECT_EQ(launcher->currentMarbles(), 4);
    EXPECT_EQ(IconsShown(), 4);
    EXPECT_EQ(reported, (std::vector<int>{5, 4}));
    Rigidbody* hand = launcher->marbleInHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->isKinematic());
    EXPECT_FALSE(hand->useGravity);
    EXPECT_EQ(hand->transform->localScale(), Vector3::zero());
    Seconds(0.25f);
    EXPECT_EQ(hand->transform->localScale(), Vector3::one() * 0.2f) << "grown to the template's size";
    EXPECT_FALSE(launcher->TakeMarble()) << "one marble in hand at a time";
    EXPECT_EQ(launcher->currentMarbles(), 4);

    // A revive's three: three icons, then two and one in hand.
    launcher->Push(Vector2(), 0.5f);
    Seconds(0.6f);
    launcher->Push(Vector2(), 0.5f);
    launcher->SetCurrentMarbles(3);
    EXPECT_EQ(IconsShown(), 3);
    // Longer than the half-second pause: the take started by the push still goes through after the
    // count was set, and brings 3 down to 2.
    Seconds(0.6f);
    EXPECT_EQ(IconsShown(), 2);
    EXPECT_NE(launcher->marbleInHand(), nullptr);
}

// Covers one throw from the aim to the next marble, stepping physics by hand to see exactly how
// long the push acts.
TEST_F(PlayerMarbleTest, ThePushAcceleratesAlongTheAimForOneStep) {
    launcher->Init();
    ASSERT_TRUE(launcher->TakeMarble());
    launcher->UpdateDirection(Vector2(0, 1), 0.5f, false);
    Rigidbody* marble = launcher->marbleInHand();
    launcher->Push(Vector2(1, 0), 0.5f);  // the direction given is not used: the aim counts
    EXPECT_EQ(launcher->marblesOnGame.size(), 1u);
    EXPECT_EQ(launcher->marbleInHand(), nullptr);
    EXPECT_FALSE(marble->isKinematic());
    EXPECT_TRUE(marble->useGravity);
    const Vector3 aim = launcher->aimDirection->forward();
    const Vector3 g = Physics::gravity() * 0.02f;
    Physics::Simulate(0.02f);
    // power 0.5 x force 80 = 40 m/s² along the aim for one 0.02 s step.
    EXPECT_LT(Vector3::Distance(marble->velocity(), aim * 0.8f + g), 1e-3f);
    Physics::Simulate(0.02f);
    // Only gravity is added in the second step; a push that lasted would give aim * 1.6 here.
    EXPECT_LT(Vector3::Distance(marble->velocity(), aim * 0.8f + g * 2), 1e-3f) << "no push in the next step";

    // The next marble comes half a second of real time later; a push with the empty hand meanwhile does nothing.
    EXPECT_TRUE(launcher->IsTakePending());
    launcher->Push(Vector2(), 0.5f);
    EXPECT_EQ(launcher->marblesOnGame.size(), 1u);
    // 0.4 s and then 0.55 s in total bracket the half-second pause from both sides.
    Seconds(0.4f);
    EXPECT_EQ(launcher->marbleInHand(), nullptr);
    Seconds(0.15f);
    EXPECT_NE(launcher->marbleInHand(), nullptr);
    EXPECT_EQ(launcher->currentMarbles(), 3);
}

TEST_F(PlayerMarbleTest, TheLastThrowLeavesTheLauncherSpentAndInitClearsTheBoard) {
    // Set before Init, which fills the count from it: one marble goes in hand, one waits, and the
    // second push leaves nothing to take.
    launcher->maxMarbles = 2;
    launcher->Init();
    ASSERT_TRUE(launcher->TakeMarble());
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(launcher->marbleInHand(), nullptr);
        launcher->Push(Vector2(), 0.3f);
        Seconds(0.6f);  // the next one placed by itself
    }
    EXPECT_TRUE(launcher->IsSpent());
    EXPECT_FALSE(launcher->IsTakePending());
    EXPECT_EQ(launcher->marbleInHand(), nullptr);
    EXPECT_FALSE(launcher->TakeMarble());
    ASSERT_EQ(launcher->marblesOnGame.size(), 2u);
    // A Ref turns false once its body is destroyed, so it can still be tested after Init, where a
    // raw pointer would dangle.
    Ref<Rigidbody> first = launcher->marblesOnGame[0];
    launcher->Init();
    Frames(1);
    EXPECT_TRUE(launcher->marblesOnGame.empty());
    EXPECT_FALSE(first) << "the thrown marbles left the board";
    EXPECT_FALSE(launcher->IsSpent());
}

// A drag direction and the yaw in degrees it should give, measured from an upward drag and growing
// to the right.
struct AimCase {
    Vector2 drag;
    float yaw;
};

TEST_F(PlayerMarbleTest, TheYawFollowsTheDragAndTheArrowThePower) {
    const AimCase cases[] = {{{1, 0}, 90}, {{0, 1}, 0}, {{0, -1}, 180}, {{-1, 0}, -90}, {{0.7071f, 0.7071f}, 45}};
    for (const AimCase& c : cases) {
        launcher->UpdateDirection(c.drag, 0.5f, false);
        const Vector3 e = launcher->aimDirection->localRotation() * Vector3::forward();
        // DeltaAngle compares around the circle, so a straight-down drag passes whether atan2
        // yields 180 or -180.
        EXPECT_NEAR(Mathf::DeltaAngle(std::atan2(e.x, e.z) * Mathf::Rad2Deg, c.yaw), 0, 0.05f)
            << c.drag.x << "," << c.drag.y;
        EXPECT_NEAR(std::asin(-e.y) * Mathf::Rad2Deg, launcher->fixAngleX, 0.05f) << "pitched down";
    }
    // A finger that has not moved keeps the aim.
    const Quaternion before = launcher->aimDirection->localRotation();
    launcher->UpdateDirection(Vector2(), 0.3f, false);
    EXPECT_EQ(launcher->aimDirection->localRotation(), before);

    // Power and expected arrow length: 1.5 per unit of power, but at least 0.1. Power 0.5 gives
    // 0.75, while 0.02 would give 0.03 and is held at 0.1.
    const float powers[][2] = {{0.02f, 0.1f}, {0.5f, 0.75f}, {1, 1.5f}};
    for (const auto& p : powers) {
        launcher->UpdateDirection(Vector2(0, 1), p[0], false);
        EXPECT_NEAR(arrow->size.y, p[1], 1e-5f) << "power " << p[0];
        EXPECT_TRUE(arrow->gameObject->activeSelf());
    }
}

}  // namespace
