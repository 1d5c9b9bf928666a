// Kill-all from the menu card and back: the card (unlocked here, as an unlock by video would) loads the hall behind
// the loading screen, the count runs, the user runs into a pit and loses, is revived for free at its start, hunts
// the crowd down with the gun (its buff requested as the HUD's button does once its video has played) for the win,
// and the result screen leads back to the menu. Headless, 1/60 s frames, seeded, the stick and the taps through the
// input layer.
#include <gtest/gtest.h>

#include "foundation/EventDispatcher.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/killall/PlayerKillAll.h"
#include "scenes/rounds/KillAllScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/KillAllDriver.h"

using namespace engine;

namespace {

class KillAllFlow : public testing_support::CardFlowTest {
protected:
    testing_support::KillAllDriver driver;
};

TEST_F(KillAllFlow, MenuCardRoundLostInAPitRevivedWonByTheLastShotAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == KillAllScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(KillAllScene::SceneName);
    PlayerKillAll* user = FindObjectOfType<PlayerKillAll>();
    ASSERT_NE(user, nullptr);
    const int crowd = GamerManager::TotalPlayer;
    ASSERT_GT(crowd, 1);

    // Into the east pit: the fall's loss, then the revive offer.
    ASSERT_TRUE(RunUntil(
        [&] {
            Vector3 d = Vector3(KillAllScene::PitX, 0, KillAllScene::PitZ) - user->transform->position();
            d.y = 0;
            if (Is(GameState::Play)) driver.Steer(d.normalized());
            return Is(GameState::GameOver);
        },
        30));
    driver.Lift(false);
    EXPECT_FALSE(user->isDead) << "a fall, not a death";
    Revive(result);
    EXPECT_LT(Vector3::Distance(user->transform->position(), KillAllScene::UserStart()), 0.5f) << "back at the start";
    EXPECT_EQ(GamerManager::TotalPlayer, crowd);

    // The hunt, shot by shot, to the last one standing.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (Is(GameState::Play) && !user->isGun)
                EventDispatcherExtension::PostEvent(EventID::OnUIKillGunBuff, EventID::OnUIKillGunBuff);
            driver.Step(user);
            return Is(GameState::WaitComplete);
        },
        KillAllScene::RoundSeconds))
        << GamerManager::TotalPlayer - 1 << " bots left";
    EXPECT_TRUE(user->isVictory);
    EXPECT_EQ(GamerManager::TotalPlayer, 1);
    BackToTheMenu(result, KillAllScene::SceneName);
}

}  // namespace
