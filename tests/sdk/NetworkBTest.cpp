// Network B's stand-in: every outcome the adapter handles, with the thread each event arrives on.
#include "SdkFixture.h"
#include "sdk/AdNetworkB.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// The scenario table spells this name out inside "Reward:unit-under-test:reborn", so a change here
// needs the same change there.
const std::string kUnit = "unit-under-test";

// Records the network's events as name plus thread and compares whole lists. Net() asks Services
// for the network at each call, which matters because the scenario loop restarts the services for
// each row; Subscribe therefore has to run again after each StartServices, before the SDK is
// initialised.
class NetworkBTest : public SdkTest {
protected:
    AdNetworkB& Net() { return Services::NetworkB(); }
    void Subscribe() {
        AdNetworkB& b = Net();
        b.onSdkInitialized += [this](AdNetworkBSdkConfiguration c) {
            rec.Add(c.isSuccessfullyInitialized ? "Initialized" : "InitFailed");
        };
        // Handlers outlive this call, so they capture the lambda by copy; a reference to this
        // local would dangle once Subscribe returns.
        auto code = [](const AdNetworkBErrorInfo& e) { return std::to_string(e.code); };
        b.onRewardedAdLoaded += [this](std::string, AdNetworkBAdInfo) { rec.Add("Loaded"); };
        b.onRewardedAdLoadFailed +=
            [this, code](std::string, AdNetworkBErrorInfo e) { rec.Add("LoadFailed" + code(e)); };
        b.onRewardedAdDisplayed += [this](std::string, AdNetworkBAdInfo) { rec.Add("Displayed"); };
        b.onRewardedAdDisplayFailed +=
            [this, code](std::string, AdNetworkBErrorInfo e, AdNetworkBAdInfo) { rec.Add("DisplayFailed" + code(e)); };
        b.onRewardedAdClicked += [this](std::string, AdNetworkBAdInfo) { rec.Add("Clicked"); };
        // The only handler that records the unit and the placement, which proves that both values
        // given to ShowRewardedAd come back with the reward.
        b.onRewardedAdReceivedReward += [this](std::string unit, AdNetworkBReward, AdNetworkBAdInfo info) {
            rec.Add("Reward:" + unit + ":" + info.placement);
        };
        b.onRewardedAdHidden += [this](std::string, AdNetworkBAdInfo) { rec.Add("Hidden"); };
        // Interstitial handlers add the same names as the rewarded ones, so a list does not show
        // which format ran; the rewarded flag of the row decides that.
        b.onInterstitialLoaded += [this](std::string, AdNetworkBAdInfo) { rec.Add("Loaded"); };
        b.onInterstitialLoadFailed +=
            [this, code](std::string, AdNetworkBErrorInfo e) { rec.Add("LoadFailed" + code(e)); };
        b.onInterstitialDisplayed += [this](std::string, AdNetworkBAdInfo) { rec.Add("Displayed"); };
        b.onInterstitialDisplayFailed +=
            [this, code](std::string, AdNetworkBErrorInfo e, AdNetworkBAdInfo) { rec.Add("DisplayFailed" + code(e)); };
        b.onInterstitialClicked += [this](std::string, AdNetworkBAdInfo) { rec.Add("Clicked"); };
        b.onInterstitialHidden += [this](std::string, AdNetworkBAdInfo) { rec.Add("Hidden"); };
        b.onBannerLoaded += [this](std::string, AdNetworkBAdInfo) { rec.Add("BannerLoaded"); };
        b.onBannerLoadFailed += [this, code](std::string, AdNetworkBErrorInfo e) { rec.Add("BannerFailed" + code(e)); };
    }
};

// Like the rows for Network A, but with a flag for the ad format and a key. The key comes last and
// has a default, so a row names it only when it needs another one. The unnamed namespace keeps
// this type apart from the different Case in NetworkATest.cpp.
struct Case {
    const char* name;
    bool rewarded;
    std::function<void(ServiceSettings&)> setup;
    std::vector<std::string> expected;
    std::string key = "sdk-key-for-tests";
};

