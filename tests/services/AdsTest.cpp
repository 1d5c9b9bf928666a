// The ad facade and both adapters on the SDK stand-ins: each failure mode, the caller's one answer, the pause of
// time and music around a full-screen ad, and the analytics lines written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/UserData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/DateTime.h"
#include "foundation/MainThreadDispatcher.h"
#include "gameplay/audio/MusicManager.h"
#include "scenes/content/Content.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdNetworkB.h"
#include "sdk/Services.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/AdsScene.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "support/game/GameFixture.h"
#include "ui/ScreensFixture.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

class Ads : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::ResetAdStatics();
        settings = sdk::ServiceSettings();
        settings.latencyJitter = 0;
        for (sdk::AdNetworkSettings* n : {&settings.networkA, &settings.networkB}) {
            n->rewarded.duration = 4;  // short videos keep the runs short
            n->rewarded.rewardTime = 3.5;
            n->interstitial.duration = 2;
        }
        answers.clear();
        music = nullptr;
    }
    void TearDown() override {
        AdsManager::Now = nullptr;
        Time::timeScale = 1;
        GameTest::TearDown();
    }

    // The services and managers the ads need, without the rest of the main scene: the data manager with its
    // record and a current scene, the analytics started, the facade, both adapters and a music player. The
    // facade is initialised as the start-up does, and both networks get their chance to load.
    void StartAds(AdMobile network, const std::function<void()>& beforeInit = {}) {
        sdk::Services::Start();
        sdk::Services::SaveSettings(settings);
        scene = testing_support::BuildAdsScene();
        music = scene.music;
        music->Play();
        Frames(1);
        ASSERT_TRUE(DataManager::UserData() && DataManager::GameConfig());
        DataManager::SetCurrentScene(DataManager::ScenesAsset()->list.front());
        auto check = scene.data->StartCoroutine(FirebaseHelper::DoCheckStatus(false, 2.5f));
        ASSERT_TRUE(RunUntil([&] { return !check.IsRunning(); }, 5));
        ASSERT_EQ(FirebaseHelper::AnalyticStatus.load(), FirebaseStatus::Initialized);
        if (beforeInit) beforeInit();
        AdsManager::SetDefaultNetwork(network);
        AdsManager::Init();
        // Both networks start, or in SINGLE mode the default one only.
        const bool single = AdsManager::SupportNetwork() == AdSupport::SINGLE;
        const bool max = !single || network == AdMobile::MAX, iron = !single || network == AdMobile::IRON;
        ASSERT_TRUE(
            RunUntil([&] { return (MaxHelper::isInitInter || !max) && (IronHelper::isInitInter || !iron); }, 5));
        Seconds(4);  // the first loads answer
        ASSERT_EQ(AdsManager::DefaultNetwork(), network);
    }
    void Edit(const std::function<void(sdk::ServiceSettings&)>& edit) {
        sdk::ServiceSettings s = sdk::Services::Settings();
        edit(s);
        sdk::Services::SaveSettings(s);
    }
    bool MusicPlaying() const { return music && music->isPlaying(); }

    // Asks for a rewarded video and records every answer; `seconds` of play follow the request.
    void RequestVideo(float seconds, const std::string& placement = "reborn") {
        AdsManager::ShowVideoReward([this](AdEvent e) { answers.push_back(e); }, placement, "cash");
        Frames(3);
        duringScale = Time::timeScale;
        duringMusic = MusicPlaying();
        Seconds(seconds);
    }
    std::vector<std::string> Analytics() {
        sdk::Services::Flush();
        return AnalyticsEvents();
    }
    bool Sent(const std::string& name) {
        auto all = Analytics();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    int CountSent(const std::string& name) {
        auto all = Analytics();
        return (int)std::count(all.begin(), all.end(), name);
    }
    // The analytics lines of that name, as received (events with "params", user properties with "value").
    std::vector<nlohmann::json> Records(const std::string& name) {
        sdk::Services::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("name", "") == name) out.push_back(j);
        }
        return out;
    }
    std::string FileText(const std::string& name) {
        sdk::Services::Flush();
        std::ifstream in(dataDir + "/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    // Names of the calls the game made to a stand-in, from services.log.
    std::vector<std::string> Calls() {
        sdk::Services::Flush();
        std::vector<std::string> out;
        std::ifstream in(dataDir + "/services.log");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("kind", "") == "call") out.push_back(j.value("name", ""));
        }
        return out;
    }

    sdk::ServiceSettings settings;
    testing_support::AdsScene scene;
    AudioSource* music = nullptr;
    std::vector<AdEvent> answers;
    float duringScale = -1;
    bool duringMusic = true;
};

