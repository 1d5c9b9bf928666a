// Keep-alive from the menu card and back: the card (unlocked here, as an unlock by video would) loads the deck
// behind the loading screen, the count runs, the user walks into the throwers' ranges until one throws and hits,
// is revived for free at the start (unseen for a while), keeps away from the bots, buying the invisibility from its
// HUD button again each time it runs out, until the clock runs out for the win, and the result screen leads back
// to the menu. Headless, 1/60 s frames, seeded, the stick through the input layer.
#include <gtest/gtest.h>

#include "minigames/keepalive/PlayerKeepAlive.h"
#include "scenes/rounds/KeepAliveScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/KeepAliveDriver.h"
#include "ui/UIButtonBuff.h"

using namespace engine;

namespace {

class KeepAliveFlow : public testing_support::CardFlowTest {
protected:
    testing_support::KeepAliveDriver driver;
    bool hide = false;  // buy the invisibility again whenever it runs out

    void SetUp() override {
        CardFlowTest::SetUp();
        // The video behind a buff button is the ad facade's to test: here it is always watched to the end.
        UIButtonBuff::isConnected = [] { return true; };
        UIButtonBuff::showVideoReward = [](std::function<void(AdEvent)> done, const std::string&, const std::string&) {
            done(AdEvent::Success);
        };
    }
    void TearDown() override {
        UIButtonBuff::isConnected = &AdsManager::IsConnected;
        UIButtonBuff::showVideoReward = &AdsManager::ShowVideoReward;
        CardFlowTest::TearDown();
    }
    // The invisibility's HUD button tapped whenever the user is seen (the button takes no tap while it runs).
    static void StayUnseen() {
        if (!Is(GameState::Play) || PlayerKeepAlive::IsInvi()) return;
        for (UIButtonBuff* b : GameObject::FindObjectsOfType<UIButtonBuff>())
            if (b->activeByEventId == EventID::OnUIInviBuff && b->btn && b->btn->interactable())
                b->btn->onClick.Invoke();
    }
    bool Drive(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                if (hide) StayUnseen();
                driver.Step();
                return done();
            },
            seconds);
    }
};

TEST_F(KeepAliveFlow, MenuCardRoundLostToAThrowRevivedWonAtTheClockAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == KeepAliveScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(KeepAliveScene::SceneName);
    PlayerKeepAlive* player = PlayerKeepAlive::instance.get();
    ASSERT_NE(player, nullptr);
    driver.user = player;

    // Into the throwers' ranges until a throw lands: the loss, then the revive offer.
    driver.seek = true;
    ASSERT_TRUE(Drive([] { return Is(GameState::GameOver); }, 35));
    EXPECT_TRUE(player->isDead);
    driver.Release();
    Revive(result);
    EXPECT_FALSE(player->isDead);
    EXPECT_LT(Vector3::Distance(player->transform->position(), KeepAliveScene::UserStart()), 0.5f);

    // Away from them all and unseen until the clock runs out: the win.
    driver.seek = false;
    hide = true;
    ASSERT_TRUE(Drive([] { return Is(GameState::Complete); }, KeepAliveScene::RoundSeconds + 5));
    EXPECT_TRUE(player->isVictory);
    BackToTheMenu(result, KeepAliveScene::SceneName);
}

}  // namespace
