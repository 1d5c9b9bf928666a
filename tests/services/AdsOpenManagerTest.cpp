// The app-open ad on the SDK stand-in and the real facade: the show at launch and its cancel, the time rule on
// each return to the game (and the facade's own ads, which are no return), the pause of time and music around
// the ad, failed loads and shows, a load that throws, and the analytics of each step.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "core/DataManager.h"
#include "core/GameConfig.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "sdk/AppOpenAds.h"
#include "sdk/Services.h"
#include "services/AdsManager.h"
#include "services/AdsOpenManager.h"
#include "services/AdsScene.h"
#include "services/FirebaseHelper.h"
#include "support/game/GameFixture.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"
#include "scenes/screens/UIScreens.h"

using namespace engine;

namespace {

class AppOpen : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::ResetAdStatics();
        settings = sdk::ServiceSettings();
        settings.latencyJitter = 0;
        settings.appOpen.ad.loadLatency = 1;
        settings.appOpen.ad.showLatency = 0.2;
        settings.appOpen.ad.duration = 3;
    }
    void TearDown() override {
        Time::timeScale = 1;
        GameTest::TearDown();
    }

    // The managers, the analytics, the facade and the toasts; the app-open manager is created last, as the
    // main scene's start-up would have it by then.
    void StartServices() {
        sdk::Services::Start();
        sdk::Services::SaveSettings(settings);
        GameObject* ui = GameObject::Create("UIRoot");
        ui->AddComponent<UIManager>();
        BuildUIScreens(ui);
        scene = testing_support::BuildAdsScene();
        scene.music->Play();
        Frames(1);
        ASSERT_TRUE(DataManager::UserData() && DataManager::GameConfig());
        DataManager::SetCurrentScene(DataManager::ScenesAsset()->list.front());
        auto check = scene.data->StartCoroutine(FirebaseHelper::DoCheckStatus(false, 2.5f));
        ASSERT_TRUE(RunUntil([&] { return !check.IsRunning(); }, 5));
    }
    AdsOpenManager* Create() {
        return GameObject::Find("Services")->AddComponent<AdsOpenManager>();
    }
    void Resume() {
        Engine::SetApplicationPause(true);
        Frames(1);
        Engine::SetApplicationPause(false);
    }
    void Edit(const std::function<void(sdk::ServiceSettings&)>& edit) {
        sdk::ServiceSettings s = sdk::Services::Settings();
        edit(s);
        sdk::Services::SaveSettings(s);
    }
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        for (auto& j : JsonLines("analytics.jsonl"))
            if (j.value("name", "") == name) out.push_back(j);
        return out;
    }
    int Count(const std::string& name) { return (int)Events(name).size(); }
    // The value of one parameter of an event record.
    static std::string Param(const nlohmann::json& event, const std::string& key) {
        for (const auto& p : event["params"])
            if (p.value("name", "") == key) return p["value"].get<std::string>();
        return "<none>";
    }
    int Loads() { return Count("ad_open_load_open") + Count("ad_open_load_pause"); }
    bool MusicPlaying() const { return scene.music->isPlaying(); }
    static double Now() { return AdsManager::Clock(); }

    sdk::ServiceSettings settings;
    testing_support::AdsScene scene;
};