// Every rewarded mode: the single answer, time scale and music restored, the analytics of the outcome.
TEST_F(Ads, RewardedVideoScenarios) {
    struct Case {
        const char* name;
        AdMobile network;
        std::function<void(sdk::ServiceSettings&)> atLaunch, beforeShow;
        std::vector<AdEvent> want;
        bool paused;                    // the game froze during the show
        std::vector<std::string> sent;  // analytics events expected
        std::vector<std::string> notSent;
    };
    auto none = [](sdk::ServiceSettings&) {};
    const std::vector<Case> cases = {
        {"ready on A",
         AdMobile::IRON,
         none,
         none,
         {AdEvent::Success},
         true,
         {"videoreward_show", "videoreward_success", "ad_success", "ad_success_iron_videoreward", "videoreward_close"},
         {"ad_videoreward_iron_max"}},
        {"ready on B",
         AdMobile::MAX,
         none,
         none,
         {AdEvent::Success},
         true,
         {"videoreward_show", "ad_success_max_videoreward", "videoreward_close"},
         {}},
        {"nothing ready on the default network: falls back",
         AdMobile::MAX,
         [](sdk::ServiceSettings& s) { s.networkB.rewarded.fillRate = 0; },
         none,
         {AdEvent::Success},
         true,
         {"ad_videoreward_max_iron", "ad_success_iron_videoreward"},
         {"ad_success_max_videoreward"}},
        {"nothing ready anywhere",
         AdMobile::IRON,
         [](sdk::ServiceSettings& s) {
             s.networkA.rewarded.fillRate = 0;
             s.networkB.rewarded.fillRate = 0;
         },
         none,
         {AdEvent::NotAvailable},
         false,
         {"videoreward_notavailable"},
         {"videoreward_show"}},
        {"offline",
         AdMobile::MAX,
         [](sdk::ServiceSettings& s) { s.device.online = false; },
         none,
         {AdEvent::NotAvailable},
         false,
         {"videoreward_notavailable"},
         {"videoreward_show"}},
        // The failure of a show is still reported under the load-failure name.
        {"show failure",
         AdMobile::IRON,
         none,
         [](sdk::ServiceSettings& s) { s.networkA.rewarded.showFails = true; },
         {AdEvent::Fail},
         true,
         {"videoreward_fail", "ad_videoreward_load_failed"},
         {"ad_success"}},
        {"show failure on B",
         AdMobile::MAX,
         none,
         [](sdk::ServiceSettings& s) { s.networkB.rewarded.showFails = true; },
         {AdEvent::Fail},
         true,
         {"videoreward_fail", "ad_videoreward_load_failed"},
         {"ad_success"}},
        {"early close",
         AdMobile::IRON,
         none,
         [](sdk::ServiceSettings& s) { s.networkA.rewarded.earlyClose = 1.5; },
         {},
         true,
         {"videoreward_close"},
         {"videoreward_success"}},
        {"reward after close",
         AdMobile::MAX,
         none,
         [](sdk::ServiceSettings& s) { s.networkB.rewarded.rewardAfterClose = true; },
         {AdEvent::Success},
         true,
         {"videoreward_close", "ad_success_max_videoreward"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testing_support::LogCapture quiet;
        c.atLaunch(settings);
        StartAds(c.network);
        Edit(c.beforeShow);
        Time::timeScale = 0.5f;
        ASSERT_TRUE(MusicPlaying());
        RequestVideo(8);
        EXPECT_EQ(answers, c.want);
        EXPECT_EQ(duringScale, c.paused ? 0.0f : 0.5f);
        EXPECT_EQ(duringMusic, !c.paused);
        EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "the time scale of before the ad";
        EXPECT_TRUE(MusicPlaying());
        for (const auto& n : c.sent) EXPECT_TRUE(Sent(n)) << n;
        for (const auto& n : c.notSent) EXPECT_FALSE(Sent(n)) << n;
        EXPECT_LE(CountSent("ad_success"), 1);
    }
}

// A video closed before its reward leaves no pending answer: a later failure of that network answers nobody.
TEST_F(Ads, EarlyCloseLeavesNoStaleAnswer) {
    StartAds(AdMobile::MAX);
    Edit([](sdk::ServiceSettings& s) { s.networkB.rewarded.earlyClose = 2; });
    RequestVideo(8);
    ASSERT_TRUE(answers.empty());
    MaxHelper::instance()->RewardOnLoadFailed(sdk::AdNetworkBErrorInfo{-1, "server"});
    MaxHelper::instance()->RewardOnShowFailed({});
    EXPECT_TRUE(answers.empty());
}

// A show that never starts (the SDK takes for ever to put it on screen) fails once at the bound: the game is
// unpaused, and a reward the SDK reports after that answers nobody.
TEST_F(Ads, ARewardedShowThatNeverStartsFailsOnceAtTheBound) {
    for (AdMobile network : {AdMobile::IRON, AdMobile::MAX}) {
        SCOPED_TRACE((int)network);
        TearDown();
        SetUp();
        StartAds(network);
        Edit([](sdk::ServiceSettings& s) { s.networkA.rewarded.showLatency = s.networkB.rewarded.showLatency = 1e9; });
        testing_support::LogCapture log;
        RequestVideo(5);
        EXPECT_TRUE(answers.empty()) << "still within the bound";
        EXPECT_EQ(Time::timeScale, 0.0f);
        Seconds(6);
        EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Fail});
        EXPECT_TRUE(log.Contains("did not start in time"));
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        EXPECT_TRUE(MusicPlaying());
        if (network == AdMobile::IRON)
            IronHelper::instance()->RewardOnShowSuscess({});
        else
            MaxHelper::instance()->RewardOnShowSuscess({});
        Seconds(1);
        EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Fail}) << "a late reward answers nobody";
    }
    // A show that starts late but within the bound is not cut short.
    TearDown();
    SetUp();
    StartAds(AdMobile::IRON);
    Edit([](sdk::ServiceSettings& s) { s.networkA.rewarded.showLatency = 8; });
    RequestVideo(20);
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});
}

