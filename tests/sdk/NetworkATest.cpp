// Network A's stand-in: every outcome the adapter handles, with the thread each event arrives on.
#include "SdkFixture.h"
#include "sdk/AdNetworkA.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// Collects the network's events in one recorder and compares them with an expected list. An entry
// is the name the handler adds plus the thread it ran on, such as "Closed@main", so a list fixes
// the events, their order and their threads together. Tests that record call StartServices, then
// Subscribe, and only then Init or a load, so no early event is missed.
class NetworkATest : public SdkTest {
protected:
    AdNetworkA& Net() { return Services::NetworkA(); }
    void Subscribe() {
        AdNetworkA& a = Net();
        a.onRewardedVideoAvailabilityChanged += [this](bool v) { rec.Add(v ? "Available" : "Unavailable"); };
        a.onRewardedVideoAdOpened += [this] { rec.Add("Opened"); };
        a.onRewardedVideoAdRewarded += [this](AdNetworkAPlacement p) { rec.Add("Rewarded:" + p.placementName); };
        a.onRewardedVideoAdShowFailed += [this](AdNetworkAError e) { rec.Add("ShowFailed" + std::to_string(e.code)); };
        a.onRewardedVideoAdClicked += [this](AdNetworkAPlacement) { rec.Add("Clicked"); };
        a.onRewardedVideoAdClosed += [this] { rec.Add("Closed"); };
        a.onInterstitialAdReady += [this] { rec.Add("Ready"); };
        a.onInterstitialAdLoadFailed += [this](AdNetworkAError e) { rec.Add("LoadFailed" + std::to_string(e.code)); };
        a.onInterstitialAdOpened += [this] { rec.Add("Opened"); };
        a.onInterstitialAdShowSucceeded += [this] { rec.Add("ShowSucceeded"); };
        a.onInterstitialAdShowFailed += [this](AdNetworkAError e) { rec.Add("ShowFailed" + std::to_string(e.code)); };
        a.onInterstitialAdClicked += [this] { rec.Add("Clicked"); };
        a.onInterstitialAdClosed += [this] { rec.Add("Closed"); };
        a.onBannerAdLoaded += [this] { rec.Add("BannerLoaded"); };
        a.onBannerAdLoadFailed += [this](AdNetworkAError e) { rec.Add("BannerFailed" + std::to_string(e.code)); };
    }
};

// One row of a scenario table: setup changes the settings before the services start, and expected
// is the complete event list in order, so an extra or repeated event fails the row just as a
// missing one does.
struct Case {
    const char* name;
    std::function<void(ServiceSettings&)> setup;
    std::vector<std::string> expected;
};

