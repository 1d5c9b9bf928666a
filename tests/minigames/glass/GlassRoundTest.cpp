// Whole glass-bridge rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random
// source, the user's buttons pressed as the HUD's would press them.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/glass/GamerGrass.h"
#include "minigames/glass/GlassManager.h"
#include "minigames/glass/PlayerGrass.h"
#include "scenes/rounds/GlassBridgeScene.h"
#include "support/BusWatcher.h"
#include "support/game/GlassDriver.h"
#include "support/game/RoundFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The round's state changes with their data and the real time they came at.
struct StateLog {
    struct Entry {
        GameState state;
        std::any data;
        float at;
    };
    std::vector<Entry> entries;
    GameStateManager::StateDelegate rec = [this](GameState s, GameState, const std::any& d) {
        entries.push_back({s, d, Time::unscaledTime});
    };
    StateLog() { GameStateManager::OnStateChanged += rec; }
    ~StateLog() { GameStateManager::OnStateChanged -= rec; }
    const Entry* Find(GameState s) const {
        for (const Entry& e : entries)
            if (e.state == s) return &e;
        return nullptr;
    }
    static bool Flag(const Entry* e) { return e && e->data.has_value() && std::any_cast<bool>(e->data); }
};

class GlassRound : public testing_support::RoundTest {
protected:
    PlayerGrass* user = nullptr;
    GlassManager* board = nullptr;
    TimeCoundownBase* clock = nullptr;
    testing_support::GlassDriver driver;

    void StartRound(float clockSeconds = GlassBridgeScene::RoundSeconds) {
        LoadRound(GlassBridgeScene::SceneName, Quality::Low, [&] {
            clock = GameObject::FindObjectOfType<TimeCoundownBase>();
            ASSERT_TRUE(clock);
            clock->totalTime = clockSeconds;
        });
        user = PlayerGrass::instance.get();
        board = GlassManager::instance.get();
        ASSERT_TRUE(user && board);
        StartPlay();
    }
    // Plays as the driver does until `done` or `seconds` pass.
    bool Play(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                driver.Step();
                return done();
            },
            seconds);
    }
    static std::vector<GamerGrass*> Bots() { return GameObject::FindObjectsOfType<GamerGrass>(); }
    int OwnDeaths(const BusWatcher& bus) const {
        int n = 0;
        for (auto& p : bus.posts)
            if (p.id == (int)EventID::OnDeath)
                n += std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get() == user->gameObject;
        return n;
    }
};

TEST_F(GlassRound, ChoosingTheRealSideOfEveryRowCrossesTheBridgeToAWin) {
    StartRound();
    EXPECT_EQ(GamerManager::TotalPlayer, 17) << "sixteen bots whatever the quality, and the user";
    EXPECT_GE(user->teamIndex, 3);
    EXPECT_LE(user->teamIndex, 5);
    StateLog states;
    std::vector<int> landings;
    int seen = 0;
    ASSERT_TRUE(Play(
        [&] {
            if (user->jumpIndex != seen) landings.push_back(seen = user->jumpIndex);
            return Is(GameState::WaitComplete);
        },
        60));
    EXPECT_TRUE(user->isVictory);
    EXPECT_FALSE(user->isDead);
    EXPECT_GT(user->transform->position().z, GlassBridgeScene::EndZ());
    EXPECT_GT(user->transform->position().y, -0.1f);
    // Every row landed once, in order, whatever the clip reports in between.
    ASSERT_GE(landings.size(), (size_t)GlassBridgeScene::Rows);
    for (size_t i = 0; i < landings.size(); ++i) EXPECT_EQ(landings[i], (int)i + 1);
    for (int r = 0; r < GlassBridgeScene::Rows; ++r) EXPECT_GE(board->maxJump, r + 1);
    // The round's slow motion does not stretch the wait for the result: 3 s of real time at the most.
    Time::timeScale = 0.25f;
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
    Time::timeScale = 1;
    const float wait = states.Find(GameState::Complete)->at - states.Find(GameState::WaitComplete)->at;
    EXPECT_NEAR(wait, 3.0f, 0.05f) << "Complete 3 s of real time after the win";
    EXPECT_EQ(states.Find(GameState::WaitGameOver), nullptr);
}

