// Right choice from the menu card and back: the card (unlocked here, as an unlock by video would) loads the tile
// field behind the loading screen, the count runs, the user stands on a wrong tile when it is armed and loses, is
// revived for free onto a safe tile, waits out the clock there for the win, and the result screen leads back to
// the menu. Headless, 1/60 s frames, seeded, the stick through the input layer.
#include <gtest/gtest.h>

#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/rounds/RightChoiceScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/RightChoiceDriver.h"

using namespace engine;

namespace {

class RightChoiceFlow : public testing_support::CardFlowTest {
protected:
    testing_support::RightChoiceDriver driver;
};

TEST_F(RightChoiceFlow, MenuCardRoundLostOnAnArmedTileRevivedWonAtTheClockAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == RightChoiceScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(RightChoiceScene::SceneName);
    PlayerRightChoice* player = FindObjectOfType<PlayerRightChoice>();
    ASSERT_NE(player, nullptr);
    driver.user = player;

    // Onto a tile that lit up wrong, and still there when it is armed: the loss, then the revive offer.
    driver.seek = RCPlaneType::Wrong;
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step();
            return Is(GameState::GameOver);
        },
        30));
    EXPECT_TRUE(player->isDead);
    driver.Release();
    Revive(result);
    EXPECT_FALSE(player->isDead);
    ASSERT_FALSE(RCPlaneManager::ValidPlanes().empty());
    const Vector3 tile = RCPlaneManager::ValidPlanes().front()->transform->position();
    EXPECT_LT(Vector3::Distance(player->transform->position(), tile), 0.5f) << "revived on the first safe tile";

    // Standing there until the clock runs out: the win.
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Complete); }, RightChoiceScene::RoundSeconds + 5));
    EXPECT_TRUE(player->isVictory);
    BackToTheMenu(result, RightChoiceScene::SceneName);
}

}  // namespace
