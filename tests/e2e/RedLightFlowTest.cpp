// Red light / green light from the splash to the menu, into the round and back: the card loads the field behind
// the loading screen, the count runs, the round is lost on a red light, revived for free, won by the lights, and
// the result screen leads back to the menu. Headless, 1/60 s frames, seeded, the stick through the input layer.
#include <gtest/gtest.h>

#include "minigames/redlight/PlayerRedGreen.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/RedLightDriver.h"
#include "ui/PopupMes.h"
#include "ui/UIInGame.h"
#include "ui/UIMainScreen.h"

using namespace engine;

namespace {

class RedLightFlow : public testing_support::CardFlowTest {
protected:
    testing_support::RedLightDriver driver;
};

TEST_F(RedLightFlow, MenuCardRoundLostOnRedRevivedWonAndBackToTheMenu) {
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard("3_Battle_RedGreen");
    PlayerRedGreen* player = FindObjectOfType<PlayerRedGreen>();
    ASSERT_NE(player, nullptr);

    // Running through the red light: shot, then the revive offer.
    driver.Press();
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 25));
    EXPECT_TRUE(player->isDead);
    driver.Release();
    Revive(result);
    EXPECT_FALSE(player->isDead);

    // By the lights to the line: the win panel with its x5 offer.
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step();
            return Is(GameState::Complete);
        },
        70));
    EXPECT_TRUE(player->isVictory);
    BackToTheMenu(result, "3_Battle_RedGreen");
}

}  // namespace

namespace {

// Quitting a round from its back button ("YES" in the quit box) lands on the menu with no back button left over it.
TEST_F(RedLightFlow, AQuitFromTheRoundLeavesNoBackButtonOnTheMenu) {
    Launch();  // a new player's first game starts by itself
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 30));
    UIInGame* frame = FindObjectOfType<UIInGame>();
    ASSERT_TRUE(frame && frame->backButton);
    ASSERT_TRUE(frame->backButton->gameObject->activeInHierarchy()) << "shown in play";
    Click(frame->backButton);
    ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 2));
    Click(PopupMes::instance()->cancelButton);  // "YES"
    ASSERT_TRUE(RunUntil([this] { return Is(GameState::Idle) && MenuShown(); }, 10));
    EXPECT_FALSE(frame->backButton->gameObject->activeInHierarchy()) << "no dead back button on the menu";
}

}  // namespace
