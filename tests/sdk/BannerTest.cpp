// Banners reach the screen: each network hands its displayed banner to the presenter (the window draws it) and
// takes it away when it is hidden or destroyed; a banner that is not loaded yet waits for its load.
#include "SdkFixture.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdNetworkB.h"
#include "sdk/FullScreenPresenter.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// Records the banner calls; plays full-screen ads out at once.
struct BannerRecorder final : FullScreenPresenter {
    std::vector<std::string> calls;
    void Present(const FullScreenAd&, FullScreenCallbacks cb) override {
        if (cb.closed) cb.closed();
    }
    void ShowBanner(const BannerAd& b) override {
        calls.push_back("show " + b.service + " '" + b.network + "' " + (b.top ? "top" : "bottom"));
    }
    void HideBanner(const std::string& service) override { calls.push_back("hide " + service); }
};

class BannerTest : public SdkTest {
protected:
    void StartWithRecorder() {
        StartServices();
        Services::SetPresenter(recorder);
    }
    std::shared_ptr<BannerRecorder> recorder = std::make_shared<BannerRecorder>();
};

TEST_F(BannerTest, NetworkAShowsItsLoadedBannerUntilHiddenOrDestroyed) {
    StartWithRecorder();
    AdNetworkA& a = Services::NetworkA();
    a.Init("key", {AdNetworkAUnit::Banner});
    a.LoadBanner(AdNetworkABannerSize::Banner, AdNetworkABannerPosition::Bottom);
    a.DisplayBanner();  // not loaded yet: nothing to show
    Seconds(3);
    EXPECT_TRUE(recorder->calls.empty());
    a.DisplayBanner();
    Frames(1);
    a.HideBanner();
    a.HideBanner();  // already hidden
    Frames(1);
    a.DisplayBanner();
    Frames(1);
    a.DestroyBanner();
    a.DisplayBanner();  // destroyed: nothing to show
    Frames(2);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"show network_a 'Network A' bottom", "hide network_a",
                                                         "show network_a 'Network A' bottom", "hide network_a"}));
}

TEST_F(BannerTest, NetworkBShowsABannerOnceItHasLoaded) {
    StartWithRecorder();
    AdNetworkB& b = Services::NetworkB();
    b.SetSdkKey("key");
    b.InitializeSdk();
    b.CreateBanner("top-unit", AdNetworkBBannerPosition::TopCenter);
    b.ShowBanner("top-unit");  // shown before it loaded: it appears with its load
    Frames(2);
    EXPECT_TRUE(recorder->calls.empty());
    Seconds(3);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"show network_b 'Network B' top"});
    b.DestroyBanner("top-unit");
    b.DestroyBanner("top-unit");
    Frames(2);
    EXPECT_EQ(recorder->calls.back(), "hide network_b");
    EXPECT_EQ(recorder->calls.size(), 2u);

    // Headless (no presenter) the banner is only logged.
    Services::SetPresenter(nullptr);
    b.CreateBanner("bottom-unit", AdNetworkBBannerPosition::BottomCenter);
    Seconds(2);
    b.ShowBanner("bottom-unit");
    Frames(2);
    EXPECT_EQ(recorder->calls.size(), 2u);
    const auto screen = Logged("screen", "event");
    EXPECT_EQ(std::count(screen.begin(), screen.end(), "BannerShown"), 2);
    for (auto& j : Lines("services.log")) {
        if (j["service"] != "screen") continue;
        EXPECT_EQ(j.dump().find("unit"), std::string::npos) << "no unit id: " << j;
    }
}

}  // namespace
