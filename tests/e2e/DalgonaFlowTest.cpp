// Dalgona from the menu card and back: the card (unlocked as its video would) loads the hall behind the loading
// screen, a tin is drawn when none is tapped, the needle held down cracks the candy, the result screen revives
// for free, the help buff frees every piece, and the win panel leads back to the menu. Headless, 1/60 s frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/buffs/BuffManager.h"
#include "minigames/dalgona/CandyGame.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/DalgonaManager.h"
#include "support/game/CardFlowFixture.h"

using namespace engine;

namespace {

class DalgonaFlow : public testing_support::CardFlowTest {};

TEST_F(DalgonaFlow, MenuCardCandyCrackedRevivedCutFreeAndBackToTheMenu) {
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    for (UIPlayMode* c : UIMainScreen::Instance()->playModeList)
        if (c && c->data && c->data->id == "4_Battle_Dalgona") c->data->isUnlocked = true;
    PlayCard("4_Battle_Dalgona");
    CandyGame* game = FindObjectOfType<CandyGame>();
    ASSERT_TRUE(game && FindObjectOfType<DalgonaManager>()->candy) << "a tin drawn for the idle player";

    std::string error;
    char s[64];
    std::snprintf(s, sizeof s, "%.3f down 270 300\n", Time::unscaledTime + 0.01);
    ASSERT_TRUE(Input::LoadScriptText(s, error)) << error;
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 16)) << "cracked and executed";
    EXPECT_TRUE(game->player->isDeath);
    std::snprintf(s, sizeof s, "%.3f up 270 300\n", Time::unscaledTime + 0.01);
    ASSERT_TRUE(Input::LoadScriptText(s, error)) << error;
    Revive(result);
    EXPECT_FALSE(game->player->isDeath);

    for (int i = 0; i < 4; ++i) BuffManager::instance->DoActive(EventID::OnUIHelpBuff);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Complete); }, 5));
    BackToTheMenu(result, "4_Battle_Dalgona");
}

}  // namespace