TEST_F(GlassRound, LandingOnAFakePaneShattersItAndTheFallLosesWithAContinue) {
    StartRound();
    driver.wrongRow = 0;
    StateLog states;
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(Play([&] { return user->CurrentState() == user->fallState.get(); }, 20));
    const float fellAt = Time::unscaledTime;
    EXPECT_TRUE(board->fakeGrasses[0]->isBreaked);
    EXPECT_FALSE(board->fakeGrasses[0]->colliderGlass->enabled());
    EXPECT_EQ(user->jumpIndex, 0) << "a fall is no landing";
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 2));
    EXPECT_NEAR(Time::unscaledTime - fellAt, 1.0f, 0.05f) << "1 s into the fall";
    EXPECT_FALSE(StateLog::Flag(states.Find(GameState::WaitGameOver)));
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 1.5f));
    EXPECT_NEAR(states.Find(GameState::GameOver)->at - states.Find(GameState::WaitGameOver)->at, 1.0f, 0.05f);
    EXPECT_FALSE(StateLog::Flag(states.Find(GameState::GameOver))) << "a continue is offered";
    EXPECT_LT(user->transform->position().y, -5.0f);
    EXPECT_EQ(OwnDeaths(bus), 0) << "a fall ends the round without a death";
}

TEST_F(GlassRound, AReviveAfterAFallStartsTheUserAgainOnABridgeThatRemembersItsBrokenPane) {
    StartRound();
    driver.wrongRow = 1;
    ASSERT_TRUE(Play(IsState(GameState::GameOver), 30));
    ASSERT_TRUE(board->fakeGrasses[1]->isBreaked);
    std::vector<float> sides;
    for (auto& r : board->realGrasses) sides.push_back(r->transform->position().x);
    std::map<GamerGrass*, bool> dead;
    for (GamerGrass* b : Bots()) dead[b] = b->isDead;
    const int team = user->teamIndex;

    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_EQ(user->transform->position(), user->originPos) << "back on the start platform";
    EXPECT_EQ(user->jumpIndex, 0);
    EXPECT_EQ(user->teamIndex, team) << "its turn number stays";
    for (auto& [b, wasDead] : dead) {
        EXPECT_EQ(b->isDead, wasDead) << "the dead stay dead, the living stay in play";
        if (wasDead) {
            EXPECT_EQ(b->gameObject->layer, GameLayers::DeadBody);
        }
    }
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    EXPECT_TRUE(board->fakeGrasses[1]->isBreaked) << "broken for the rest of the scene";
    for (int i = 0; i < GlassBridgeScene::Rows; ++i) EXPECT_EQ(board->realGrasses[i]->transform->position().x, sides[i]);
    driver = testing_support::GlassDriver();
    ASSERT_TRUE(Play(IsState(GameState::WaitComplete), 50));
    EXPECT_TRUE(user->isVictory);
}

TEST_F(GlassRound, AWholeOwnTurnWithoutALandingKillsTheUserAtItsEndWithAContinue) {
    StartRound();
    StateLog states;
    BusWatcher bus({EventID::OnTurnStart, EventID::OnTurnEnd, EventID::OnDeath});
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 80));
    EXPECT_TRUE(user->isDead);
    EXPECT_EQ(bus.Last<int>(EventID::OnTurnEnd), user->teamIndex) << "at the end of its own turn";
    EXPECT_FALSE(StateLog::Flag(states.Find(GameState::WaitGameOver))) << "not a forced death";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_NEAR(states.Find(GameState::GameOver)->at - states.Find(GameState::WaitGameOver)->at, 3.0f, 0.05f);
    EXPECT_FALSE(StateLog::Flag(states.Find(GameState::GameOver)));
    EXPECT_EQ(OwnDeaths(bus), 1);
    EXPECT_FALSE(clock->isTimeOut);
}

