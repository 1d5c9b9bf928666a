// Red light / green light from the splash to the menu, into the round and back: the card loads the field behind
// the loading screen, the count runs, the round is lost on a red light, revived for free, won by the lights, and
// the result screen leads back to the menu. Headless, 1/60 s frames, seeded, the stick through the input layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/content/Content.h"
#include "support/game/GameFixture.h"
#include "support/game/RedLightDriver.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

using namespace engine;

namespace {

class RedLightFlow : public testing_support::GameTest {
protected:
    std::vector<GameState> seen;
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any&) { seen.push_back(s); };
    testing_support::RedLightDriver driver;

    void SetUp() override {
        GameTest::SetUp();
        Preferences::SetInt("GraphicManager", 0);  // 11 bots keep the run short
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        GameTest::TearDown();
    }
    static bool Is(GameState s) { return GameStateManager::CurrentState() == s; }
    static bool Shown(UIAnimation* a) { return a && a->Status() == UIAnimStatus::IsShow; }
    static void Click(Button* b) {
        ASSERT_TRUE(b && b->gameObject->activeInHierarchy());
        b->onClick.Invoke();
    }
    bool MenuShown() {
        UIMainScreen* menu = UIMainScreen::Instance();
        return menu && menu->isInit && UIMainScreen::Status() == UIAnimStatus::IsShow;
    }
};

TEST_F(RedLightFlow, MenuCardRoundLostOnRedRevivedWonAndBackToTheMenu) {
    // Declining the update offer is how a first start reaches the menu instead of the first round.
    Content::Config().gameConfig.suggestUpdateVersion = 1000;
    Launch();
    ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10));
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText("0 key Escape\n", error)) << error;
    ASSERT_TRUE(RunUntil([&] { return MenuShown(); }, 5));

    UIGameOver* result = UIGameOver::instance();
    ASSERT_NE(result, nullptr);
    result->rebornBy = RebornBy::Free;  // the video revive is the ad facade's to test
    UIMainScreen::Instance()->playModeList[0]->playButton->Press();
    ASSERT_TRUE(RunUntil([] { return UILoadGame::Status() == UIAnimStatus::IsShow; }, 2)) << "the loading screen";
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 20));
    EXPECT_TRUE(SceneManager::GetSceneByName("3_Battle_RedGreen").isLoaded());
    EXPECT_NE(UILoadGame::Status(), UIAnimStatus::IsShow);
    PlayerRedGreen* player = FindObjectOfType<PlayerRedGreen>();
    ASSERT_NE(player, nullptr);

    // Running through the red light: shot, then the revive offer.
    driver.Press();
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 25));
    EXPECT_TRUE(player->isDead);
    driver.Release();
    ASSERT_TRUE(RunUntil([&] { return Shown(result->animContinue); }, 2)) << "a revive is offered";
    Click(result->rebornByFreeButton);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 3));
    EXPECT_FALSE(player->isDead);

    // By the lights to the line: the win panel with its x5 offer.
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step();
            return Is(GameState::Complete);
        },
        70));
    EXPECT_TRUE(player->isVictory);
    ASSERT_TRUE(RunUntil([&] { return result->backButton->gameObject->activeInHierarchy(); }, 10));
    EXPECT_TRUE(Shown(result->animWin));
    EXPECT_TRUE(result->x5Button->gameObject->activeInHierarchy()) << "five times the coins for a video";
    Click(result->backButton);
    ASSERT_TRUE(RunUntil([&] { return Is(GameState::Idle) && MenuShown(); }, 10)) << "back on the menu";
    EXPECT_FALSE(SceneManager::GetSceneByName("3_Battle_RedGreen").isLoaded());

    for (GameState s : {GameState::LoadGame, GameState::Init, GameState::Ready, GameState::Play,
                        GameState::WaitGameOver, GameState::GameOver, GameState::RebornContinue,
                        GameState::WaitComplete, GameState::Complete})
        EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << (int)s;
    auto ev = AnalyticsEvents();
    for (const char* name : {"init_3_battle_redgreen", "play_3_battle_redgreen", "gameover_3_battle_redgreen",
                             "complete_3_battle_redgreen"})
        EXPECT_NE(std::find(ev.begin(), ev.end(), name), ev.end()) << name;
}

}  // namespace
