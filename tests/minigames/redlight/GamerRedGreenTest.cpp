/*
 * Checks how a bot runner plans and plays the red-light round. On Ready it builds its own
 * timetable from the doll's, so the doll must exist with its times filled in before that. On Play
 * it works through the entries and ends in the victory state, or runs back to the start zone if it
 * was made a runaway. Shots, the time-out and sniper marks reach it as posts on the event bus.
 */
#include <gtest/gtest.h>

#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GamerRedGreen.h"
#include "scenes/content/GameplayContent.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// A runner bot against a doll whose timetable is written by hand: two waves of (ready 2, green 3, red 2).
class Bot : public gameplay_test::GameplayTest {
protected:
    BossController* boss = nullptr;
    // The rate decides whether the bot runs away. The tests use only 0 and 1, which take chance
    // out of it: 0 gives the full timetable, 1 the runaway's.
    GamerRedGreen* MakeBot(float rateForRunAway) {
        GameObject* go = GameObject::Create("Bot");
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
        ConstructionScope scope(go);
        GamerRedGreen* bot = go->AddComponent<GamerRedGreen>();
        bot->rigid = body;
        bot->rateForRunAway = rateForRunAway;
        return bot;
    }
    void SetUp() override {
        GameplayTest::SetUp();
        boss = GameObject::Create("Boss")->AddComponent<BossController>();
        boss->scheduleTimes = {2, 3, 2, 2, 3, 2};
        boss->SetEnabled(false);  // only its timetable is read
    }
    // The cast is unchecked, so it may be used only on timetable entries that really are timer
    // states.
    static float Length(FiniteState* s) { return static_cast<TimerFiniteState*>(s)->totalTime; }
};

TEST_F(Bot, ATimetableKeepsInStepWithTheDollAndEndsInAVictory) {
    GamerRedGreen* bot = MakeBot(0);
    GameStateManager::Ready(false);
    ASSERT_EQ(bot->schedules.size(), 6u);
    for (int w = 0; w < 2; ++w) {
        EXPECT_NE(dynamic_cast<MotionAIFiniteState*>(bot->schedules[w * 3 + 1].get()), nullptr);
        // A late start must be taken back within the same wave. If the ready part takes 2.6 s, the
        // other two share 4.4 s, and the wave still lasts 2 + 3 + 2 = 7 s. Otherwise the bot would
        // drift away from the doll wave by wave.
        const float wave = Length(bot->schedules[w * 3].get()) + Length(bot->schedules[w * 3 + 1].get()) +
                           Length(bot->schedules[w * 3 + 2].get());
        EXPECT_NEAR(wave, 7.0f, 1e-4f) << "wave " << w;
        EXPECT_GE(Length(bot->schedules[w * 3].get()), 2.0f) << "starts late, never early";
        EXPECT_LE(Length(bot->schedules[w * 3].get()), 3.0f);
    }
    GameStateManager::Play(false);
    EXPECT_EQ(bot->CurrentState(), bot->schedules[0].get());
    // The two waves take 14 s, and the rest is a small margin for the last change of state.
    Seconds(14.2f);
    EXPECT_EQ(bot->CurrentState(), bot->victoryState.get()) << "outlived its timetable";
}

TEST_F(Bot, ARunAwayPlaysOneWaveThenRunsBackToTheStartZone) {
    GamerRedGreen* bot = MakeBot(1);
    GameStateManager::Ready(false);
    // Three entries for the single wave and a fourth for the run back.
    ASSERT_EQ(bot->schedules.size(), 4u);
    auto* back = dynamic_cast<MotionTargetFiniteState*>(bot->schedules[3].get());
    ASSERT_NE(back, nullptr);
    GameStateManager::Play(false);
    // The wave before it lasts 7 s, so 8 s is enough to reach the run back.
    ASSERT_TRUE(RunUntil([&] { return bot->CurrentState() == back; }, 8));
    EXPECT_TRUE(bot->isMoving);
    // The target is a point in the start zone, x from -8 to 8 and z from -48 to -32, with the
    // upper ends excluded.
    EXPECT_GE(back->point.x, -8.0f);
    EXPECT_LT(back->point.x, 8.0f);
    EXPECT_GE(back->point.z, -48.0f);
    EXPECT_LT(back->point.z, -32.0f);
    BusWatcher bus({EventID::OnDeadZone});
    EventDispatcherExtension::PostEvent(EventID::OnDeadZoneEnter, true);
    Frames(2);
    EXPECT_EQ(bus.Count(EventID::OnDeadZone), 1) << "running back while the doll watches";
}

TEST_F(Bot, AtTheTimeOutOnlyTheLivingUnhitReportThemselves) {
    GamerRedGreen* alive = MakeBot(0);
    GamerRedGreen* hit = MakeBot(0);
    GamerRedGreen* dead = MakeBot(0);
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    // Posts a shot that kills after 0.25 s. Until then the bot is hit but not yet dead, and the
    // test needs both conditions.
    auto shot = [](GamerRedGreen* b) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = b->gameObject;
        msg->delayToDeath = 0.25f;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    };
    shot(dead);
    // Twice the delay of the shot, so this bot is dead before the next one is hit.
    Seconds(0.5f);
    ASSERT_TRUE(dead->isDead);
    shot(hit);
    // Created after the first death, so the one death counted below belongs to the hit bot alone.
    BusWatcher bus({EventID::OnDeadZone, EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    // The hit bot's 0.25 s are still running at this moment, and it must stay as silent as the
    // dead one.
    ASSERT_EQ(bus.Count(EventID::OnDeadZone), 1);
    EXPECT_EQ(bus.Last<GameObject*>(EventID::OnDeadZone), alive->gameObject);
    // A second shot at the hit bot (as the time-out would have it) still makes one death.
    shot(hit);
    Seconds(0.5f);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, hit->gameObject);
    EXPECT_FALSE(hit->isVictory) << "a corpse over the line";
}

TEST_F(Bot, ASniperTargetShowsItsMarkerOnlyWhenNamed) {
    GamerRedGreen* a = MakeBot(0);
    GamerRedGreen* b = MakeBot(0);
    GameObject* from = GameObject::Create("Cone");
    auto msg = std::make_shared<MessageAttack>();
    msg->attacker = from;
    msg->victim = b->gameObject;
    EventDispatcherExtension::PostEvent(EventID::OnSniperTarget, msg);
    // Both bots hear the same post, and only the one named as victim may take the marker.
    EXPECT_FALSE(a->lazeFrom);
    EXPECT_EQ(b->lazeFrom.get(), from->transform);
    GameStateManager::Complete();
    // The end of the round clears the marker.
    EXPECT_FALSE(b->lazeFrom);
}

}  // namespace
