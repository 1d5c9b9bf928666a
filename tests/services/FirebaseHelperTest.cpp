/*
 * Runs the Firebase helper against a local service whose outcomes are set per test, and checks the
 * statuses, typed values and analytics lines that result. The naming rules are called directly;
 * the start-up check and the remote fetch are coroutines, started on a host component and driven
 * by frames until they end. Fetch() needs that host, so CheckStatus() or the test itself has to
 * create it first. Remote values come in and analytics go out through files in the test's data
 * folder, so the service is stopped before its log is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/DebugMode.h"
#include "sdk/Services.h"
#include "services/FirebaseHelper.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

// An empty component whose only job is to run the helper's static routines, which need a live
// object to be started on.
struct Host : Behaviour {};

// Event names are lowered and cut at 32 characters: 32 pass whole, 33 lose one.
TEST(AnalyticsNames, CutAndLowerCase) {
    EXPECT_EQ(FirebaseHelper::EventName(std::string(32, 'A')), std::string(32, 'a'));
    EXPECT_EQ(FirebaseHelper::EventName(std::string(33, 'B')), std::string(32, 'b'));
    EXPECT_EQ(FirebaseHelper::EventName("Ad_Open_Load_open"), "ad_open_load_open");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"VideoReward", "video_reward"},
                 {"Interstitial", "interstitial"},
                 {"Default", "default"},
                 {"ads_X5_coin_by_ads", "ads_X5_coin_by_ads"},
                 {"", ""},
                 {"ABC", "a_b_c"},
                 {"My Place", "my place"}};
    // An inner capital gets an underscore before it, so ABC becomes a_b_c. A value that already
    // holds underscores stays as it is, capitals included, and after a space the capital is only
    // lowered.
    for (const Case& c : cases) EXPECT_EQ(FirebaseHelper::StringValue(c.in), c.out) << c.in;
}

class Firebase : public testing_support::GameTest {
protected:
    // The helper component has to exist before the routines run; without it they end at once, as
    // the last test shows.
    void SetUp() override {
        GameTest::SetUp();
        sdk::Services::Stop();  // a fresh service: no cached fetch, no throttling
        GameObject::Create("Services")->AddComponent<FirebaseHelper>();
    }
    // Edits a copy of the current settings and saves it, so a test names only the fields it
    // changes and the others keep their values.
    void Settings(const std::function<void(sdk::ServiceSettings&)>& edit) {
        sdk::ServiceSettings s = sdk::Services::Settings();
        edit(s);
        sdk::Services::SaveSettings(s);
    }
    // Sets the defaults before the check, which reports remote configuration as faulted when they
    // are empty. The result of RunUntil is dropped, so a test has to assert the statuses it relies
    // on.
    void CheckStatus() {
        FirebaseHelper::defaultRemoteConfig = {
            {"cashByAds", 1000}, {"gameTimeScale", 1.0f}, {"startGameId", std::string()}};
        host = GameObject::Create("Host")->AddComponent<Host>();
        auto c = host->StartCoroutine(FirebaseHelper::DoCheckStatus(true, 2.5f));
        RunUntil([&] { return !c.IsRunning(); }, 15);
    }
    // Collects each answer instead of keeping the last one, so a second callback shows up as a
    // size of 2. The callback writes to the local vector by reference, which is why the routine is
    // run to its end here.
    std::vector<FirebaseStatus> Fetch() {
        std::vector<FirebaseStatus> got;
        float t0 = Time::unscaledTime;
        auto c = host->StartCoroutine(FirebaseHelper::DoFetchRemoteData([&, t0](FirebaseStatus s) {
            got.push_back(s);
            answeredAfter = Time::unscaledTime - t0;
        }));
        RunUntil([&] { return !c.IsRunning(); }, 15);
        Seconds(3);  // a late answer must change nothing
        return got;
    }
    // Must be set before Fetch(), which starts its routine on it.
    Behaviour* host = nullptr;
    // Seconds from the start of the fetch to its latest answer, or -1 before the first one.
    float answeredAfter = -1;
};

TEST_F(Firebase, FetchReportsExactlyOnceWithTheOutcome) {
    // The offline case keeps the result "success" to show that a missing connection decides the
    // outcome first.
    struct Case {
        std::string result;
        bool online;
        FirebaseStatus want;
    } cases[] = {{"success", true, FirebaseStatus::Success},    {"throttled", true, FirebaseStatus::TimeOut},
                 {"error", true, FirebaseStatus::UnkownError},  {"other", true, FirebaseStatus::UnAvailable},
                 {"pending", true, FirebaseStatus::Pending},    {"never", true, FirebaseStatus::TimeOut},
                 {"success", false, FirebaseStatus::NoInternet}};
    testing_support::LogCapture quiet;
    for (const Case& c : cases) {
        // Each case needs a new service, or a fetch cached or throttled by the previous one could
        // decide its result.
        sdk::Services::Stop();
        Settings([&](sdk::ServiceSettings& s) {
            s.remoteConfig.fetchResult = c.result;
            s.device.online = c.online;
        });
        CheckStatus();
        auto got = Fetch();
        // Stops the test here when there is no answer, since got[0] below would read past the end.
        ASSERT_EQ(got.size(), 1u) << c.result;
        EXPECT_EQ(got[0], c.want) << c.result;
    }
}

TEST_F(Firebase, LateAnswerAfterTheTimeOutIsNotActivated) {
    {
        // The remote 777 differs from the default 1000, so the final value tells which of the two
        // is in force.
        std::ofstream f(dataDir + "/remote_config.json");
        f << R"({"cashByAds": "777"})";
    }
    CheckStatus();
    // An answer after 4 s misses the 2.5 s time-out but falls within the further 3 s that Fetch()
    // keeps running, so a late activation would be seen by the checks below.
    Settings([](sdk::ServiceSettings& s) {
        s.remoteConfig.fetchLatency = 4.0;
        s.latencyJitter = 0;
    });
    auto got = Fetch();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], FirebaseStatus::TimeOut) << "answered after " << answeredAfter << " s";
    EXPECT_EQ(FirebaseHelper::RemoteStatus.load(), FirebaseStatus::TimeOut);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("cashByAds"), 1000) << "the default stays in force";
}

TEST_F(Firebase, TypedGettersAndAbsentKeys) {
    {
        std::ofstream f(dataDir + "/remote_config.json");
        // The values are JSON strings, so the getters do the parsing.
        f << R"({"a": "1.5", "b": "-1.5", "c": "1e3", "d": " 2", "e": "1,5", "n": "42"})";
    }
    CheckStatus();
    Fetch();
    EXPECT_FLOAT_EQ(FirebaseHelper::RemoteGetValueFloat("a"), 1.5f);
    // Only plain digits with a decimal point parse here: a sign, an exponent, a leading space or a
    // comma gives the same -9999 as an absent key.
    for (const char* k : {"b", "c", "d", "e", "absent"})
        EXPECT_EQ(FirebaseHelper::RemoteGetValueFloat(k), -9999.0f) << k;
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("n"), 42);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueInt("absent"), -9999);
    EXPECT_EQ(FirebaseHelper::RemoteGetValueString("absent"), "");
}

TEST_F(Firebase, EventsWaitForTheServiceAndDebugModeSilencesThem) {
    testing_support::LogCapture logs;
    // An event sent before the check is dropped, not queued: its name must still be missing from
    // the file at the end.
    FirebaseHelper::LogEvent("TooEarly");
    EXPECT_TRUE(logs.Contains("[Firebase] AnalyticStatus: Initialing TooEarly"));
    CheckStatus();
    // The parameter name is lowered, and its text goes through the same conversion as
    // StringValue(), giving video_reward.
    FirebaseHelper::LogEvent("Rewarded_Show", {{"Placement", std::string("VideoReward")}, {"Flag", true}});
    DebugMode::SetIsDebugMode(true);
    FirebaseHelper::LogEvent("hidden");
    FirebaseHelper::SetUser("Type", std::string("New"));  // properties are still set in debug mode
    DebugMode::SetIsDebugMode(false);
    Frames(2);
    sdk::Services::Stop();  // flushes the logs
    std::ifstream in(dataDir + "/analytics.jsonl");
    // Reads the file as one string, so npos means that the text is on no line at all.
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(all.find(R"("name":"rewarded_show")"), std::string::npos);
    EXPECT_NE(all.find(R"("placement")"), std::string::npos);
    EXPECT_NE(all.find("video_reward"), std::string::npos);
    EXPECT_EQ(all.find("hidden"), std::string::npos);
    // Searched in lower case, because a sent event would have been written that way.
    EXPECT_EQ(all.find("tooearly"), std::string::npos);
    // Unlike event names, a property name keeps its capitals.
    EXPECT_NE(all.find(R"("name":"Type")"), std::string::npos);
}

// The start-up's statuses against the service's modes: each wait that gets no answer costs one time-out, and a
// failed dependency check leaves analytics, remote configuration and messaging off.
TEST_F(Firebase, CheckStatusAgainstTheServiceModes) {
    using S = FirebaseStatus;
    // The inputs come first, then the four expected statuses, then the allowed duration. An
    // unanswered permission request, for example, costs at least 2.5 s, and the limit of 5 s
    // leaves room for the steps before it.
    struct Case {
        const char* dependency;
        const char* permission;
        bool defaults;
        S status, analytic, remote, message;
        float minSeconds, maxSeconds;
    } cases[] = {
        {"Available", "granted", true, S::Available, S::Initialized, S::Completed, S::Completed, 0, 2.5f},
        {"UnavailableMissing", "granted", true, S::Checking, S::Initialing, S::Initialing, S::Initialing, 2.5f, 2.6f},
        {"never", "granted", true, S::Checking, S::Initialing, S::Initialing, S::Initialing, 2.5f, 2.6f},
        {"Available", "denied", true, S::Available, S::Initialized, S::Completed, S::Faulted, 0, 2.5f},
        {"Available", "never", true, S::Available, S::Initialized, S::Completed, S::Initialing, 2.5f, 5.0f},
        {"Available", "granted", false, S::Available, S::Initialized, S::Faulted, S::Completed, 0, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dependency) + " / " + c.permission + (c.defaults ? "" : " / no defaults"));
        // Rebuilds the fixture by hand, so each case starts with new statics and its own data
        // folder. The calls stay balanced: the framework's SetUp() pairs with the first TearDown()
        // here, and its final TearDown() with the last SetUp().
        TearDown();
        SetUp();
        testing_support::LogCapture quiet;
        sdk::Services::Start();  // in this case's data folder
        Settings([&](sdk::ServiceSettings& s) {
            s.analytics.dependencyResult = c.dependency;
            s.messaging.permission = c.permission;
            s.latencyJitter = 0;
        });
        // CheckStatus() is not used here because it would fill in the defaults that one case has
        // to leave empty.
        if (c.defaults) FirebaseHelper::defaultRemoteConfig = {{"cashByAds", 1000}};
        host = GameObject::Create("Host")->AddComponent<Host>();
        const float t0 = Time::unscaledTime;
        auto routine = host->StartCoroutine(FirebaseHelper::DoCheckStatus(true, 2.5f));
        ASSERT_TRUE(RunUntil([&] { return !routine.IsRunning(); }, 15));
        const float took = Time::unscaledTime - t0;
        EXPECT_GE(took, c.minSeconds);
        EXPECT_LE(took, c.maxSeconds);
        EXPECT_EQ(FirebaseHelper::Status(), c.status);
        EXPECT_EQ(FirebaseHelper::AnalyticStatus.load(), c.analytic);
        EXPECT_EQ(FirebaseHelper::RemoteStatus.load(), c.remote);
        EXPECT_EQ(FirebaseHelper::MessageStatus.load(), c.message);
        if (!c.defaults) {
            EXPECT_TRUE(quiet.Contains("defaultRemoteConfig NULL or EMPTY"));
            // Missing defaults delay the fetch but do not fail it: it still succeeds once that
            // wait is over.
            auto got = Fetch();
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0], S::Success);
            EXPECT_GE(answeredAfter, 2.5f) << "the fetch waits its first time-out for the defaults";
        }
    }
}

// Without the helper the routines end at once: the check logs, the fetch answers Faulted exactly once.
TEST_F(Firebase, WithoutTheHelperTheFetchAnswersFaultedOnce) {
    // Removed immediately, so the helper is already gone when the routine starts below.
    Object::DestroyImmediate(GameObject::Find("Services"));
    host = GameObject::Create("Host")->AddComponent<Host>();
    testing_support::LogCapture log;
    auto check = host->StartCoroutine(FirebaseHelper::DoCheckStatus(true, 2.5f));
    // No frame runs in between, so the routine must have ended inside StartCoroutine itself.
    EXPECT_FALSE(check.IsRunning());
    EXPECT_TRUE(log.Contains("[Firebase] NULL"));
    auto got = Fetch();
    EXPECT_EQ(got, std::vector<FirebaseStatus>{FirebaseStatus::Faulted});
    EXPECT_LT(answeredAfter, 0.1f);
}

}  // namespace