// At launch the first ad shows as soon as it loads: the game pauses behind it and comes back as it was; its
// close restarts the interstitial timer and the next ad is loaded, not shown.
TEST_F(AppOpen, FirstAdShowsAtLaunchAndPausesTheGameUntilItCloses) {
    StartServices();
    Time::timeScale = 0.5f;  // a slow motion in progress
    AdsOpenManager* open = Create();
    EXPECT_TRUE(AdsOpenManager::IsLoading);
    Seconds(1.3f);
    const double shownAt = Now();
    EXPECT_TRUE(AdsOpenManager::IsShowing);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(UIToast::instance()->message->text(), "Ads is showing...");
    Seconds(3.2f);
    EXPECT_FALSE(AdsOpenManager::IsShowing);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "the time scale of before the ad";
    EXPECT_TRUE(MusicPlaying());
    EXPECT_GT(AdsManager::LastTimeShowAd(), shownAt + 2.5) << "the close is the last full-screen ad";
    EXPECT_FALSE(AdsManager::IsTimeToShowAds()) << "the interstitial timer restarted";
    Seconds(1.5f);
    EXPECT_TRUE(open->IsAdAvailable()) << "the next ad is loaded";
    EXPECT_FALSE(AdsOpenManager::IsShowing) << "and kept for a return";

    for (const char* e : {"ad_open_load_open", "ad_open_loaded_open", "ad_open_show_open", "ad_open_success_open",
                          "ad_open_closed_open"})
        EXPECT_GE(Count(e), 1) << e;
    const auto loaded = Events("ad_open_loaded_open");
    ASSERT_FALSE(loaded.empty());
    const std::string loadTime = Param(loaded[0], "load_time");
    EXPECT_TRUE(std::regex_match(loadTime, std::regex("[0-9]+\\.[0-9]"))) << loadTime;
    EXPECT_EQ(loadTime, "1.0");
}

// Cancelled by the start-up before the first ad loads: it stays loaded and shows on the next return.
TEST_F(AppOpen, AFirstAdAfterCancelWaitsForTheNextReturn) {
    StartServices();
    AdsOpenManager* open = Create();
    AdsOpenManager::Cancel();
    Seconds(2);
    EXPECT_TRUE(open->IsAdAvailable());
    EXPECT_FALSE(AdsOpenManager::IsShowing);
    EXPECT_EQ(Count("ad_open_show_open"), 0);
    Resume();
    Seconds(0.5f);
    EXPECT_TRUE(AdsOpenManager::IsShowing);
    EXPECT_EQ(Count("ad_open_show_pause"), 1);
}

