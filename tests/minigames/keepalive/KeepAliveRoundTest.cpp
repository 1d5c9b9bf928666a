// Whole keep-alive rounds loaded directly (no splash, no menu): the deck's 15 throwers, headless, 1/60 s frames,
// the seeded random source, the stick and the buff button driven as a player would.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/weapons/WeaponGO.h"
#include "support/BusWatcher.h"
#include "support/game/KeepAliveDriver.h"
#include "tests/minigames/keepalive/KeepAliveFixture.h"
#include "ui/UIButtonBuff.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class KeepAliveRound : public keepalive_test::KeepAliveTest {
protected:
    testing_support::KeepAliveDriver driver;
    UIButtonBuff* invisibility = nullptr;

    void SetUp() override {
        KeepAliveTest::SetUp();
        // Every video is watched to its end.
        UIButtonBuff::isConnected = [] { return true; };
        UIButtonBuff::showVideoReward = [](std::function<void(AdEvent)> done, const std::string&, const std::string&) {
            done(AdEvent::Success);
        };
    }
    void TearDown() override {
        UIButtonBuff::isConnected = &AdsManager::IsConnected;
        UIButtonBuff::showVideoReward = &AdsManager::ShowVideoReward;
        KeepAliveTest::TearDown();
    }
    void Start() {
        StartRound();
        driver.user = user;
        for (auto* b : GameObject::FindObjectsOfType<UIButtonBuff>())
            if (b->activeByEventId == EventID::OnUIInviBuff) invisibility = b;
        ASSERT_TRUE(invisibility && invisibility->btn);
    }
    // Plays until `done`, buying the invisibility again as soon as its button is back when `hide` is set.
    bool Drive(const std::function<bool()>& done, float seconds, bool hide = false) {
        return RunUntil(
            [&] {
                if (hide && !PlayerKeepAlive::IsInvi() && invisibility->btn->IsInteractable() && Is(GameState::Play))
                    invisibility->btn->Press();
                driver.Step();
                return done();
            },
            seconds);
    }
    static bool ThrownBy(const std::shared_ptr<MessageAttack>& m) {
        return m && m->attacker && m->attacker->GetComponent<GamerKeepAlive>();
    }
};

// Away from the throwers and unseen (the invisibility bought again each time it runs out), the user is still
// standing when the clock runs out: the win, and the bots still standing win with it.
TEST_F(KeepAliveRound, KeepingAwayUnseenUntilTheClockRunsOutWins) {
    Start();
    BusWatcher bus({EventID::OnDeath, EventID::OnBuffActive});
    ASSERT_TRUE(Drive([] { return Is(GameState::WaitComplete); }, KeepAliveScene::RoundSeconds + 5, true));
    EXPECT_TRUE(user->isVictory);
    EXPECT_FALSE(user->isDead);
    EXPECT_TRUE(user->isTimeOut) << "won at the clock";
    EXPECT_GE(bus.Count(EventID::OnBuffActive), 5) << "the invisibility bought again and again";
    EXPECT_GT(bus.Count(EventID::OnDeath), 0) << "the bots threw at each other";
    int living = 0;
    for (auto* b : Bots(false)) {
        EXPECT_EQ(b->isVictory, !b->isDead) << "the bots still standing win too";
        living += !b->isDead;
    }
    EXPECT_GT(living, 1);
    EXPECT_EQ(GamerManager::TotalPlayer, 1 + living) << "the players left are the living";
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
    EXPECT_EQ(Count(GameState::WaitGameOver), 0);
}

// Walking into the bots' ranges, visible, until one turns and throws: the hit is the loss, with a revive offered.
TEST_F(KeepAliveRound, WalkingIntoTheBotsRangesUntilOneThrowsLoses) {
    Start();
    driver.seek = true;
    BusWatcher bus({EventID::OnFire, EventID::OnAttack});
    ASSERT_TRUE(Drive([] { return Is(GameState::WaitGameOver); }, 30));
    EXPECT_TRUE(user->isDead);
    std::shared_ptr<MessageAttack> blow;
    for (const auto& p : bus.posts) {
        auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
        if (p.id == (int)EventID::OnAttack && m->victim.get() == user->gameObject) blow = m;
    }
    ASSERT_TRUE(blow) << "a hit, not a fall";
    ASSERT_TRUE(ThrownBy(blow)) << "a bot's throw";
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::WaitGameOver))) << "not forced";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::GameOver))) << "before the clock's end: a revive is offered";
}

// The revive: back at the start, inside living bots' ranges, and invisible for the buff's time, so that the bots
// that take the user as their target on its return do not throw; the dead stay dead, the living go on as they were.
TEST_F(KeepAliveRound, AReviveStandsTheUserAtTheStartUnseenByTheBotsAroundIt) {
    Start();
    driver.seek = true;
    ASSERT_TRUE(Drive([] { return Is(GameState::GameOver); }, 35));
    driver.Release();
    const int left = GamerManager::TotalPlayer;
    std::set<GamerKeepAlive*> dead;
    for (auto* b : Bots(false))
        if (b->isDead) dead.insert(b);
    BusWatcher bus({EventID::OnFire, EventID::OnAttack, EventID::OnReborn});

    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_FALSE(user->isDead);
    EXPECT_LT(Vector3::Distance(user->transform->position(), KeepAliveScene::UserStart()), 0.05f);
    EXPECT_EQ(bus.Count(EventID::OnReborn), 1);
    EXPECT_TRUE(PlayerKeepAlive::IsInvi()) << "unseen from the start";
    EXPECT_EQ(GamerManager::TotalPlayer, left) << "the user's own death never lowered the count";
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    // The invisibility runs its time in play; the bots near the start see the user come in and hold their throws.
    std::set<GamerKeepAlive*> aimedAt;
    ASSERT_TRUE(RunUntil(
        [&] {
            for (auto* b : Bots())
                if (b->target.get() == user->gameObject) aimedAt.insert(b);
            return !PlayerKeepAlive::IsInvi();
        },
        6));
    EXPECT_FALSE(aimedAt.empty()) << "the start lies in a living bot's range";
    for (const auto& p : bus.posts) {
        if (p.id != (int)EventID::OnFire) continue;
        EXPECT_NE(std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get(), user->gameObject)
            << "a throw at the unseen user";
    }
    EXPECT_FALSE(user->isDead);
    for (auto* b : dead) EXPECT_TRUE(b->isDead) << "a revive brings no bot back";
}

// The golden state: after 20 s of play by the driver from the seeded start, every gamer's place and fate, the
// players left and each bot's level match the values recorded when the round was last changed on purpose. A
// change to the rules, the deck, the crowd or the order in which the scene is built shows here first; record the
// new value only for a change meant to alter how a round plays.
TEST_F(KeepAliveRound, GoldenStateAfterTwentySecondsOfPlay) {
    Start();
    Drive([] { return false; }, 20);
    uint64_t h = Mix(GamersHash(), GamerManager::TotalPlayer);
    for (auto* b : Bots(false)) h = Mix(h, b->level);
    EXPECT_EQ(h, 11791088115196553501ull) << "the round plays differently from the same seed and input";
}

}  // namespace