// A callback that throws is logged and answered once; an exception inside the adapter answers this request.
TEST_F(Ads, ThrowingCallbacksAreAnsweredOnce) {
    StartAds(AdMobile::IRON);
    testing_support::LogCapture log;
    int calls = 0;
    AdsManager::ShowVideoReward(
        [&](AdEvent e) {
            ++calls;
            answers.push_back(e);
            throw std::runtime_error("grant failed");
        },
        "reborn", "cash");
    Seconds(8);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});
    EXPECT_TRUE(log.Contains("grant failed"));
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);

    // An answer from inside the facade throws: no Fail follows it.
    answers.clear();
    calls = 0;
    AdsManager::ShowInterstitial(
        [&](AdEvent e) {
            ++calls;
            answers.push_back(e);
            throw std::runtime_error("boom");
        },
        "Ingame", "x");
    Seconds(5);
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_NE(answers[0], AdEvent::Fail);
}

// The interstitial path on its own clock: the timer's thresholds, the Complete state, offline and fallback.
TEST_F(Ads, InterstitialTimerAndFallback) {
    double now = 1000;
    AdsManager::Now = [&] { return now; };
    AdsManager::ResetStaticsForTests();
    StartAds(AdMobile::IRON);
    ASSERT_TRUE(IronHelper::InterIsReady);

    auto request = [&] {
        answers.clear();
        AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "", "result");
        Frames(3);
        duringScale = Time::timeScale;
        Seconds(8);
        return answers;
    };
    EXPECT_EQ(request(), std::vector<AdEvent>{AdEvent::Success}) << "600 s of head start";
    EXPECT_EQ(duringScale, 0.0f);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(MusicPlaying());
    EXPECT_TRUE(Sent("interstitial_show"));
    EXPECT_TRUE(Sent("ad_success_iron_interstitial"));
    EXPECT_EQ(AdsManager::currentPlacement(), "Default");

    // One success since launch: 25 s; floor(24.9) is refused.
    const double closedAt = AdsManager::LastTimeShowAd();
    now = closedAt + 24.9;
    EXPECT_EQ(request(), std::vector<AdEvent>{AdEvent::NotTimeToShow});
    GameStateManager::Complete();
    EXPECT_EQ(request(), std::vector<AdEvent>{AdEvent::Success}) << "always after a win";
    GameStateManager::Idle();
    struct Threshold {
        int success;
        double refused, allowed;
    } thresholds[] = {{0, 9.9, 10}, {1, 24.9, 25}, {2, 39.9, 40}, {5, 39.9, 40}};
    for (const Threshold& t : thresholds) {
        AdsManager::ResetStaticsForTests();
        for (int i = 0; i < t.success; ++i) AdsManager::SetStatus(AdType::Banner, AdEvent::Success, "x", "y");
        AdsManager::SetLastTimeShowAd(now - t.refused);
        EXPECT_FALSE(AdsManager::IsTimeToShowAds()) << t.success;
        AdsManager::SetLastTimeShowAd(now - t.allowed);
        EXPECT_TRUE(AdsManager::IsTimeToShowAds()) << t.success;
    }

    // The default network has nothing: the other one serves and the fallback is reported.
    AdsManager::SetLastTimeShowAd(now - 1000);
    ASSERT_TRUE(RunUntil([] { return MaxHelper::InterIsReady.load(); }, 10));
    IronHelper::InterIsReady = false;
    Edit([](sdk::ServiceSettings& s) { s.networkA.interstitial.fillRate = 0; });
    EXPECT_EQ(request(), std::vector<AdEvent>{AdEvent::Success});
    EXPECT_TRUE(Sent("ad_interstitial_iron_max"));
    EXPECT_TRUE(Sent("ad_success_max_interstitial"));

    // Offline: refused before any network is asked, with its report.
    Edit([](sdk::ServiceSettings& s) { s.device.online = false; });
    AdsManager::SetLastTimeShowAd(now - 1000);
    EXPECT_EQ(request(), std::vector<AdEvent>{AdEvent::NotInternet});
    EXPECT_TRUE(Sent("interstitial_notinternet"));
}