// On a return: the threshold is max(30, timePlayToShowOpenAds) since the last full-screen ad, and a return from
// one of the facade's own ads shows nothing.
TEST_F(AppOpen, EachReturnFollowsTheTimeRuleAndSkipsTheFacadesOwnAds) {
    struct Case {
        const char* name;
        int timePlay;     // the configuration's value
        double since;     // seconds since the last full-screen ad
        AdEvent status;   // the facade's last report
        bool shown;
    } cases[] = {
        {"built-in 300, 299 s ago", 300, 299, AdEvent::Load, false},
        {"built-in 300, 300 s ago", 300, 300.5, AdEvent::Load, true},
        {"remote 10 still waits 30 s", 10, 29, AdEvent::Load, false},
        {"remote 10, 30 s ago", 10, 30.5, AdEvent::Load, true},
        {"back from a rewarded video", 300, 1000, AdEvent::Close, false},
        {"back from a shown interstitial", 300, 1000, AdEvent::Success, false},
        {"during a facade ad", 300, 1000, AdEvent::Show, false},
        {"after a failed facade ad", 300, 1000, AdEvent::Fail, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        testing_support::LogCapture quiet;
        StartServices();
        AdsOpenManager* open = Create();
        AdsOpenManager::Cancel();
        Seconds(2);
        ASSERT_TRUE(open->IsAdAvailable());
        DataManager::GameConfig()->SetTimePlayToShowOpenAds(c.timePlay);
        AdsManager::SetLastTimeShowAd(Now() - c.since);
        AdsManager::SetStatus(AdType::VideoReward, c.status, "reborn", "cash");
        Resume();
        Seconds(0.5f);
        EXPECT_EQ(AdsOpenManager::IsShowing, c.shown);
        EXPECT_EQ(open->IsAdAvailable(), !c.shown) << "a refused ad stays loaded";
        EXPECT_EQ(Time::timeScale, c.shown ? 0.0f : 1.0f);
    }
}

TEST_F(AppOpen, WithoutAConfigurationTheThresholdIs15Seconds) {
    AdsManager::ResetStaticsForTests();
    ASSERT_EQ(DataManager::GameConfig(), nullptr);
    AdsManager::SetLastTimeShowAd(Now() - 14.5);
    EXPECT_FALSE(AdsOpenManager::IsTimeToShow());
    AdsManager::SetLastTimeShowAd(Now() - 15);
    EXPECT_TRUE(AdsOpenManager::IsTimeToShow());
}

// No fill: no show, a retry every 30 s, never with the automatic show; returns while loading start no second
// load; when the ads come back the next return shows one.
TEST_F(AppOpen, FailedLoadsRetryEvery30Seconds) {
    settings.appOpen.ad.fillRate = 0;
    StartServices();
    Create();
    Seconds(1.5f);
    EXPECT_EQ(Loads(), 1);
    ASSERT_EQ(Count("ad_open_load_fail_open"), 1);
    EXPECT_EQ(Param(Events("ad_open_load_fail_open")[0], "load_time"), "1.0");
    Seconds(29);
    EXPECT_EQ(Loads(), 1);
    Seconds(1);
    EXPECT_EQ(Loads(), 2) << "retried 30 s after the failure";
    Resume();
    Resume();  // the retry is still loading: no second load
    Frames(2);
    EXPECT_EQ(Loads(), 2);
    Seconds(31);
    EXPECT_EQ(Loads(), 3);
    EXPECT_EQ(Count("ad_open_show_open"), 0);

    Edit([](sdk::ServiceSettings& s) { s.appOpen.ad.fillRate = 1; });
    Seconds(31);  // the next retry loads one
    EXPECT_FALSE(AdsOpenManager::IsShowing) << "a retry never shows by itself";
    Resume();
    Seconds(0.5f);
    EXPECT_TRUE(AdsOpenManager::IsShowing);
}

// A show that fails: its event, the pause lifted at once, and a new ad loaded.
TEST_F(AppOpen, AFailedShowLiftsThePauseAndLoadsAgain) {
    settings.appOpen.ad.showFails = true;
    StartServices();
    AdsOpenManager* open = Create();
    Seconds(1.2f);
    EXPECT_EQ(Count("ad_open_show_open"), 1);
    Seconds(0.3f);
    EXPECT_EQ(Count("ad_open_show_failed_open"), 1);
    EXPECT_FALSE(AdsOpenManager::IsShowing);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(MusicPlaying());
    Seconds(1.2f);
    EXPECT_TRUE(open->IsAdAvailable()) << "loaded anew";
    EXPECT_EQ(Count("ad_open_success_open"), 0);
}

// An SDK that throws on load: the flag is cleared and the load retried 30 s later instead of never again.
TEST_F(AppOpen, ALoadThatThrowsIsRetriedAndBlocksNothing) {
    struct Throwing final : sdk::AppOpenAds {
        int calls = 0;
        void Load(const std::string&, sdk::AdOrientation, const sdk::AdRequest&, LoadCallback) override {
            if (++calls == 1) throw std::runtime_error("ads service gone");
        }
    };
    auto sdkAds = std::make_shared<Throwing>();
    StartServices();
    sdk::Services::Use(sdkAds);
    testing_support::LogCapture log;
    AdsOpenManager* open = Create();
    EXPECT_TRUE(log.Contains("ads service gone"));
    EXPECT_FALSE(AdsOpenManager::IsLoading);
    Seconds(29.5f);
    EXPECT_EQ(sdkAds->calls, 1);
    Seconds(1);
    EXPECT_EQ(sdkAds->calls, 2);
    EXPECT_TRUE(AdsOpenManager::IsLoading) << "the retry is outstanding";
    open->Load();
    EXPECT_EQ(sdkAds->calls, 2) << "one load at a time";
}

}  // namespace
