// The main menu in the real main scene: shown at Idle with a card per game, and a tap goes into the round.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/input/Input.h"
#include "scenes/Content.h"
#include "support/game/GameFixture.h"
#include "ui/PopupMes.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

using namespace engine;

namespace {

class MenuFlow : public testing_support::GameTest {};

TEST_F(MenuFlow, IdleShowsTheCardsAndATapLoadsTheGame) {
    // Declining the update offer is the way a first start reaches the menu instead of the first round.
    Content::Config().gameConfig.suggestUpdateVersion = 1000;
    Launch();
    ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10));
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText("0 key Escape\n", error)) << error;
    UIMainScreen* menu = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            menu = UIMainScreen::Instance();
            return menu && menu->isInit && UIMainScreen::Status() == UIAnimStatus::IsShow;
        },
        5));
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    auto& games = DataManager::ScenesAsset()->list;
    ASSERT_EQ(menu->playModeList.size(), games.size());
    for (size_t i = 0; i < games.size(); ++i) {
        UIPlayMode* card = menu->playModeList[i].get();
        EXPECT_EQ(card->data, games[i]);
        EXPECT_TRUE(card->thumb->sprite()) << games[i]->id << " has its picture";
    }
    menu->playModeList[0]->playButton->Press();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("3_Battle_RedGreen").isLoaded(); }, 15));
    EXPECT_EQ(UIMainScreen::Status(), UIAnimStatus::IsHide) << "the core hides the menu for the round";
}

}  // namespace
