// The glass bridge from the menu card and back: the card (unlocked here, as an unlock by video would) loads the
// bridge behind the loading screen, the count runs, the user jumps onto a fake pane and falls, is revived for free
// on the start platform, crosses by the real panes with the HUD's LEFT and RIGHT buttons, and the result screen
// leads back to the menu. Headless, 1/60 s frames, seeded.
#include <gtest/gtest.h>

#include "minigames/glass/GlassManager.h"
#include "minigames/glass/PlayerGrass.h"
#include "scenes/rounds/GlassBridgeScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/GlassDriver.h"

using namespace engine;

namespace {

class GlassBridgeFlow : public testing_support::CardFlowTest {
protected:
    testing_support::GlassDriver driver;
    bool Drive(GameState until, float seconds) {
        return RunUntil(
            [&] {
                driver.Step();
                return Is(until);
            },
            seconds);
    }
};

TEST_F(GlassBridgeFlow, MenuCardFallThroughAFakePaneRevivedCrossedAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == GlassBridgeScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(GlassBridgeScene::SceneName);
    PlayerGrass* user = PlayerGrass::instance.get();
    GlassManager* board = GlassManager::instance.get();
    ASSERT_TRUE(user && board);

    // Straight for row 1's fake pane: it shatters, the user falls, and the revive is offered.
    driver.wrongRow = 1;
    ASSERT_TRUE(Drive(GameState::GameOver, 30));
    EXPECT_TRUE(board->fakeGrasses[1]->isBreaked);
    EXPECT_LT(user->transform->position().y, -0.5f);
    Revive(result);
    EXPECT_EQ(user->jumpIndex, 0);
    EXPECT_LT(Vector3::Distance(user->transform->position(), user->originPos), 0.3f) << "on the start platform";

    // The real pane of every row this time: across to the end platform's safe zone.
    driver = testing_support::GlassDriver();
    ASSERT_TRUE(Drive(GameState::Complete, 60));
    EXPECT_TRUE(user->isVictory);
    EXPECT_TRUE(board->fakeGrasses[1]->isBreaked) << "still broken after the revive";
    BackToTheMenu(result, GlassBridgeScene::SceneName);
}

}  // namespace