// A load failure of one network never unpauses the game behind the other network's ad.
TEST_F(Ads, OnlyTheShowingAdapterUnpauses) {
    StartAds(AdMobile::IRON);
    AdsManager::ShowVideoReward([this](AdEvent e) { answers.push_back(e); }, "reborn", "cash");
    Seconds(2);
    ASSERT_EQ(Time::timeScale, 0.0f);
    MaxHelper::instance()->InterOnLoadFailed(sdk::AdNetworkBErrorInfo{204, "No Fill"});
    MaxHelper::instance()->RewardOnLoadFailed({});
    IronHelper::instance()->InterOnLoadFailed({});
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(MusicPlaying());
    Seconds(8);
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(MusicPlaying());
}

// Load failures retry three times 15 s apart, then stop until a show request re-arms them.
TEST_F(Ads, LoadRetriesAreBounded) {
    settings.networkB.rewarded.loadFails = true;
    settings.networkA.rewarded.fillRate = 0;  // no fallback
    StartAds(AdMobile::MAX);
    Seconds(60);
    EXPECT_EQ(MaxHelper::RewardCountTry, 3);
    const int failed = CountSent("videoreward_fail");
    Seconds(30);
    EXPECT_EQ(CountSent("videoreward_fail"), failed) << "no fourth retry";
    EXPECT_EQ(CountSent("ad_videoreward_load_failed"), 3);
    // Each retry is asked 15 s after the failure before it, and fails after the load's 2 s.
    auto fails = Records("videoreward_fail");
    ASSERT_EQ(fails.size(), 4u);
    for (size_t i = 1; i < fails.size(); ++i)
        EXPECT_NEAR(fails[i]["t"].get<double>() - fails[i - 1]["t"].get<double>(), 17.0, 0.1) << i;
    RequestVideo(1);
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::NotAvailable});
    Seconds(5);
    EXPECT_EQ(MaxHelper::RewardCountTry, 1) << "a fresh budget";
}

// Ad-free users: rewards at once, no interstitials, and no banner on either network.
TEST_F(Ads, AdFreeUsers) {
    StartAds(AdMobile::IRON, [] { DataManager::UserData()->isVIP = true; });
    auto calls = Calls();
    EXPECT_EQ(
        std::count(calls.begin(), calls.end(), "CreateBanner") + std::count(calls.begin(), calls.end(), "LoadBanner"),
        0);
    AdsManager::ShowVideoReward([this](AdEvent e) { answers.push_back(e); }, "reborn", "cash");
    AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "result", "x");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::Success, AdEvent::NotTimeToShow}));
}

