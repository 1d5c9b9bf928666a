// Headless runs replay exactly: the same settings and calls give the same services.log, worker deliveries
// included, with latency jitter and partial fill on.
#include "SdkFixture.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdNetworkB.h"
#include "sdk/Analytics.h"
#include "sdk/AppOpenAds.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

class DeterminismTest : public SdkTest {
protected:
    std::string Run() {
        settings.latencyJitter = 0.3;
        settings.networkA.interstitial.fillRate = 0.5;
        settings.networkB.rewarded.fillRate = 0.5;
        StartServices();
        AdNetworkA& a = Services::NetworkA();
        AdNetworkB& b = Services::NetworkB();
        // Game-like handlers that call back into the SDK from the thread they are raised on.
        a.onInterstitialAdLoadFailed += [&a](AdNetworkAError) { a.LoadInterstitial(); };
        a.onInterstitialAdReady += [&a] { a.ShowInterstitial("Ingame"); };
        b.onRewardedAdLoadFailed += [&b](std::string unit, AdNetworkBErrorInfo) { b.LoadRewardedAd(unit); };
        b.onRewardedAdLoaded += [&b](std::string unit, AdNetworkBAdInfo) { b.ShowRewardedAd(unit, "reborn"); };
        b.onRewardedAdReceivedReward += [&b](std::string unit, AdNetworkBReward, AdNetworkBAdInfo) {
            b.LoadRewardedAd(unit);  // from the worker thread
        };
        a.Init("key", {AdNetworkAUnit::RewardedVideo, AdNetworkAUnit::Interstitial});
        a.LoadInterstitial();
        b.SetSdkKey("key");
        b.InitializeSdk();
        b.LoadRewardedAd("unit");
        Services::App().CheckAndFixDependenciesAsync();
        Services::AppOpen().Load("open", AdOrientation::Portrait, {}, [](std::shared_ptr<AppOpenAd> ad, auto) {
            if (ad) ad->Show();  // from the worker thread
        });
        Seconds(90);
        Services::Stop();
        if (getenv("SDK_DUMP_LOG")) std::ofstream("/tmp/sdkdemo/services.log") << ReadFile("services.log");
        return ReadFile("services.log");
    }
};

TEST_F(DeterminismTest, SameSettingsSameLog) {
    const std::string first = Run();
    TearDown();
    SetUp();
    const std::string second = Run();
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 60);
    EXPECT_NE(first.find("RewardedAdReceivedReward"), std::string::npos);
    EXPECT_EQ(first, second);
}

}  // namespace
