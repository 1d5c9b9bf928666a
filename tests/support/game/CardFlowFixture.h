#pragma once
// A mini-game played from its menu card and back, the whole game running: the first start reaches the menu (the
// update offer declined), the card loads the round behind the loading screen, the result screen revives for free,
// and its back button leads to the menu. The round in between is the test's. Every state change is recorded.
//
//   ReachMenu(); UIGameOver* result = FreeRevives(); PlayCard("3_Battle_RedGreen");
//   ... lose, Revive(result), win ...
//   BackToTheMenu(result, "3_Battle_RedGreen");
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "scenes/content/Content.h"
#include "support/game/GameFixture.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

namespace testing_support {

class CardFlowTest : public GameTest {
protected:
    std::vector<GameState> seen;
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any&) { seen.push_back(s); };

    void SetUp() override {
        GameTest::SetUp();
        engine::Preferences::SetInt("GraphicManager", 0);  // 11 bots keep the run short
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        GameTest::TearDown();
    }
    static bool Is(GameState s) { return GameStateManager::CurrentState() == s; }
    static bool Shown(UIAnimation* a) { return a && a->Status() == UIAnimStatus::IsShow; }
    static void Click(engine::Button* b) {
        ASSERT_TRUE(b && b->gameObject->activeInHierarchy());
        b->onClick.Invoke();
    }
    static bool MenuShown() {
        UIMainScreen* menu = UIMainScreen::Instance();
        return menu && menu->isInit && UIMainScreen::Status() == UIAnimStatus::IsShow;
    }
    // A first start on to the menu: declining the update offer is how it gets there instead of the first round.
    void ReachMenu() {
        Content::Config().gameConfig.suggestUpdateVersion = 1000;
        Launch();
        ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10));
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText("0 key Escape\n", error)) << error;
        ASSERT_TRUE(RunUntil([] { return MenuShown(); }, 5));
    }
    // The result screen, set to revive for free (the video revive is the ad facade's to test).
    static UIGameOver* FreeRevives() {
        UIGameOver* result = UIGameOver::instance();
        EXPECT_NE(result, nullptr);
        if (result) result->rebornBy = RebornBy::Free;
        return result;
    }
    // The card of `sceneId` pressed: its round behind the loading screen, on to Play.
    void PlayCard(const std::string& sceneId) {
        UIPlayMode* card = nullptr;
        for (UIPlayMode* c : UIMainScreen::Instance()->playModeList)
            if (c && c->data && c->data->id == sceneId) card = c;
        ASSERT_NE(card, nullptr) << "no card for " << sceneId;
        card->playButton->Press();
        ASSERT_TRUE(RunUntil([] { return UILoadGame::Status() == UIAnimStatus::IsShow; }, 2)) << "the loading screen";
        ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 20));
        EXPECT_TRUE(engine::SceneManager::GetSceneByName(sceneId).isLoaded());
        EXPECT_NE(UILoadGame::Status(), UIAnimStatus::IsShow);
    }
    // After a loss: the revive offer taken, back in Play.
    void Revive(UIGameOver* result) {
        ASSERT_TRUE(RunUntil([&] { return Shown(result->animContinue); }, 2)) << "a revive is offered";
        Click(result->rebornByFreeButton);
        // The screen hides, the round revives, and play resumes up to 2.5 s after the revive's Ready (marbles).
        ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 5));
    }
    // After a win: the win panel with its x5 offer, its back button, the menu again with the round unloaded, and
    // every state of a lost, revived and won round seen on the way.
    void BackToTheMenu(UIGameOver* result, const std::string& sceneId) {
        ASSERT_TRUE(RunUntil([&] { return result->backButton->gameObject->activeInHierarchy(); }, 10));
        EXPECT_TRUE(Shown(result->animWin));
        EXPECT_TRUE(result->x5Button->gameObject->activeInHierarchy()) << "five times the coins for a video";
        Click(result->backButton);
        ASSERT_TRUE(RunUntil([] { return Is(GameState::Idle) && MenuShown(); }, 10)) << "back on the menu";
        EXPECT_FALSE(engine::SceneManager::GetSceneByName(sceneId).isLoaded());
        for (GameState s :
             {GameState::LoadGame, GameState::Init, GameState::Ready, GameState::Play, GameState::WaitGameOver,
              GameState::GameOver, GameState::RebornContinue, GameState::WaitComplete, GameState::Complete})
            EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << (int)s;
        std::string id = sceneId;
        std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return (char)std::tolower(c); });
        auto ev = AnalyticsEvents();
        for (const std::string& name : {"init_" + id, "play_" + id, "gameover_" + id, "complete_" + id})
            EXPECT_NE(std::find(ev.begin(), ev.end(), name), ev.end()) << name;
    }
};

}  // namespace testing_support