// Key, init (1.5 s), load at 2 s (2 s), show at 5 s with the placement "reborn", 25 s to play out.
TEST_F(NetworkBTest, FullScreenScenarios) {
    // In the "rewarded ready" row init ends at 1.5 s, the load asked for at 2 s answers at 4 s,
    // and the show at 5 s finds an ad. A show with no loaded ad answers -24, whatever the load
    // reported; a loaded ad that fails to show answers -4205. That row ends there although 25 s
    // pass, so unlike Network A's rewarded video nothing is reloaded by itself. After a failed
    // init the load still answers, with -5601.
    const std::vector<Case> cases = {
        {"rewarded ready",
         true,
         [](ServiceSettings&) {},
         {"Initialized@main", "Loaded@main", "Displayed@main", "Reward:unit-under-test:reborn@worker", "Hidden@main"}},
        {"interstitial ready",
         false,
         [](ServiceSettings&) {},
         {"Initialized@main", "Loaded@main", "Displayed@main", "Hidden@main"}},
        {"no fill",
         true,
         [](ServiceSettings& s) { s.networkB.rewarded.fillRate = 0; },
         {"Initialized@main", "LoadFailed204@main", "DisplayFailed-24@main"}},
        {"offline",
         true,
         [](ServiceSettings& s) { s.device.online = false; },
         {"Initialized@main", "LoadFailed-1009@main", "DisplayFailed-24@main"}},
        {"load error",
         false,
         [](ServiceSettings& s) { s.networkB.interstitial.loadFails = true; },
         {"Initialized@main", "LoadFailed-1@main", "DisplayFailed-24@main"}},
        {"never answering",
         true,
         [](ServiceSettings& s) { s.networkB.rewarded.neverAnswerLoad = true; },
         {"Initialized@main", "DisplayFailed-24@main"}},
        {"show failure",
         true,
         [](ServiceSettings& s) { s.networkB.rewarded.showFails = true; },
         {"Initialized@main", "Loaded@main", "DisplayFailed-4205@main"}},
        {"interstitial show failure",
         false,
         [](ServiceSettings& s) { s.networkB.interstitial.showFails = true; },
         {"Initialized@main", "Loaded@main", "DisplayFailed-4205@main"}},
        {"early close",
         true,
         [](ServiceSettings& s) { s.networkB.rewarded.earlyClose = 4; },
         {"Initialized@main", "Loaded@main", "Displayed@main", "Hidden@main"}},
        {"reward after close",
         true,
         [](ServiceSettings& s) { s.networkB.rewarded.rewardAfterClose = true; },
         {"Initialized@main", "Loaded@main", "Displayed@main", "Hidden@main", "Reward:unit-under-test:reborn@worker"}},
        {"click",
         false,
         [](ServiceSettings& s) { s.networkB.interstitial.click = true; },
         {"Initialized@main", "Loaded@main", "Displayed@main", "Clicked@main", "Hidden@main"}},
        {"init fails",
         true,
         [](ServiceSettings& s) { s.networkB.initFails = true; },
         {"InitFailed@main", "LoadFailed-5601@main", "DisplayFailed-24@main"}},
        {"no key",
         true,
         [](ServiceSettings&) {},
         {"InitFailed@main", "LoadFailed-5601@main", "DisplayFailed-24@main"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the SetUp that the framework or the previous row ran, so that each row starts
        // from fresh settings and an empty recorder.
        TearDown();
        SetUp();
        c.setup(settings);
        StartServices();
        Subscribe();
        // The key has to be set before InitializeSdk; the "no key" row shows init failing without
        // one.
        Net().SetSdkKey(c.key);
        Net().InitializeSdk();
        Seconds(2);
        if (c.rewarded)
            Net().LoadRewardedAd(kUnit);
        else
            Net().LoadInterstitial(kUnit);
        Seconds(3);
        // The show is made without a readiness check on purpose, since the rows with failed loads
        // expect its -24.
        if (c.rewarded)
            Net().ShowRewardedAd(kUnit, "reborn");
        else
            Net().ShowInterstitial(kUnit, "reborn");
        Seconds(25);
        EXPECT_EQ(rec.Events(), c.expected);
        // Holds for each row: the ad was used up, failed to show or was not loaded at all.
        EXPECT_FALSE(c.rewarded ? Net().IsRewardedAdReady(kUnit) : Net().IsInterstitialReady(kUnit));
    }
}

// Asks for readiness directly, with no events subscribed. The load takes 2 s, so after 2.1 s the
// loaded unit is ready while another unit of the same format is not.
TEST_F(NetworkBTest, ReadinessIsSynchronousAndPerUnit) {
    StartServices();
    Net().SetSdkKey("k");
    Net().InitializeSdk();
    Seconds(2);
    Net().LoadRewardedAd(kUnit);
    Seconds(2.1f);
    EXPECT_TRUE(Net().IsRewardedAdReady(kUnit));
    EXPECT_FALSE(Net().IsRewardedAdReady("other-unit"));
    EXPECT_FALSE(Net().IsInterstitialReady("other-unit"));
}

// CreateBanner comes right after InitializeSdk, well inside the 1.5 s that init takes, so its load
// has to wait and "Initialized" comes first. failCount = 1 fails that load with 204; creating the
// same unit again starts the load that succeeds.
TEST_F(NetworkBTest, BannerCreatedBeforeInitLoadsAfterIt) {
    settings.networkB.banner.failCount = 1;
    StartServices();
    Subscribe();
    Net().SetSdkKey("k");
    Net().InitializeSdk();
    Net().CreateBanner("banner-unit", AdNetworkBBannerPosition::BottomCenter);
    Seconds(3);
    Net().CreateBanner("banner-unit", AdNetworkBBannerPosition::BottomCenter);
    Seconds(2);
    EXPECT_EQ(rec.Events(),
              (std::vector<std::string>{"Initialized@main", "BannerFailed204@main", "BannerLoaded@main"}));
}

TEST_F(NetworkBTest, SdkKeyNeverReachesTheLog) {
    StartServices();
    Net().SetSdkKey("a-very-secret-sdk-key");
    Net().InitializeSdk();
    Seconds(2);
    EXPECT_EQ(ReadFile("services.log").find("a-very-secret-sdk-key"), std::string::npos);
    // The call itself is still logged, and as the first one; only the key's value is left out.
    const auto calls = Logged("network_b", "call");
    EXPECT_EQ(calls.front(), "SetSdkKey");
}

}  // namespace
