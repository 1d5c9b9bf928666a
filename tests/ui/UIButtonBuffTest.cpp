/*
 * Follows a buff button from the tap through the reward video to the bus event, the running buff
 * and the button's return. The fixture replaces the button's static ad hooks with its own, which
 * answer before the press returns, so a test can check the outcome on the next line. SetUp stops
 * at the ready state, and each test enters Play itself because taps elsewhere must buy nothing.
 * Progress is then driven by game time.
 */
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "gameplay/buffs/BuffManager.h"
#include "scenes/kit/RoundHud.h"
#include "support/BusWatcher.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/UIButtonBuff.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// Two buff buttons (shield, speed) over a buff manager whose shield lasts 4 s; the ad facade's answer is the
// test's, and every request is recorded.
class BuffButtons : public testing_support::ScreensTest {
protected:
    // What the button passed to the ad hook for one press, kept in the order of the presses.
    struct Request {
        std::string placement, item;
    };
    void SetUp() override {
        ScreensTest::SetUp();
        root->AddComponent<GameStateManager>();
        GameObject* go = GameObject::Create("BuffManager");
        {
            // The block closes the construction scope as soon as the buff list is assigned, before
            // the HUD and its buttons are built.
            ConstructionScope scope(go);
            go->AddComponent<BuffManager>()->buffes = {BuffItem(EventID::OnUIShieldBuff, 4),
                                                       BuffItem(EventID::OnUISpeedBuff, 4)};
        }
        UIButtonBuff::isConnected = [this] { return online; };
        UIButtonBuff::showVideoReward = [this](std::function<void(AdEvent)> done, const std::string& placement,
                                               const std::string& item) {
            requests.push_back({placement, item});
            // The answer is read at the moment of the press, so a test can change it between two
            // presses.
            done(answer);
        };
        RoundHud hud = BuildRoundHud(RoundHudKind::Clock, {EventID::OnUIShieldBuff, EventID::OnUISpeedBuff});
        // The buttons come in the order of the ids given to the builder: shield first, then speed.
        shield = hud.buffs.at(0);
        speed = hud.buffs.at(1);
        Frames(1);
        GameStateManager::Init();
        GameStateManager::Ready(false);
    }
    void TearDown() override {
        // The hooks are static and the fixture's versions capture this, so they must be replaced
        // before the fixture goes away or a later call would use a dead object.
        UIButtonBuff::isConnected = &AdsManager::IsConnected;
        UIButtonBuff::showVideoReward = &AdsManager::ShowVideoReward;
        ScreensTest::TearDown();
    }
    // Idle means all three at once: the button can be pressed, the progress object is hidden and
    // the ring is empty.
    static bool Idle(UIButtonBuff* b) {
        return b->btn->interactable() && !b->processObject->activeSelf() && b->processImage->fillAmount() == 0;
    }
    // The toast's line once a replacing message has faded in.
    std::string Toast() {
        // Reading the toast moves game time on by 0.4 s, which also drains a running buff; take
        // timed readings first.
        Seconds(0.4f);
        return toast->message->text();
    }

    bool online = true;
    AdEvent answer = AdEvent::Success;
    std::vector<Request> requests;
    UIButtonBuff* shield = nullptr;
    UIButtonBuff* speed = nullptr;
};

TEST_F(BuffButtons, ATapBuysOnlyInPlayAndOnline) {
    BusWatcher bus({EventID::OnUIShieldBuff});
    shield->btn->Press();  // during the count
    GameStateManager::Play(false);
    GameStateManager::Pause();
    shield->btn->Press();
    EXPECT_TRUE(requests.empty()) << "no video outside Play";

    // Back in Play, so the missing connection is now the one thing that stops the purchase.
    GameStateManager::Play(true);
    online = false;
    shield->btn->Press();
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(Toast(), "No Internet Connection!");
    EXPECT_EQ(bus.Count(EventID::OnUIShieldBuff), 0);
}

TEST_F(BuffButtons, OnlyASuccessfulVideoPostsTheBuffWithItsNotice) {
    GameStateManager::Play(false);
    BusWatcher bus({EventID::OnUIShieldBuff, EventID::OnBuffActive});
    // Both outcomes go through the video request but must post nothing and leave the button ready
    // for another try.
    for (AdEvent e : {AdEvent::Fail, AdEvent::NotAvailable}) {
        answer = e;
        shield->btn->Press();
        EXPECT_EQ(bus.Count(EventID::OnUIShieldBuff), 0) << (int)e;
        EXPECT_TRUE(Idle(shield));
    }
    EXPECT_EQ(bus.Count(EventID::OnBuffActive), 0);
    EXPECT_EQ(Toast(), "Video not ready, please try again...!") << "the facade's notice of the outcome";

    answer = AdEvent::Success;
    shield->btn->Press();
    // Two unsuccessful presses and this one make three. It is an assertion because back() needs a
    // non-empty list.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back().placement, "Ingame");
    EXPECT_EQ(requests.back().item, "OnUIShieldBuff");
    ASSERT_EQ(bus.Count(EventID::OnUIShieldBuff), 1);
    EXPECT_EQ(bus.Last<EventID>(EventID::OnUIShieldBuff), EventID::OnUIShieldBuff) << "the id boxed as itself";
    EXPECT_EQ(bus.Count(EventID::OnBuffActive), 1) << "the buff manager started it";
    EXPECT_EQ(Toast(), "Buff is acive!");
}

TEST_F(BuffButtons, WhileItsBuffRunsTheButtonIsOffAndItsRingDrainsThenItComesBack) {
    GameStateManager::Play(false);
    shield->btn->Press();
    Seconds(1.0f);
    EXPECT_FALSE(shield->btn->interactable());
    EXPECT_TRUE(shield->processObject->activeSelf());
    // One of 4 seconds gone leaves 3 / 4 = 0.75; the tolerance of 0.02 allows for 0.08 s.
    EXPECT_NEAR(shield->processImage->fillAmount(), 0.75f, 0.02f) << "a quarter of 4 s gone";
    EXPECT_TRUE(Idle(speed)) << "the other buff's button is not touched";

    GameStateManager::Pause();
    const float paused = shield->processImage->fillAmount();
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(shield->processImage->fillAmount(), paused) << "no updates outside Play";
    // Entering Play resets the button's look but not the buff, whose next update switches the
    // button off again.
    GameStateManager::Play(true);
    EXPECT_TRUE(Idle(shield)) << "entering Play resets the button";
    Frames(2);
    EXPECT_FALSE(shield->btn->interactable()) << "until the running buff's next update";

    // About 3 s of the buff were left at the pause, so 3.5 s outlast it.
    Seconds(3.5f);
    EXPECT_TRUE(Idle(shield)) << "the buff is over";
    shield->btn->Press();
    // The first press and this one; the time in between added no request.
    EXPECT_EQ(requests.size(), 2u) << "and the button buys again";
}

}  // namespace
