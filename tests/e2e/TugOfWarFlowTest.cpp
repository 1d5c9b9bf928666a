// Tug of war from the menu card and back: the card (unlocked here, as an unlock by video would) loads the two
// platforms behind the loading screen; untouched, the rope drags the user over the edge, the green team is shot and
// the result offers no revive, only a restart; the restarted round is won with one tap in the meter's centre and
// the result screen leads back to the menu. Headless, 1/60 s frames, seeded, taps through the input layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "minigames/tug/PlayerTug.h"
#include "minigames/tug/PowerSliderController.h"
#include "scenes/rounds/TugOfWarScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/TugDriver.h"

using namespace engine;

namespace {

class TugOfWarFlow : public testing_support::CardFlowTest {};

TEST_F(TugOfWarFlow, MenuCardRoundLostOverTheEdgeWithoutAReviveRestartedWonAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == TugOfWarScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(TugOfWarScene::SceneName);
    PlayerTug* player = FindObjectOfType<PlayerTug>();
    ASSERT_NE(player, nullptr);

    // No tap: the user goes over the edge; the loss offers no revive.
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 20));
    EXPECT_TRUE(player->isFalling);
    ASSERT_TRUE(RunUntil([&] { return result->restartButton->gameObject->activeInHierarchy(); }, 10));
    EXPECT_TRUE(Shown(result->animLose));
    EXPECT_FALSE(Shown(result->animContinue)) << "a tug loss offers no continue";
    Click(result->restartButton);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Play); }, 25)) << "the round again";

    // One tap with the needle in the centre: the red team goes into the drop.
    auto* meter = FindObjectOfType<PowerSliderController>();
    ASSERT_NE(meter, nullptr);
    testing_support::TugDriver driver;
    driver.plan = {10};
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step(meter);
            return Is(GameState::Complete);
        },
        15));
    EXPECT_EQ(driver.taps, 1);
    ASSERT_TRUE(RunUntil([&] { return result->backButton->gameObject->activeInHierarchy(); }, 10));
    EXPECT_TRUE(Shown(result->animWin));
    Click(result->backButton);
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Idle) && MenuShown(); }, 10)) << "back on the menu";
    EXPECT_FALSE(SceneManager::GetSceneByName(TugOfWarScene::SceneName).isLoaded());
    for (GameState s : {GameState::LoadGame, GameState::Init, GameState::Ready, GameState::Play, GameState::WaitGameOver,
                        GameState::GameOver, GameState::Restart, GameState::WaitComplete, GameState::Complete})
        EXPECT_NE(std::find(seen.begin(), seen.end(), s), seen.end()) << (int)s;
    EXPECT_EQ(std::find(seen.begin(), seen.end(), GameState::RebornContinue), seen.end());
    auto ev = AnalyticsEvents();
    for (const char* name : {"play_5_battle_tugofwar", "gameover_5_battle_tugofwar", "complete_5_battle_tugofwar"})
        EXPECT_NE(std::find(ev.begin(), ev.end(), name), ev.end()) << name;
}

}  // namespace