TEST_F(Ads, BecomingAdFreeRemovesTheShownBanner) {
    for (AdMobile network : {AdMobile::IRON, AdMobile::MAX}) {
        SCOPED_TRACE(AdMobileName(network));
        TearDown();
        SetUp();
        StartAds(network);
        ASSERT_TRUE(RunUntil([] { return IronHelper::BannerShown() || MaxHelper::BannerShown(); }, 5));
        EXPECT_EQ(network == AdMobile::IRON, IronHelper::BannerShown());
        EXPECT_EQ(network == AdMobile::MAX, MaxHelper::BannerShown());
        DataManager::UserData()->SetIsRemovedAds(true);
        EXPECT_FALSE(IronHelper::BannerShown());
        EXPECT_FALSE(MaxHelper::BannerShown());
        auto calls = Calls();
        EXPECT_NE(std::find(calls.begin(), calls.end(), "DestroyBanner"), calls.end());
    }
}

TEST_F(Ads, DefaultNetworkKeepsToTheList) {
    StartAds(AdMobile::MAX);
    AdsManager::SetDefaultNetwork(AdMobile::ADMOD);
    EXPECT_EQ(AdsManager::DefaultNetwork(), AdMobile::MAX);
    AdsManager::instance()->adsNetWork = {AdMobile::IRON};
    EXPECT_EQ(AdsManager::DefaultNetwork(), AdMobile::IRON) << "an unlisted stored network reads as the first";
}

// One rewarded success: its status reports go to analytics with the placement, item and scene, the counters to
// the user properties, and each report to attribution.
TEST_F(Ads, StatusReportsReachAnalyticsAndAttribution) {
    StartAds(AdMobile::IRON);
    IronHelper::InterCountTry = 2;
    RequestVideo(6, "");
    EXPECT_EQ(IronHelper::InterCountTry, 0) << "a rewarded show resets the interstitial retries";
    ASSERT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});
    const std::string scene = DataManager::CurrentScene()->id;
    auto success = Records("ad_success");
    ASSERT_EQ(success.size(), 1u);
    const nlohmann::json p = success[0]["params"];
    auto param = [](const nlohmann::json& params, const std::string& key) -> nlohmann::json {
        for (const auto& item : params)
            if (item.value("name", "") == key) return item["value"];
        return nlohmann::json();
    };
    EXPECT_EQ(param(p, "in_session"), 1);
    EXPECT_EQ(param(p, "ad_rewarded"), 1);
    EXPECT_EQ(param(p, "ad_interstitial"), 0);
    EXPECT_EQ(param(p, "total"), 1);
    EXPECT_EQ(param(p, "placement"), "default") << "an empty placement is sent as Default";
    EXPECT_EQ(param(p, "item"), "cash");
    EXPECT_EQ(param(p, "game_id"), FirebaseHelper::StringValue(scene));
    auto shown = Records("videoreward_show");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(param(shown[0]["params"], "item"), "cash");
    EXPECT_EQ(param(shown[0]["params"], "game_id"), FirebaseHelper::StringValue(scene));
    auto rewarded = Records("ad_rewarded");
    ASSERT_EQ(rewarded.size(), 1u);
    EXPECT_EQ(rewarded[0]["value"], "1");
    EXPECT_EQ(Records("ad_total").size(), 1u);
    EXPECT_EQ(DataManager::UserData()->TotalAdRewarded(), 1);
    EXPECT_EQ(AdsManager::TotalSuccess(), 1);
    const std::string services = FileText("services.log");
    for (const char* name : {"af_ad__videorewardshow", "af_ad__videorewardsuccess", "af_ad__videorewardclose"})
        EXPECT_NE(services.find(name), std::string::npos) << name;
}

