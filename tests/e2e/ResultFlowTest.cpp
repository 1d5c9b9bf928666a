// Rounds of the real main scene through the result screen: a loss with a revive, a second loss to the menu, a
// win to the next mini-game; the round's coins reach the balance each time.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "engine/core/Scene.h"
#include "support/game/GameFixture.h"
#include "ui/UIGameOver.h"

using namespace engine;

namespace {

class ResultFlow : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        GameTest::TearDown();
    }
    bool Seen(GameState s) const { return std::find(seen.begin(), seen.end(), s) != seen.end(); }
    std::vector<GameState> seen;
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any&) { seen.push_back(s); };

    bool Reach(GameState s, float seconds = 15) {
        return RunUntil([s] { return GameStateManager::CurrentState() == s; }, seconds);
    }
    static bool Shown(UIAnimation* a) { return a->Status() == UIAnimStatus::IsShow; }
    static void Click(Button* b) {
        ASSERT_TRUE(b->gameObject->activeInHierarchy()) << b->gameObject->name;
        b->onClick.Invoke();
    }
};

TEST_F(ResultFlow, LossReviveLossToTheMenuThenAWinToTheNextGame) {
    Launch();
    ASSERT_TRUE(Reach(GameState::Init));
    UIGameOver* screen = UIGameOver::instance();
    ASSERT_NE(screen, nullptr) << "the main scene builds the result screen";
    screen->rebornBy = RebornBy::Free;  // the video revive is the ad facade's to test
    screen->timeDelayBtnBack = 0.5f;    // scene data; shortened to keep the run short
    const int start = DataManager::UserData()->totalCoin();
    auto firstScene = DataManager::CurrentScene();

    // The round starts by itself; lost with 80 coins picked up: the offer, a free revive, the round resumes.
    ASSERT_TRUE(Reach(GameState::Play, 10));
    GameStatisticsManager::cashEarn = 80;
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver();
    ASSERT_TRUE(RunUntil([&] { return Shown(screen->animContinue); }, 2));
    Click(screen->rebornByFreeButton);
    ASSERT_TRUE(RunUntil([this] { return Seen(GameState::RebornContinue); }, 2));
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), start) << "a revive banks nothing";

    // Lost again once the round has resumed: straight to the lose panel; home banks the 80, the lobby loads.
    ASSERT_TRUE(Reach(GameState::Play, 10));
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver();
    ASSERT_TRUE(RunUntil([&] { return screen->Status == UIAnimStatus::IsShow; }, 2));
    EXPECT_TRUE(Shown(screen->animLose));
    ASSERT_TRUE(RunUntil([&] { return screen->backButton->gameObject->activeInHierarchy(); }, 4));
    Click(screen->backButton);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), start + 80);
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("2_Idle").isLoaded(); }, 10));
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);

    // A win of the same game: 500 coins, then "no, thanks" leads to the next game, which loads.
    GameStateManager::LoadGame(firstScene);
    ASSERT_TRUE(Reach(GameState::Play));
    GameStateManager::WaitComplete();
    ASSERT_TRUE(Reach(GameState::Complete, 4));
    ASSERT_TRUE(RunUntil([&] { return screen->noScaleButton->gameObject->activeInHierarchy(); }, 5));
    EXPECT_TRUE(Shown(screen->animWin));
    EXPECT_EQ(screen->txtCoin->text(), "+500");
    Click(screen->noScaleButton);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), start + 80 + 500);
    EXPECT_NE(DataManager::CurrentScene(), firstScene);
    ASSERT_TRUE(Reach(GameState::Init));
    EXPECT_TRUE(SceneManager::GetSceneByName(DataManager::CurrentScene()->id).isLoaded());
}

}  // namespace
