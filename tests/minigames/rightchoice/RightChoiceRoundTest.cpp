#include <gtest/gtest.h>

#include <set>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/rightchoice/GamerRightChoice.h"
#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/rounds/RightChoiceScene.h"
#include "support/BusWatcher.h"
#include "support/game/RightChoiceDriver.h"
#include "support/game/RoundFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// Whole right-choice rounds loaded directly (no splash, no menu): the low level's 11 bots, headless, 1/60 s frames,
// the seeded random source, the stick driven through the input layer.
class RightChoiceRound : public testing_support::RoundTest {
protected:
    PlayerRightChoice* user = nullptr;
    RCPlaneManager* referee = nullptr;
    testing_support::RightChoiceDriver driver;
    std::vector<std::pair<GameState, std::any>> states;
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any& d) {
        states.emplace_back(s, d);
    };

    void StartRound() {
        LoadRound(RightChoiceScene::SceneName, Quality::Low, [&] {
            user = FindObjectOfType<PlayerRightChoice>();
            referee = RCPlaneManager::instance.get();
            ASSERT_TRUE(user && referee);
        });
        driver.user = user;
        GameStateManager::OnStateChanged += recorder;
        StartPlay();
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        RoundTest::TearDown();
    }
    bool Drive(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                driver.Step();
                return done();
            },
            seconds);
    }
    std::vector<GamerRightChoice*> Bots() const { return GameObject::FindObjectsOfType<GamerRightChoice>(); }
    int Living() const {
        int n = 0;
        for (auto* b : Bots()) n += !b->isDead;
        return n;
    }
    std::any Data(GameState s) const {
        for (size_t i = states.size(); i-- > 0;)
            if (states[i].first == s) return states[i].second;
        return std::any();
    }
    // The tile under a point, or null between tiles and off the field.
    static RCPlaneController* TileAt(Vector3 p) {
        for (const auto& t : RCPlaneManager::AllPlanes()) {
            const Vector3 d = p - t->transform->position();
            if (std::abs(d.x) <= RightChoiceScene::TileSize * 0.5f &&
                std::abs(d.z) <= RightChoiceScene::TileSize * 0.5f)
                return t.get();
        }
        return nullptr;
    }
};

TEST_F(RightChoiceRound, ASafeTileEachWaveWinsTheRoundAsTheBotsFallAround) {
    StartRound();
    EXPECT_EQ(GamerManager::TotalPlayer, 12) << "the crowd of the low level and the user";
    BusWatcher bus({EventID::OnChoiceResult, EventID::OnDeath, EventID::OnAttack});
    ASSERT_TRUE(Drive([] { return Is(GameState::WaitComplete); }, RightChoiceScene::RoundSeconds + 5));
    EXPECT_TRUE(user->isVictory);
    EXPECT_FALSE(user->isDead);
    EXPECT_GE(bus.Count(EventID::OnChoiceResult), 2) << "more than one wave";
    for (const auto& p : bus.posts) {
        if (p.id != (int)EventID::OnAttack) continue;
        EXPECT_NE(std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->victim.get(), user->gameObject)
            << "never on an armed tile";
    }
    EXPECT_GT(bus.Count(EventID::OnDeath), 0) << "bots that chose wrong died";
    EXPECT_EQ(GamerManager::TotalPlayer, 1 + Living()) << "the players left are the living";
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3.5f));
}

TEST_F(RightChoiceRound, StandingOnAWrongTileWhenItIsArmedIsALossWithARevive) {
    StartRound();
    driver.seek = RCPlaneType::Wrong;
    BusWatcher bus({EventID::OnDeath});
    ASSERT_TRUE(Drive([] { return Is(GameState::WaitGameOver); }, 20));
    EXPECT_TRUE(user->isDead);
    RCPlaneController* tile = TileAt(user->transform->position());
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->planeType(), RCPlaneType::Wrong);
    EXPECT_TRUE(tile->deadGo->activeSelf()) << "killed by the armed area under it";
    std::shared_ptr<MessageAttack> own;
    for (const auto& p : bus.posts) {
        auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
        if (m && m->victim.get() == user->gameObject) own = m;
    }
    ASSERT_TRUE(own);
    EXPECT_EQ(own->source.get(), tile->deadGo.get());
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::WaitGameOver))) << "not a forced death";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 3.5f));
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::GameOver))) << "before the clock's end: a revive is offered";
}

// The revive: the user stands on the first safe tile; the waves do not resume, so it waits out the clock there.
// Dead bots stay dead through the revive's reset, and the players left count the user again.
TEST_F(RightChoiceRound, AReviveWaitsOutTheClockOnTheFirstSafeTileWhileTheDeadStayDead) {
    StartRound();
    driver.seek = RCPlaneType::Wrong;
    ASSERT_TRUE(Drive([] { return Is(GameState::GameOver); }, 25));
    driver.Release();
    const int left = GamerManager::TotalPlayer;
    std::set<GamerRightChoice*> dead;
    for (auto* b : Bots())
        if (b->isDead) dead.insert(b);
    ASSERT_FALSE(RCPlaneManager::ValidPlanes().empty());
    RCPlaneController* safe = RCPlaneManager::ValidPlanes().front().get();
    BusWatcher bus({EventID::OnChoiceResult, EventID::OnDeath});

    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_FALSE(user->isDead);
    EXPECT_EQ(GamerManager::TotalPlayer, left + 1) << "the user counts again";
    for (auto* b : Bots()) EXPECT_EQ(b->isDead, dead.count(b) == 1) << "a revive brings no bot back";
    EXPECT_LT(Vector3::Distance(user->transform->position(), safe->transform->position()), 0.05f);
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitComplete), RightChoiceScene::RoundSeconds));
    EXPECT_TRUE(user->isVictory) << "alive when the clock ran out";
    EXPECT_EQ(bus.Count(EventID::OnChoiceResult), 0) << "the waves did not resume";
    EXPECT_EQ(TileAt(user->transform->position()), safe) << "it waited on its tile";
    for (auto* b : Bots()) EXPECT_EQ(b->isVictory, !b->isDead) << "only the living bots win at the clock";
    EXPECT_EQ(GamerManager::TotalPlayer, 1 + Living());
}

// The golden state: after 20 s of play by the driver from the seeded start, every gamer's place and fate, the
// players left and the current safe set match the values recorded when the round was last changed on purpose. A
// change to the rules, the field, the crowd or the order in which the scene is built shows here first; record the
// new value only for a change meant to alter how a round plays.
TEST_F(RightChoiceRound, GoldenStateAfterTwentySecondsOfPlay) {
    StartRound();
    Drive([] { return false; }, 20);
    uint64_t h = Mix(GamersHash(), GamerManager::TotalPlayer);
    for (const auto& p : RCPlaneManager::ValidPlanes())
        h = Mix(h, p->transform->position().x * 10 + p->transform->position().z);
    EXPECT_EQ(h, 5371344106864927303ull) << "the round plays differently from the same seed and input";
}

}  // namespace