// The reward of network A is raised on its worker thread; every report, pause and answer still happens on the
// main thread.
TEST_F(Ads, SdkEventsReachTheGameOnTheMainThread) {
    StartAds(AdMobile::IRON);
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<int> offMain{0}, reports{0};
    AdsManager::AdsDelegate watch([&](AdType, AdEvent, const std::string&, const std::string&) {
        ++reports;
        if (std::this_thread::get_id() != main) ++offMain;
    });
    AdsManager::OnStateChanged += watch;
    std::vector<std::thread::id> answeredOn;
    auto record = [&](AdEvent e) {
        answers.push_back(e);
        answeredOn.push_back(std::this_thread::get_id());
    };
    AdsManager::ShowVideoReward(record, "reborn", "cash");
    Seconds(6);
    AdsManager::SetDefaultNetwork(AdMobile::MAX);
    AdsManager::ShowVideoReward(record, "reborn", "cash");
    Seconds(6);
    AdsManager::SetLastTimeShowAd(-1e6);
    AdsManager::ShowInterstitial(record, "Ingame", "x");
    Seconds(4);
    AdsManager::OnStateChanged -= watch;
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::Success, AdEvent::Success, AdEvent::Success}));
    for (auto id : answeredOn) EXPECT_EQ(id, main);
    EXPECT_GT(reports.load(), 6);
    EXPECT_EQ(offMain.load(), 0);
    EXPECT_TRUE(Sent("ad_success_iron_videoreward"));
}

// Network A whose show throws, to reach the adapter's own exception path.
class ThrowingNetworkA : public sdk::AdNetworkA {
public:
    bool throwOnShow = false, throwOnQuery = false;
    int shows = 0;
    void ValidateIntegration() override {}
    void SetAdaptersDebug(bool) override {}
    void ShouldTrackNetworkState(bool) override {}
    void Init(const std::string&, const std::vector<sdk::AdNetworkAUnit>&) override {}
    void OnApplicationPause(bool) override {}
    std::string GetAdvertiserId() override { return {}; }
    bool IsRewardedVideoAvailable() override {
        if (throwOnQuery) throw std::runtime_error("query lost");
        return true;
    }
    void ShowRewardedVideo(const std::string&) override {
        ++shows;
        if (throwOnShow) throw std::runtime_error("display lost");
    }
    bool IsInterstitialReady() override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override {}
    void LoadBanner(sdk::AdNetworkABannerSize, sdk::AdNetworkABannerPosition) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
};

// A request that throws inside the adapter (asking for readiness, or showing) answers itself with Fail, never the
// request still pending before it, and unpauses.
TEST_F(Ads, AnExceptionInTheShowAnswersThisRequest) {
    for (bool inQuery : {true, false}) {
        SCOPED_TRACE(inQuery ? "readiness query throws" : "show throws");
        TearDown();
        SetUp();
        auto network = std::make_shared<ThrowingNetworkA>();
        sdk::Services::Start();
        sdk::Services::Use(network);
        StartAds(AdMobile::IRON);
        std::vector<AdEvent> first, second;
        AdsManager::ShowVideoReward([&](AdEvent e) { first.push_back(e); }, "reborn", "cash");
        Frames(2);
        ASSERT_EQ(Time::timeScale, 0.0f) << "the first video is up and never answers";
        (inQuery ? network->throwOnQuery : network->throwOnShow) = true;
        testing_support::LogCapture log;
        AdsManager::ShowVideoReward([&](AdEvent e) { second.push_back(e); }, "x5", "coin");
        Frames(2);
        EXPECT_TRUE(first.empty());
        EXPECT_EQ(second, std::vector<AdEvent>{AdEvent::Fail});
        EXPECT_EQ(network->shows, inQuery ? 1 : 2);
        EXPECT_TRUE(log.Contains(inQuery ? "query lost" : "display lost"));
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_TRUE(MusicPlaying());
    }
}