// The bots: they wait for their own turn, then jump after every turn start; only the end of its own turn kills a
// bot that has not landed in it.
TEST_F(GlassRound, BotsJumpAfterEveryTurnStartOnceOnTheBridgeAndDieOnlyAtTheirOwnTurnsEnd) {
    StartRound();
    struct Death {
        int team;
        float at, y;
    };
    std::vector<Death> deaths;
    std::vector<std::pair<int, float>> ends;  // team, time
    EventCallback onDeath([&](const std::any& a) {
        GameObject* v = std::any_cast<std::shared_ptr<MessageAttack>>(a)->victim.get();
        if (GamerGrass* b = v ? v->GetComponent<GamerGrass>() : nullptr)
            deaths.push_back({b->teamIndex, Time::time, b->transform->position().y});
    });
    EventCallback onEnd([&](const std::any& a) { ends.emplace_back(std::any_cast<int>(a), Time::time); });
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, onDeath);
    EventDispatcherExtension::RegisterListener(EventID::OnTurnEnd, onEnd);
    // The first bot crawls: it cannot reach its pad within its turn.
    GamerGrass* slow = nullptr;
    for (GamerGrass* b : Bots())
        if (b->teamIndex == 0) slow = b;
    ASSERT_TRUE(slow);
    slow->motionState->speed = 0.05f;
    // The user stands until its own turn kills it; the bots play on meanwhile.
    RunUntil([&] { return !Is(GameState::Play); }, 75);
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, onDeath);
    EventDispatcherExtension::RemoveListener(EventID::OnTurnEnd, onEnd);

    ASSERT_FALSE(deaths.empty());
    int turnDeaths = 0;
    for (const Death& d : deaths) {
        if (d.y < -0.5f) continue;  // fell through a fake pane
        bool ownTurnEnd = false;
        for (auto& [team, at] : ends) ownTurnEnd |= team == d.team && d.at - at > 0 && d.at - at < 0.35f;
        EXPECT_TRUE(ownTurnEnd) << "bot " << d.team << " died at " << d.at << " on the bridge";
        turnDeaths += ownTurnEnd;
    }
    int broken = 0;
    for (auto& f : board->fakeGrasses) broken += f->isBreaked;
    EXPECT_GT(broken, 0) << "bots fell through fake panes";
    int further = 0;
    for (GamerGrass* b : Bots()) further += b->jumpIndex >= 2;
    EXPECT_GT(further, 0) << "a bot jumped again at a turn that was not its own";
    EXPECT_TRUE(slow->isDead) << "the crawler missed its own turn";
    EXPECT_GT(turnDeaths, 0);
}

TEST_F(GlassRound, TheTurnsSkipTheNumberOfABotThatDiedBeforeItsTurn) {
    StartRound();
    GamerGrass* next = nullptr;
    for (GamerGrass* b : Bots())
        if (b->teamIndex == 1) next = b;
    ASSERT_TRUE(next);
    next->Die(nullptr, 0, true);
    BusWatcher bus({EventID::OnTurnStart});
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnTurnStart) > 0; }, 15));
    EXPECT_EQ(bus.Last<int>(EventID::OnTurnStart), 2) << "turn 0, then 2";
}

TEST_F(GlassRound, TheClockRunningOutKillsTheUserWithoutAContinueAndThenEveryBotLeftOnce) {
    StartRound(12);
    StateLog states;
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 20));
    EXPECT_TRUE(user->isTimeOut);
    EXPECT_TRUE(user->isDead);
    EXPECT_TRUE(StateLog::Flag(states.Find(GameState::WaitGameOver))) << "a forced death";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_TRUE(StateLog::Flag(states.Find(GameState::GameOver))) << "no continue after the time-out";
    Seconds(1.5f);
    std::set<GameObject*> victims;
    for (auto& p : bus.posts)
        EXPECT_TRUE(victims.insert(std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get()).second)
            << "a second death";
    for (GamerGrass* b : Bots()) EXPECT_TRUE(b->isDead || b->isVictory);
}