// Init at 0 s (1 s), a rewarded video loads by itself (2 s), show at 5 s, watched to its end (15 s), then
// the SDK reloads after the close.
TEST_F(NetworkATest, RewardedScenarios) {
    // In the "ready" row the video is available at 3 s, shown at 5 s, opens 0.2 s later, pays out
    // at 20.2 s, closes at 20.7 s and is available again about 2 s after that. Rows whose load
    // brings no video have no availability events, and the show answers 1022. When a loaded video
    // fails to show, the answer is 1023 and the SDK loads another.
    const std::vector<Case> cases = {
        {"ready",
         [](ServiceSettings&) {},
         {"Available@main", "Unavailable@main", "Opened@main", "Rewarded:reborn@worker", "Closed@main",
          "Available@main"}},
        {"no fill", [](ServiceSettings& s) { s.networkA.rewarded.fillRate = 0; }, {"ShowFailed1022@main"}},
        {"offline", [](ServiceSettings& s) { s.device.online = false; }, {"ShowFailed1022@main"}},
        {"never answering",
         [](ServiceSettings& s) { s.networkA.rewarded.neverAnswerLoad = true; },
         {"ShowFailed1022@main"}},
        {"init fails", [](ServiceSettings& s) { s.networkA.initFails = true; }, {"ShowFailed1022@main"}},
        {"show failure",
         [](ServiceSettings& s) { s.networkA.rewarded.showFails = true; },
         {"Available@main", "Unavailable@main", "ShowFailed1023@main", "Available@main"}},
        {"early close",
         [](ServiceSettings& s) { s.networkA.rewarded.earlyClose = 3; },
         {"Available@main", "Unavailable@main", "Opened@main", "Closed@main", "Available@main"}},
        {"reward after close",
         [](ServiceSettings& s) { s.networkA.rewarded.rewardAfterClose = true; },
         {"Available@main", "Unavailable@main", "Opened@main", "Closed@main", "Rewarded:reborn@worker",
          "Available@main"}},
        {"click",
         [](ServiceSettings& s) { s.networkA.rewarded.click = true; },
         {"Available@main", "Unavailable@main", "Opened@main", "Clicked@main", "Rewarded:reborn@worker", "Closed@main",
          "Available@main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once, so each row tears that down before
        // setting up its own; the last SetUp is paired with the framework's TearDown. A setup such
        // as fillRate = 0 must not reach the next row.
        TearDown();
        SetUp();
        c.setup(settings);
        StartServices();
        Subscribe();
        Net().Init("app-key-for-tests", {AdNetworkAUnit::RewardedVideo});
        Seconds(5);
        Net().ShowRewardedVideo("reborn");
        Seconds(25);
        EXPECT_EQ(rec.Events(), c.expected);
    }
}

TEST_F(NetworkATest, RewardedTimingFollowsTheSettings) {
    StartServices();
    Subscribe();
    Net().Init("key", {AdNetworkAUnit::RewardedVideo});
    // 2.9 s and then 3.1 s bracket the expected 3 s, so a video that comes early fails the test as
    // well as one that comes late.
    Seconds(2.9f);
    EXPECT_FALSE(Net().IsRewardedVideoAvailable());
    Seconds(0.2f);
    EXPECT_TRUE(Net().IsRewardedVideoAvailable());  // init 1 s + load 2 s
    Net().ShowRewardedVideo("p");
    // The flag drops within the show call itself; no frame has run in between.
    EXPECT_FALSE(Net().IsRewardedVideoAvailable());
    const double shown = engine::Time::realtimeSinceStartup;
    engine::Time::timeScale = 0;  // the game freezes itself; the ad runs on real time
    Seconds(20);
    // TimeOf finds an entry by its leading name, as the recorded text is "Rewarded:p". The show
    // takes 0.2 s to open, the reward follows 15 s later and the close half a second after the
    // reward.
    EXPECT_NEAR(rec.TimeOf("Rewarded") - shown, 0.2 + 15.0, 0.05);
    EXPECT_NEAR(rec.TimeOf("Closed") - shown, 0.2 + 15.5, 0.05);
}

// Init, load at 1.5 s (answered 2 s later), show at 4.5 s, 5 s on screen.
TEST_F(NetworkATest, InterstitialScenarios) {
    // ShowInterstitial is called without asking for readiness, so a failed load gives two entries,
    // its own code and then 1022, while an unanswered load gives only the 1022. "early close"
    // expects the same events as "ready"; the times checked below tell them apart.
    const std::vector<Case> cases = {
        {"ready", [](ServiceSettings&) {}, {"Ready@main", "Opened@main", "ShowSucceeded@main", "Closed@main"}},
        {"no fill",
         [](ServiceSettings& s) { s.networkA.interstitial.fillRate = 0; },
         {"LoadFailed509@main", "ShowFailed1022@main"}},
        {"offline", [](ServiceSettings& s) { s.device.online = false; }, {"LoadFailed520@main", "ShowFailed1022@main"}},
        {"load error",
         [](ServiceSettings& s) { s.networkA.interstitial.loadFails = true; },
         {"LoadFailed510@main", "ShowFailed1022@main"}},
        {"init fails",
         [](ServiceSettings& s) { s.networkA.initFails = true; },
         {"LoadFailed508@main", "ShowFailed1022@main"}},
        {"never answering",
         [](ServiceSettings& s) { s.networkA.interstitial.neverAnswerLoad = true; },
         {"ShowFailed1022@main"}},
        {"show failure",
         [](ServiceSettings& s) { s.networkA.interstitial.showFails = true; },
         {"Ready@main", "ShowFailed1023@main"}},
        {"early close",
         [](ServiceSettings& s) { s.networkA.interstitial.earlyClose = 1; },
         {"Ready@main", "Opened@main", "ShowSucceeded@main", "Closed@main"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setup(settings);
        StartServices();
        Subscribe();
        Net().Init("key", {AdNetworkAUnit::Interstitial});
        Seconds(1.5f);
        Net().LoadInterstitial();
        Seconds(3);
        Net().ShowInterstitial("Ingame");
        const double shown = engine::Time::realtimeSinceStartup;
        // Long enough to prove that a closed interstitial is not reloaded by itself: the close
        // comes at 5.2 s, and a reload would add a second "Ready" at about 7.2 s.
        Seconds(8);
        EXPECT_EQ(rec.Events(), c.expected);
        EXPECT_FALSE(Net().IsInterstitialReady());
        // name is a const char*, so it is wrapped in a string to compare text and not pointers.
        // The 1.2 s is the 0.2 s opening delay plus earlyClose = 1.
        if (std::string(c.name) == "early close") {
            EXPECT_NEAR(rec.TimeOf("Closed") - shown, 1.2, 0.05);
        }
        if (std::string(c.name) == "ready") {
            EXPECT_NEAR(rec.TimeOf("Closed") - shown, 5.2, 0.05);
        }
    }
}

// The load is held until init ends at 1 s and then takes its usual 2 s, so it answers at 3 s and
// not at 2 s.
TEST_F(NetworkATest, LoadBeforeInitFinishesWaitsForIt) {
    StartServices();
    Subscribe();
    Net().Init("key", {AdNetworkAUnit::Interstitial});
    Net().LoadInterstitial();
    Seconds(2.9f);
    EXPECT_TRUE(rec.Events().empty());
    Seconds(0.2f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Ready@main"});
    EXPECT_TRUE(Net().IsInterstitialReady());
}

TEST_F(NetworkATest, LoadWithoutInitFails) {
    StartServices();
    Subscribe();
    Net().LoadInterstitial();
    Seconds(1);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"LoadFailed508@main"});
}

// With failCount = 1 the first load fails and the second, asked for by the test, succeeds.
TEST_F(NetworkATest, BannerFailuresThenLoad) {
    settings.networkA.banner.failCount = 1;
    StartServices();
    Subscribe();
    Net().Init("key", {AdNetworkAUnit::Banner});
    Net().LoadBanner(AdNetworkABannerSize::Banner, AdNetworkABannerPosition::Bottom);
    Seconds(3);
    Net().LoadBanner(AdNetworkABannerSize::Banner, AdNetworkABannerPosition::Bottom);
    Seconds(2);
    Net().DisplayBanner();
    Net().DestroyBanner();
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"BannerFailed606@main", "BannerLoaded@main"}));
    // DisplayBanner and DestroyBanner add nothing to the recorded list, so the test looks for them
    // among the logged calls.
    const auto calls = Logged("network_a", "call");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DisplayBanner"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroyBanner"), calls.end());
}

TEST_F(NetworkATest, KeyAndAdvertiserIdNeverReachTheLog) {
    settings.device.advertisingId = "ad-id-0000-1111";
    StartServices();
    Net().Init("secret-app-key-123", {AdNetworkAUnit::RewardedVideo});
    EXPECT_EQ(Net().GetAdvertiserId(), "ad-id-0000-1111");
    Net().OnApplicationPause(true);
    Seconds(1);
    const std::string log = ReadFile("services.log");
    EXPECT_EQ(log.find("secret-app-key-123"), std::string::npos);
    EXPECT_EQ(log.find("ad-id-0000-1111"), std::string::npos);
    // The searches above would also succeed on an empty log, so these flags prove that both calls
    // were written, with the key reduced to "set".
    bool sawInit = false, sawPause = false;
    for (auto& j : Lines("services.log")) {
        if (j["service"] != "network_a" || j["kind"] != "call") continue;
        if (j["name"] == "Init") sawInit = j["args"]["app_key"] == "set" && j["args"]["units"][0] == "rewardedvideo";
        if (j["name"] == "OnApplicationPause") sawPause = j["args"]["paused"] == true;
    }
    EXPECT_TRUE(sawInit);
    EXPECT_TRUE(sawPause);
}

}  // namespace