// Keys, unit ids and device identifiers come from the settings and reach no log of ours, at any level.
TEST_F(Ads, KeysAndIdsStayOutOfTheLogs) {
    settings.device.platform = "android";
    settings.device.deviceId = "dev-7f3a91";
    settings.device.advertisingId = "adid-c41d77";
    settings.keys.networkAAppKeyAndroid = "key-a-5b2e";
    settings.keys.networkBSdkKey = "key-b-90f1";
    settings.keys.networkBRewardedUnit = "unit-r-33aa";
    settings.keys.networkBInterstitialUnit = "unit-i-44bb";
    settings.keys.networkBBannerUnit = "unit-b-55cc";
    Log::SetLevel(LogLevel::Debug);
    testing_support::LogCapture log;
    StartAds(AdMobile::MAX);
    EXPECT_EQ(IronHelper::AppKeyId, "key-a-5b2e") << "the platform's key from the settings";
    EXPECT_EQ(MaxHelper::instance()->SDK_KEY, "key-b-90f1");
    EXPECT_EQ(MaxHelper::instance()->rewardId, "unit-r-33aa");
    RequestVideo(6);
    AdsManager::SetDefaultNetwork(AdMobile::IRON);
    RequestVideo(6);
    AdsManager::SetLastTimeShowAd(-1e6);
    AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "Ingame", "x");
    Seconds(4);
    Log::SetLevel(LogLevel::Warning);
    ASSERT_EQ(answers, (std::vector<AdEvent>{AdEvent::Success, AdEvent::Success, AdEvent::Success}));
    ASSERT_GT(log.lines.size(), 20u);
    const std::string files = FileText("services.log") + FileText("analytics.jsonl");
    for (const char* secret :
         {"dev-7f3a91", "adid-c41d77", "key-a-5b2e", "key-b-90f1", "unit-r-33aa", "unit-i-44bb", "unit-b-55cc"}) {
        for (const std::string& line : log.lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The stand-ins themselves may name unit ids in their call log; keys and device ids never.
        if (std::string(secret).rfind("unit", 0) != 0) {
            EXPECT_EQ(files.find(secret), std::string::npos) << secret;
        }
    }
}

// The interstitial timer counts engine real time: monotonic, unmoved by the wall clock, and simulated headless.
TEST_F(Ads, AdTimersRunOnTheEngineClock) {
    StartAds(AdMobile::IRON);
    AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "Ingame", "x");
    Seconds(4);
    ASSERT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});
    const double shownAt = AdsManager::LastTimeShowAd();
    EXPECT_NEAR(shownAt, Time::realtimeSinceStartup, 3.0);
    Seconds(20);
    EXPECT_FALSE(AdsManager::IsTimeToShowAds()) << "about 22 s of the 25 s";
    // The wall clock jumps a day ahead, then a day back: no effect.
    Clock::SetOverrideForTests(DateTime::UtcNow() + TimeSpan::FromDays(1));
    EXPECT_FALSE(AdsManager::IsTimeToShowAds());
    Clock::SetOverrideForTests(DateTime::UtcNow() - TimeSpan::FromDays(2));
    EXPECT_FALSE(AdsManager::IsTimeToShowAds());
    Clock::SetOverrideForTests(std::nullopt);
    Seconds(4);
    EXPECT_TRUE(AdsManager::IsTimeToShowAds());
}

// Leaving the shop or the upgrade room asks for an interstitial once strictly more than 60 + 60 x successes
// seconds have passed since the last ad; leaving another state never does.
TEST_F(Ads, LeavingTheShopOrUpgradeRoomAsksForAnInterstitial) {
    double now = 5000;
    AdsManager::Now = [&] { return now; };
    StartAds(AdMobile::IRON);
    struct Case {
        GameState left;
        int successes;
        double since;
        bool asked;
    } cases[] = {
        {GameState::UpgradeRoom, 0, 61, true}, {GameState::UpgradeRoom, 0, 60, false},
        {GameState::InShop, 1, 120, false},    {GameState::InShop, 1, 121, true},
        {GameState::Play, 0, 500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(GameStateName(c.left)) + " after " + std::to_string((int)c.since) + " s");
        AdsManager::ResetStaticsForTests();
        AdsManager::SetDefaultNetwork(AdMobile::IRON);
        for (int i = 0; i < c.successes; ++i) AdsManager::SetStatus(AdType::Banner, AdEvent::Success, "x", "y");
        AdsManager::SetLastTimeShowAd(now - c.since);
        ASSERT_TRUE(IronHelper::InterIsReady);
        const int shown = CountSent("interstitial_show");
        if (c.left == GameState::UpgradeRoom)
            GameStateManager::GotoUpgradeRoom();
        else if (c.left == GameState::Play)
            GameStateManager::Play(false);
        else
            GameStateManager::OnStateChanged.Invoke(GameState::Idle, c.left, std::any());
        GameStateManager::Idle();
        Frames(2);
        EXPECT_EQ(CountSent("interstitial_show") - shown, c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(AdsManager::currentPlacement(), std::string(GameStateName(c.left)));
        }
        Seconds(5);  // the interstitial closes and the next one loads
        EXPECT_EQ(Time::timeScale, 1.0f);
    }
}