// The clock runs out while the user is in the air towards the end platform: the forced death comes a second
// later, but the safe zone comes first, and the win stands.
TEST_F(GlassRound, ReachingTheSafeZoneInTheSecondAfterTheTimeOutWins) {
    StartRound();
    StateLog states;
    BusWatcher bus({EventID::OnDeath, EventID::OnAttack});
    bool ranOut = false;
    ASSERT_TRUE(Play(
        [&] {
            if (!ranOut && user->jumpIndex == GlassBridgeScene::Rows && user->CurrentState() == user->jumpState.get()) {
                clock->elapsed = clock->totalTime - 0.99f;  // the next report is 0 seconds left
                ranOut = true;
            }
            return Is(GameState::WaitComplete) || Is(GameState::WaitGameOver);
        },
        60));
    ASSERT_TRUE(ranOut);
    EXPECT_TRUE(user->isTimeOut);
    EXPECT_TRUE(Is(GameState::WaitComplete));
    int forced = 0;
    for (auto& p : bus.posts)
        if (p.id == (int)EventID::OnAttack) {
            auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
            forced += m->victim.get() == user->gameObject && m->forceDeath;
        }
    EXPECT_EQ(forced, 1) << "the time-out's forced death was on its way";
    Seconds(3.5f);
    EXPECT_TRUE(Is(GameState::Complete));
    EXPECT_EQ(states.Find(GameState::WaitGameOver), nullptr);
    EXPECT_EQ(OwnDeaths(bus), 0);
    EXPECT_FALSE(user->isDead);
}

TEST_F(GlassRound, OnABridgePaneOnlyThePadOfTheChosenDirectionLaunches) {
    StartRound();
    // Two landings by the book, then stand on row 1's real pane.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (user->jumpIndex < 2) driver.Step();
            return user->jumpIndex == 2 && testing_support::GlassDriver::Standing(user);
        },
        20));
    const GrassController* pane = board->realGrasses[1].get();
    const bool onRight = pane->transform->position().x > 0;
    // The button whose pad is a diagonal: left on a right pane, right on a left pane.
    testing_support::GlassDriver::Press(onRight);
    EXPECT_EQ(user->CurrentState(), user->motionToPrepareState.get()) << "on the bridge the walk has two legs";
    const Vector3 diagonal = pane->Jumps()[onRight ? 0 : 2];
    EXPECT_EQ(user->motionToPrepareState->point, diagonal);
    // The straight pad does not fit that choice: stepping on it changes nothing.
    auto straight = std::make_shared<MessageJump>(JumpDirector::Top);
    straight->source = user->gameObject;
    EventDispatcherExtension::PostEvent(EventID::OnJump, straight);
    EXPECT_EQ(user->CurrentState(), user->motionToPrepareState.get());
    ASSERT_TRUE(RunUntil([&] { return user->CurrentState() == user->jumpPrepareState.get(); }, 3));
    EXPECT_LT(Vector3::Distance(Vector3(user->transform->position().x, 0, user->transform->position().z),
                                Vector3(diagonal.x, 0, diagonal.z)),
              0.4f)
        << "launched from the diagonal pad";
    EXPECT_GT(std::abs(user->transform->forward().x), 0.5f) << "facing the diagonal";
}

// Same seed, same play: the state after 20 s (every gamer's place and fate, the board) matches the value recorded
// when the round last changed on purpose. Record a new value only for a change meant to alter how a round plays.
TEST_F(GlassRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    Play([] { return false; }, 20);
    uint64_t h = Mix(GamersHash(), board->maxJump);
    for (auto& f : board->fakeGrasses) h = Mix(h, f->isBreaked);
    for (auto& r : board->realGrasses) h = Mix(h, r->transform->position().x);
    h = Mix(h, GamerManager::TotalPlayer);
    EXPECT_EQ(h, 16041785806508456773ull) << "the round plays differently from the same seed and input";
}

}  // namespace
