// The window's ad overlay: modal, on real time, countdown to the reward, close button usable earlier.
#include "SdkFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdOverlay.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// Shows rewarded and interstitial ads through the overlay presenter and checks the countdown text,
// the close button and the touch blocking. SetUp starts the services, hooks the network's events
// to the shared recorder, loads the ads and then freezes scaled time, so whatever happens on the
// overlay afterwards runs on real time. The tests compare the recorder's whole list, thread suffix
// included, so an extra, missing or reordered event fails them too.
class AdOverlayTest : public SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        StartServices();
        Services::SetPresenter(MakeAdOverlayPresenter());
        AdNetworkA& a = Services::NetworkA();
        a.onRewardedVideoAdRewarded += [this](AdNetworkAPlacement) { rec.Add("Rewarded"); };
        a.onRewardedVideoAdClosed += [this] { rec.Add("Closed"); };
        a.onInterstitialAdClosed += [this] { rec.Add("Closed"); };
        a.Init("key", {AdNetworkAUnit::RewardedVideo, AdNetworkAUnit::Interstitial});
        a.LoadInterstitial();
        // This wait has to cover both initialisation and loading, because the tests show their ads
        // without checking that one is ready.
        Seconds(4);
        engine::Time::timeScale = 0;  // the game pauses itself for the ad
    }
    void ShowRewarded() {
        Services::NetworkA().ShowRewardedVideo("reborn");
        // At most 0.3 s of the countdown has run by now, so 14.7 s or more are left and a label
        // that still reads 15 must round up.
        Seconds(0.3f);
    }
};

TEST_F(AdOverlayTest, RewardedCountsDownAndGrantsAtTheEnd) {
    ShowRewarded();
    AdOverlay* overlay = AdOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetComponent<engine::Canvas>()->sortingOrder(), AdOverlay::SortingOrder);
    EXPECT_EQ(overlay->countdown->text(), "Reward in 15 s");
    Seconds(10);
    EXPECT_EQ(overlay->countdown->text(), "Reward in 5 s");
    Seconds(5.1f);
    EXPECT_EQ(overlay->countdown->text(), "Reward granted");
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Rewarded@worker"});
    // Nobody presses the button here: the overlay has to go away by itself once the reward is
    // granted.
    Seconds(1);
    EXPECT_EQ(AdOverlay::Current(), nullptr);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"Rewarded@worker", "Closed@main"}));
}

TEST_F(AdOverlayTest, ClosingBeforeTheCountdownEndsGivesNoReward) {
    ShowRewarded();
    Seconds(5);
    ASSERT_NE(AdOverlay::Current(), nullptr);
    AdOverlay::Current()->closeButton->Press();
    // Runs well past the 15 s countdown, so one that kept ticking after the close would show up as
    // a late Rewarded event.
    Seconds(20);
    EXPECT_EQ(AdOverlay::Current(), nullptr);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Closed@main"});
}

TEST_F(AdOverlayTest, InterstitialCanBeClosedAtOnce) {
    Services::NetworkA().ShowInterstitial("Ingame");
    Seconds(0.3f);
    AdOverlay* overlay = AdOverlay::Current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->countdown->text(), "Closes in 5 s");
    EXPECT_TRUE(overlay->closeButton->IsInteractable());
    overlay->closeButton->Press();
    Frames(2);
    EXPECT_EQ(AdOverlay::Current(), nullptr);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Closed@main"});
}

TEST_F(AdOverlayTest, NothingBelowCanBeTouched) {
    using namespace engine;
    GameObject* root = CreateUIObject("GameCanvas");
    root->AddComponent<Canvas>()->SetSortingOrder(100);
    GameObject* play = CreateUIObject("Play", root->transform);
    GetRect(play)->StretchToParent();
    play->AddComponent<Image>();
    play->AddComponent<Button>();
    Frames(1);
    Canvas::ForceUpdateCanvases();
    // Proves that the button can be hit without an ad; otherwise the miss further down would mean
    // nothing.
    EXPECT_EQ(EventSystem::Raycast({100, 100}).gameObject, play);
    ShowRewarded();
    Canvas::ForceUpdateCanvases();
    const RaycastResult hit = EventSystem::Raycast({100, 100});
    EXPECT_EQ(hit.sortingOrder, AdOverlay::SortingOrder);
    EXPECT_NE(hit.gameObject, play);
    AdOverlay::Current()->Close();
    Frames(2);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(EventSystem::Raycast({100, 100}).gameObject, play);
}

}  // namespace
