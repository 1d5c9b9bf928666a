// The bomb arena from its menu card and back: the card (unlocked here, as an unlock by video would) loads the arena
// behind the loading screen, the count runs, the user runs out past the ring and is shot, is revived for free inside
// the ring, then stands by the centre under the shield bought from its HUD button until it is the last one standing
// or the clock runs out, and the result screen leads back to the menu. Headless, 1/60 s frames, seeded, the stick
// and the taps through the input layer.
#include <gtest/gtest.h>

#include "gameplay/buffs/BuffManager.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "minigames/bomb/PlayerBomb.h"
#include "scenes/rounds/BombScene.h"
#include "support/game/BombDriver.h"
#include "support/game/CardFlowFixture.h"
#include "ui/UIButtonBuff.h"

using namespace engine;
using namespace PlovisMiniGame;

namespace {

class BombFlow : public testing_support::CardFlowTest {
protected:
    testing_support::BombDriver driver;

    void SetUp() override {
        CardFlowTest::SetUp();
        // The video behind a buff button is the ad facade's to test: here it is always watched to the end.
        UIButtonBuff::isConnected = [] { return true; };
        UIButtonBuff::showVideoReward = [](std::function<void(AdEvent)> done, const std::string&,
                                           const std::string&) { done(AdEvent::Success); };
    }
    void TearDown() override {
        UIButtonBuff::isConnected = &AdsManager::IsConnected;
        UIButtonBuff::showVideoReward = &AdsManager::ShowVideoReward;
        CardFlowTest::TearDown();
    }
    // The shield's HUD button tapped whenever the shield is down (the button takes no tap while it runs).
    static void KeepTheShieldUp() {
        if (!Is(GameState::Play) || BuffManager::instance->IsActive(EventID::OnUIShieldBuff)) return;
        for (UIButtonBuff* b : GameObject::FindObjectsOfType<UIButtonBuff>())
            if (b->activeByEventId == EventID::OnUIShieldBuff && b->btn && b->btn->interactable()) b->btn->onClick.Invoke();
    }
};

TEST_F(BombFlow, MenuCardRoundShotOutsideTheRingRevivedWonByTheCentreAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == BombScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(BombScene::SceneName);
    PlayerBomb* user = FindObjectOfType<PlayerBomb>();
    ASSERT_NE(user, nullptr);

    // Straight south past the ring: a guard's shot, then the revive offer.
    driver.GoTo(Vector3(0, 0, -30));
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step(user);
            return Is(GameState::GameOver);
        },
        30));
    driver.Stop();
    driver.Step(user);
    EXPECT_EQ(user->state(), PlayerState::Death);
    const int left = GamerManager::TotalPlayer;
    Revive(result);
    EXPECT_EQ(GamerManager::TotalPlayer, left + 1) << "the revived user counts again";
    EXPECT_FALSE(BombGameplayManager::IsOutBorder(user->transform->position())) << "revived inside the ring";

    // By the centre under the shield to the win.
    driver.GoTo(Vector3(0, 0, 0));
    bool shielded = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            driver.Step(user);
            KeepTheShieldUp();
            shielded |= user->isShieldUp;
            return Is(GameState::WaitComplete);
        },
        BombScene::RoundSeconds))
        << GamerManager::TotalPlayer - 1 << " bots left";
    EXPECT_TRUE(shielded) << "the HUD button raised the shield";
    EXPECT_NE(user->state(), PlayerState::Death);
    BackToTheMenu(result, BombScene::SceneName);
}

}  // namespace
