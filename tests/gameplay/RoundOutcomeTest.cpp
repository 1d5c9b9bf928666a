/*
 * Checks that a round accepts a single outcome. A win or loss moves the state to its waiting state
 * at once and, when a delay is given, to the final state later; the return value tells the caller
 * whether its request was the one that counted. A recorder on the state manager notes each state
 * entered, so a refused request that still caused a change would be seen.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/GameStateManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// The shared one-outcome latch of a round, on the state manager alone.
class RoundOutcomeLatch : public gameplay_test::GameplayTest {
protected:
    std::vector<GameState> seen;
    GameStateManager::StateDelegate rec = [this](GameState s, GameState, const std::any&) { seen.push_back(s); };
    void SetUp() override {
        GameplayTest::SetUp();
        GameStateManager::OnStateChanged += rec;
        GameStateManager::Init();
        GameStateManager::Ready();
        GameStateManager::Play();
        // Forgets the states used to get into Play, so that tests can compare the whole list.
        seen.clear();
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= rec;
        GameplayTest::TearDown();
    }
};

TEST_F(RoundOutcomeLatch, TheFirstEndDecidesAndLaterOnesRequestNothing) {
    EXPECT_FALSE(RoundOutcome::Decided());
    EXPECT_TRUE(RoundOutcome::Win());
    EXPECT_TRUE(RoundOutcome::Won());
    EXPECT_FALSE(RoundOutcome::Lose(true, true, 0.5f)) << "a death pending at a win";
    EXPECT_FALSE(RoundOutcome::Win()) << "a second win";
    // Waits past the 0.5 s of the refused loss, to show that it left no delayed GameOver behind.
    Seconds(1);
    EXPECT_EQ(seen, std::vector<GameState>{GameState::WaitComplete});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
}

TEST_F(RoundOutcomeLatch, ALossRequestsGameOverLaterWithItsFlagsAndAWinCannotOverturnIt) {
    std::any wait, over;
    GameStateManager::StateDelegate data = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::WaitGameOver) wait = d;
        if (s == GameState::GameOver) over = d;
    };
    GameStateManager::OnStateChanged += data;
    EXPECT_TRUE(RoundOutcome::Lose(true, true, 1.0f));
    EXPECT_TRUE(RoundOutcome::Lost());
    EXPECT_FALSE(RoundOutcome::Win(0));
    // The checks at 0.9 s and 1.1 s enclose the delay of 1 s.
    Seconds(0.9f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver) << "GameOver waits its delay";
    Seconds(0.2f);
    // Removed before the checks, because the delegate writes to locals of this test.
    GameStateManager::OnStateChanged -= data;
    EXPECT_EQ(seen, (std::vector<GameState>{GameState::WaitGameOver, GameState::GameOver}));
    EXPECT_TRUE(std::any_cast<bool>(wait));
    EXPECT_TRUE(std::any_cast<bool>(over));
}

TEST_F(RoundOutcomeLatch, ALossWithANegativeDelayLeavesGameOverToTheCaller) {
    EXPECT_TRUE(RoundOutcome::Lose(false, false, -1));
    // Five seconds without a GameOver: a negative delay means that none is scheduled, and the
    // caller has to request it.
    Seconds(5);
    EXPECT_EQ(seen, std::vector<GameState>{GameState::WaitGameOver});
    EXPECT_FALSE(RoundOutcome::Lose(false, false, -1)) << "decided already";
}

TEST_F(RoundOutcomeLatch, AReviveOrANewRoundOpensTheRoundAgain) {
    ASSERT_TRUE(RoundOutcome::Lose({}, false, 0.1f));
    Seconds(0.2f);
    GameStateManager::RebornContinue();
    EXPECT_TRUE(RoundOutcome::Decided()) << "still decided until the revive's Ready";
    // Ready with the revive flag reopens the round, not RebornContinue. An outcome arriving
    // between the two calls is still refused.
    GameStateManager::Ready(true);
    EXPECT_FALSE(RoundOutcome::Decided());
    GameStateManager::Play(true);
    EXPECT_TRUE(RoundOutcome::Win(0.5f));
    Seconds(0.6f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);
    GameStateManager::Init();
    EXPECT_FALSE(RoundOutcome::Decided()) << "the next round";
}

TEST_F(RoundOutcomeLatch, TheDelayedEndGoesWithItsOwner) {
    GameObject* owner = GameObject::Create("Referee");
    ASSERT_TRUE(RoundOutcome::Lose(false, false, 1.0f, owner));
    // Destroyed before its 1 s delay is over, the owner takes the pending GameOver with it. The
    // round then stays in WaitGameOver, so an owner must live at least as long as its delay.
    Object::Destroy(owner);
    Seconds(1.5f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitGameOver);
}

}  // namespace
