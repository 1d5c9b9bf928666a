/*
 * Plays whole sniper rounds without a window and checks how they are won, lost and timed. The
 * fixture loads the scene, picks up the boss and the rifle, and logs every state change from the
 * end of loading, with its data, for the tests to look up. Tests that need shots run frames
 * through Play, which works the rifle; those that need the player idle run frames without it. Bus
 * watchers catch the marking and death messages. The last test folds the outcome of a fixed
 * stretch of play into one number.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/redlight/AimController.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/BulletCinema.h"
#include "minigames/redlight/GamerRedGreenSniper.h"
#include "minigames/redlight/GamerSniper.h"
#include "scenes/rounds/SniperScene.h"
#include "support/BusWatcher.h"
#include "support/game/RoundFixture.h"
#include "support/game/SniperDriver.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The payload must hold exactly this shared pointer type, or any_cast throws, so check the post's
// id first when a watcher listens to several events.
std::shared_ptr<MessageAttack> Attack(const BusWatcher::Post& p) {
    return std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
}

// Whole sniper rounds loaded directly: headless, 1/60 s frames, the seeded random source, the rifle driven
// through the touch input.
class SniperRound : public testing_support::RoundTest {
protected:
    BossController* boss = nullptr;
    AimController* aim = nullptr;
    testing_support::SniperDriver driver;
    std::vector<std::pair<GameState, std::any>> states;
    // Kept as a member so that the delegate StartRound adds is the one TearDown removes.
    GameStateManager::StateDelegate rec = [this](GameState s, GameState, const std::any& d) { states.emplace_back(s, d); };

    // Unsubscribes before the base teardown, because the delegate writes into this fixture's list
    // and must not be called once the fixture is gone.
    void TearDown() override {
        GameStateManager::OnStateChanged -= rec;
        RoundTest::TearDown();
    }
    void StartRound(float roundSeconds = SniperScene::RoundSeconds) {
        LoadRound(SniperScene::SceneName, Quality::Low, [&] {
            boss = FindObjectOfType<BossController>();
            aim = FindObjectOfType<AimController>();
            ASSERT_TRUE(boss && aim);
            // Set while loading, before StartPlay, so the clock has its length when play begins.
            boss->totalTime = roundSeconds;
        });
        GameStateManager::OnStateChanged += rec;
        StartPlay();
    }
    // The driver steps inside the condition, just before done is asked, so done already sees a
    // shot fired in that step. The result is false if the time runs out first.
    bool Play(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                driver.Step();
                return done();
            },
            seconds);
    }
    // Finds the first entry into the state, or null if it was never entered. The pointer leads
    // into the growing list, so use it before more frames run.
    const std::any* DataOf(GameState s) const {
        for (auto& [state, data] : states)
            if (state == s) return &data;
        return nullptr;
    }
};

TEST_F(SniperRound, ShootingEveryMarkedTargetWinsWhenTheClockRunsOut) {
    StartRound(30);
    EXPECT_TRUE(boss->isSniperMode);
    BusWatcher bus({EventID::OnSniperTarget, EventID::OnDeath});
    ASSERT_TRUE(Play([] { return Is(GameState::WaitComplete); }, 40)) << "lost after " << driver.shots << " shots";
    EXPECT_FALSE(DataOf(GameState::WaitGameOver)) << "never lost";
    const int marked = bus.Count(EventID::OnSniperTarget);
    EXPECT_GE(marked, 3) << "several waves of targets";
    std::set<GameObject*> shot;
    // Deaths with another source are left out, so only the rifle's kills count. Comparing sets
    // catches both a missed target and a bystander hit.
    for (auto& p : bus.posts)
        if (p.id == (int)EventID::OnDeath && Attack(p)->source.get() == aim->gameObject)
            shot.insert(Attack(p)->victim.get());
    std::set<GameObject*> targets;
    for (auto& p : bus.posts)
        if (p.id == (int)EventID::OnSniperTarget) targets.insert(Attack(p)->victim.get());
    EXPECT_EQ(shot, targets) << "the rifle killed exactly the marked gamers";
    EXPECT_EQ(Time::timeScale, 1.0f);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Complete); }, 2.2f));
}

TEST_F(SniperRound, AWrongTargetLosesWithoutContinueThroughTheBulletCamera) {
    StartRound();
    GamerSniper* bystander = FindObjectOfType<GamerSniper>();
    ASSERT_TRUE(bystander);
    driver.shootTargets = false;
    driver.Aim(bystander->gameObject);
    BulletCinema* cinema = FindObjectOfType<BulletCinema>();
    ASSERT_TRUE(Play([] { return Is(GameState::WaitGameOver); }, 10));
    EXPECT_EQ(cinema->bulletState, BulletCinema::BulletState::Active);
    EXPECT_FLOAT_EQ(Time::timeScale, aim->cinemaTimeScale) << "the wrong shot plays in slow motion";
    EXPECT_FALSE(DataOf(GameState::WaitGameOver)->has_value()) << "WaitGameOver carries no data";
    ASSERT_TRUE(RunUntil([&] { return cinema->bulletState != BulletCinema::BulletState::Active; }, 3));
    Frames(2);
    EXPECT_TRUE(bystander->isDead);
    EXPECT_EQ(Time::timeScale, 1.0f) << "the flight gave the time back";
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 4.2f));
    EXPECT_TRUE(std::any_cast<bool>(*DataOf(GameState::GameOver))) << "no continue";
}

TEST_F(SniperRound, ATargetLeftAliveAtTheNextGreenLoses) {
    StartRound();
    BusWatcher bus({EventID::OnSniperTarget});
    // Plain RunUntil never steps the driver, so no shot is fired and the marked target stays
    // alive.
    ASSERT_TRUE(RunUntil([] { return Is(GameState::WaitGameOver); }, 20));
    ASSERT_EQ(bus.Count(EventID::OnSniperTarget), 1) << "wave 0 marks one target";
    auto* target = Attack(bus.posts.front())->victim->GetComponent<GamerRedGreenSniper>();
    EXPECT_FALSE(target->isDead);
    EXPECT_EQ(boss->waveCount, 1) << "lost as the second green phase began";
    const float at = Time::unscaledTime;
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 4.5f));
    // Measured in unscaled time, so slow motion could not stretch it; the tolerance is three
    // frames at 1/60 s.
    EXPECT_NEAR(Time::unscaledTime - at, 4.0f, 0.05f);
    EXPECT_TRUE(std::any_cast<bool>(*DataOf(GameState::GameOver)));
}

TEST_F(SniperRound, AfterAHitTheZoomResetsASecondLaterUnlessANewTouchComes) {
    StartRound();
    InputManager* input = InputManager::instance.get();
    // The untouched case goes first because its reset leaves the rifle ready for a second shot;
    // the other ends with a finger still down.
    for (bool touchAgain : {false, true}) {
        // The driver's count runs on across both passes, so each waits for one shot more than
        // before.
        const int before = driver.shots;
        ASSERT_TRUE(Play([&] { return driver.shots > before; }, 15)) << "a marked target to shoot";
        driver.shootTargets = false;
        ASSERT_TRUE(RunUntil([&] { return aim->aimStatus == AimStatus::Aimed; }, 1)) << "the recoil ends";
        if (touchAgain) input->FingerDown(Vector2(60, 60));  // far from the crosshair: no new zoom
        Seconds(aim->timeWaitReset + 0.2f);
        EXPECT_EQ(aim->aimStatus, touchAgain ? AimStatus::Aimed : AimStatus::None)
            << (touchAgain ? "the touch cancelled the pending reset" : "reset after timeWaitReset");
        if (touchAgain) break;
        driver.shootTargets = true;
    }
}

TEST_F(SniperRound, TheFirstDecisionStandsWhenTheTimeOutComesInTheSameFrameAsALoss) {
    StartRound();
    aim->victims.emplace_back(GamerManager::gamerList.front());
    aim->GameDone(false);
    // No frame runs between the two calls, so both outcomes arrive in the same frame.
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);  // would win
    EXPECT_TRUE(Is(GameState::WaitGameOver));
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 4.5f));
    // Longer than the 2.2 s in which a win reaches Complete, so a stray one would have time to
    // show.
    Seconds(2.5f);
    EXPECT_TRUE(Is(GameState::GameOver)) << "no Complete after the loss";
    EXPECT_FALSE(DataOf(GameState::WaitComplete));
}

// The golden state: after 20 s of the driver's play from the seeded start, every gamer's place and fate, the doll's
// wave and the rifle's shots match the values recorded when the round was last changed on purpose.
TEST_F(SniperRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    // The condition is never true, so play always lasts the full 20 s and the false result is
    // expected.
    Play([] { return false; }, 20);
    uint64_t h = Mix(Mix(GamersHash(), boss->waveCount), GamerManager::TotalPlayer);
    h = Mix(h, driver.shots);
    EXPECT_EQ(h, 5943136351064973101ull) << "the round plays differently from the same seed and input";
}

}  // namespace