// Two banner load failures on either network: one new banner request and one Banner Fail report; the second
// failure is left alone.
TEST_F(Ads, TheBannerIsRetriedOncePerLaunch) {
    for (AdMobile network : {AdMobile::IRON, AdMobile::MAX}) {
        SCOPED_TRACE(AdMobileName(network));
        TearDown();
        SetUp();
        settings.networkA.banner.failCount = 2;
        settings.networkB.banner.failCount = 2;
        StartAds(network);
        Seconds(3);
        auto calls = Calls();
        const char* request = network == AdMobile::IRON ? "LoadBanner" : "CreateBanner";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), request), 2);
        EXPECT_EQ(CountSent("banner_fail"), 1);
        EXPECT_FALSE(IronHelper::BannerShown() || MaxHelper::BannerShown());
    }
}

// Without the facade, or before the save data is loaded, requests answer NotAvailable and reports change
// nothing; an adapter without its scene object makes no SDK call.
TEST_F(Ads, WithoutTheFacadeOrTheRecordNothingIsShownOrSent) {
    testing_support::LogCapture log;
    sdk::Services::Start();
    AdsManager::ShowVideoReward([this](AdEvent e) { answers.push_back(e); }, "reborn", "cash");
    AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "Ingame", "x");
    AdsManager::Init();
    MaxHelper::Init(false);
    IronHelper::Init(false);
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotAvailable, AdEvent::NotAvailable}));
    EXPECT_EQ(log.Count("[AdsManager] NULL"), 3);
    EXPECT_EQ(log.Count("[ADS] instance NULL"), 2) << "the adapters' tags are set by their scene objects";
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InitializeSdk"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Init"), 0);

    GameObject::Create("Services")->AddComponent<AdsManager>();
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, "reborn", "cash");
    EXPECT_EQ(AdsManager::TotalSuccess(), 0);
    EXPECT_EQ(AdsManager::Status(), AdEvent::NotAvailable);
}

// SINGLE starts only the default network and reports the others; an unsupported default answers NotAvailable
// to every request without a report.
TEST_F(Ads, SupportModeAndAnUnsupportedDefault) {
    AdsManager::SetSupportNetwork(AdSupport::SINGLE);
    testing_support::LogCapture log;
    StartAds(AdMobile::MAX);
    auto calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "InitializeSdk"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Init"), 0) << "network A is not started";
    EXPECT_TRUE(log.Contains("[AdsManager] Init IRON NOT SUPPORT"));
    EXPECT_FALSE(IronHelper::RewardIsReady);
    RequestVideo(6);
    EXPECT_EQ(answers, std::vector<AdEvent>{AdEvent::Success});

    AdsManager::instance()->adsNetWork = {AdMobile::ADMOD};
    answers.clear();
    const AdEvent before = AdsManager::Status();
    AdsManager::ShowVideoReward([this](AdEvent e) { answers.push_back(e); }, "reborn", "cash");
    AdsManager::SetLastTimeShowAd(-1e6);
    AdsManager::ShowInterstitial([this](AdEvent e) { answers.push_back(e); }, "Ingame", "x");
    EXPECT_EQ(answers, (std::vector<AdEvent>{AdEvent::NotAvailable, AdEvent::NotAvailable}));
    EXPECT_EQ(AdsManager::Status(), before);
}

// The toast of each outcome, and none for the others.
class AdNotices : public testing_support::ScreensTest {};

TEST_F(AdNotices, EachOutcomeHasItsToast) {
    struct Case {
        AdEvent event;
        const char* text;  // null: no toast
        ToastType type;
    } cases[] = {
        {AdEvent::Success, "Thanks for watching video...!", ToastType::Unlock},
        {AdEvent::NotInternet, "Please check your internet connection...!", ToastType::Error},
        {AdEvent::NotAvailable, "Video not ready, please try again...!", ToastType::Error},
        {AdEvent::Fail, "Something wrong, please try again...!", ToastType::Error},
        {AdEvent::NotTimeToShow, nullptr, ToastType::Notification},
        {AdEvent::Load, nullptr, ToastType::Notification},
        {AdEvent::Close, nullptr, ToastType::Notification},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdEventName(c.event));
        UIToast::Hide();
        Frames(60);
        UIToast::ShowNotice("before");
        Frames(30);
        AdsManager::ShowNotice(c.event);
        Frames(30);
        EXPECT_EQ(toast->message->text(), c.text ? c.text : "before");
        if (c.text) {
            EXPECT_EQ(UIToast::toastType, c.type);
        }
    }
}

}  // namespace
