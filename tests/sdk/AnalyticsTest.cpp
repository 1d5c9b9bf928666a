// The analytics service's stand-in: dependency check, events and user properties, remote configuration and
// messaging, with the thread each answer arrives on.
#include "SdkFixture.h"
#include "sdk/Analytics.h"
#include "sdk/Messaging.h"
#include "sdk/RemoteConfig.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// Takes the analytics, remote configuration and messaging services through their answers on the
// fixture's clock and reads back the files they write. A test first changes the settings, then
// calls StartServices, then BringUp, because events sent before the dependency check has answered
// are dropped and remote configuration does not exist until the check reports Available. Tests
// that loop over cases call TearDown and SetUp themselves, which gives each case fresh settings
// and an empty recorder. Recorded events carry the thread they arrived on as a suffix.
class AnalyticsTest : public SdkTest {
protected:
    // Runs the dependency check to its answer.
    void BringUp() {
        Services::App().CheckAndFixDependenciesAsync();
        Seconds(1);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(Services::App().IsAvailable());
    }
    std::vector<nlohmann::json> Received() { return Lines("analytics.jsonl"); }
};

TEST_F(AnalyticsTest, DependencyCheckAnswersOnTheWorker) {
    struct Case {
        std::string result;
        bool answers;
    };
    for (const Case& c : std::vector<Case>{{"Available", true},
                                           {"UnavailableMissing", true},
                                           {"UnavailableUpdating", true},
                                           {"UnavailableOther", true},
                                           {"never", false}}) {
        SCOPED_TRACE(c.result);
        TearDown();
        SetUp();
        settings.analytics.dependencyResult = c.result;
        StartServices();
        auto task = Services::App().CheckAndFixDependenciesAsync();
        task.ContinueWith([this](Task<DependencyStatus> t) { rec.Add(std::string("Check:") + ToString(t.Result())); });
        // The answer is due at 0.4 s, so the task must still be open at 0.3 s.
        Seconds(0.3f);
        EXPECT_FALSE(task.IsCompleted());
        // Long enough to tell a check that never answers from one that is merely slow.
        Seconds(30);
        if (c.answers) {
            EXPECT_EQ(rec.Events(), std::vector<std::string>{"Check:" + c.result + "@worker"});
            EXPECT_NEAR(rec.TimeOf("Check"), 0.4, 0.02);
        } else {
            EXPECT_TRUE(rec.Events().empty());
            EXPECT_FALSE(task.IsCompleted());
        }
        // An answer alone is not enough: the three Unavailable results complete the task but leave
        // the app unavailable and remote configuration absent.
        EXPECT_EQ(Services::App().IsAvailable(), c.result == "Available");
        EXPECT_EQ(Services::RemoteConfig().Exists(), c.result == "Available");
    }
}

TEST_F(AnalyticsTest, EventsAreReceivedExactlyAsSent) {
    StartServices();
    BringUp();
    Services::Analytics().SetAnalyticsCollectionEnabled(true);
    // The parameters are an ordered list rather than a map, which is what lets the name placement
    // occur twice and the checks below go by index.
    Services::Analytics().LogEvent("ad_success", {{"in_session", int64_t{3}},
                                                  {"ratio", 1.5},
                                                  {"whole", 2.0},
                                                  {"placement", "Reborn_Video"},
                                                  {"placement", "twice"}});
    Services::Analytics().LogEvent("session_start");
    Services::Analytics().SetUserProperty("ad_total", "12");
    Frames(1);
    const auto got = Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0]["type"], "event");
    EXPECT_EQ(got[0]["name"], "ad_success");
    const auto& p = got[0]["params"];
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0], (nlohmann::json{{"name", "in_session"}, {"type", "int64"}, {"value", 3}}));
    EXPECT_EQ(p[1], (nlohmann::json{{"name", "ratio"}, {"type", "double"}, {"value", 1.5}}));
    // The whole number 2.0 must keep its double type and not be turned into an int64.
    EXPECT_EQ(p[2]["type"], "double");
    EXPECT_EQ(p[3], (nlohmann::json{{"name", "placement"}, {"type", "string"}, {"value", "Reborn_Video"}}));
    EXPECT_EQ(p[4]["value"], "twice");  // duplicates arrive as they were sent
    // An event without parameters still carries the field, as an empty array.
    EXPECT_EQ(got[1]["params"], nlohmann::json::array());
    // The time stamp is copied from the record itself, so the comparison pins every other field
    // and rules out extra ones without fixing the clock.
    EXPECT_EQ(got[2],
              (nlohmann::json{{"type", "user_property"}, {"name", "ad_total"}, {"value", "12"}, {"t", got[2]["t"]}}));
}

TEST_F(AnalyticsTest, NothingIsReceivedBeforeTheCheckOrWithCollectionOff) {
    StartServices();
    // Calls made before the check are lost, not queued: neither of these two turns up after
    // BringUp.
    Services::Analytics().LogEvent("early");
    Services::Analytics().SetUserProperty("Type", "New");
    BringUp();
    Services::Analytics().SetAnalyticsCollectionEnabled(false);
    Services::Analytics().LogEvent("muted");
    Services::Analytics().SetAnalyticsCollectionEnabled(true);
    Services::Analytics().LogEvent("kept");
    Frames(1);
    const auto got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["name"], "kept");
    const auto events = Logged("analytics", "event");
    // The three are the early event, the early user property and the muted event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "Dropped"), 3);
}

TEST_F(AnalyticsTest, NamesTheServiceRejects) {
    StartServices();
    BringUp();
    // The last of these names has 42 characters, two over the limit; the accepted name below has
    // exactly 40, so the two together pin the boundary.
    for (const char* bad : {"", "1st", "has space", "firebase_x", "a_name_that_is_far_longer_than_forty_chars"})
        Services::Analytics().LogEvent(bad);
    Services::Analytics().LogEvent("exactly_forty_characters_long_name_abcde");
    Frames(1);
    const auto got = Received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]["name"], "exactly_forty_characters_long_name_abcde");
    const auto events = Logged("analytics", "event");
    // One rejection for each bad name, logged under a different word than the events dropped while
    // collection is off.
    EXPECT_EQ(std::count(events.begin(), events.end(), "EventRejected"), 5);
}

TEST_F(AnalyticsTest, UserIdIsNeverWritten) {
    StartServices();
    BringUp();
    Services::Analytics().SetUserId("user-1234-abcd");
    // The same id sent as an ordinary user property must be held back as well.
    Services::Analytics().SetUserProperty("user_id", "user-1234-abcd");
    Frames(1);
    for (const char* file : {"analytics.jsonl", "services.log"})
        EXPECT_EQ(ReadFile(file).find("user-1234-abcd"), std::string::npos) << file;
    // The record is still written, with the word set where the id would have been.
    EXPECT_EQ(Received()[0]["value"], "set");
}

// ---- remote configuration ----

class RemoteConfigTest : public AnalyticsTest {
protected:
    RemoteConfigService& Remote() { return Services::RemoteConfig(); }
    // Fetch with the given cache expiry; records where the continuations ran.
    Task<Unit> Fetch(double hours) {
        // The continuation is a plain one, not forced onto the main thread, so the recorded suffix
        // shows where the fetch itself completes.
        auto t = Remote().FetchAsync(engine::TimeSpan::FromHours(hours));
        t.ContinueWith([this](Task<Unit>) { rec.Add("Fetched"); });
        return t;
    }
};

TEST_F(RemoteConfigTest, FetchScenarios) {
    struct Case {
        const char* result;
        bool online;
        bool completes;
        bool faulted;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    // Completing and succeeding are separate things here: pending completes without a fault yet
    // leaves the status Pending, and other faults although its reason stays Invalid. The last row
    // shows that being offline fails a fetch even when the configured result is success. The
    // status and reason in the never row are not compared, because the loop moves on before
    // reading them.
    const std::vector<Case> cases = {
        {"success", true, true, false, LastFetchStatus::Success, FetchFailureReason::Invalid},
        {"throttled", true, true, true, LastFetchStatus::Failure, FetchFailureReason::Throttled},
        {"error", true, true, true, LastFetchStatus::Failure, FetchFailureReason::Error},
        {"other", true, true, true, LastFetchStatus::Failure, FetchFailureReason::Invalid},
        {"pending", true, true, false, LastFetchStatus::Pending, FetchFailureReason::Invalid},
        {"never", true, false, false, LastFetchStatus::Success, FetchFailureReason::Invalid},
        {"success", false, true, true, LastFetchStatus::Failure, FetchFailureReason::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.result) + (c.online ? "" : " offline"));
        TearDown();
        SetUp();
        // Settings have to be in place before StartServices, hence the manual restart of the
        // fixture above.
        settings.remoteConfig.fetchResult = c.result;
        settings.device.online = c.online;
        StartServices();
        WriteFile("remote_config.json", R"({"gameTimeScale": "1.25"})");
        BringUp();
        auto task = Fetch(12);
        Seconds(0.7f);
        EXPECT_FALSE(task.IsCompleted());  // 0.8 s of latency
        Seconds(10);
        EXPECT_EQ(task.IsCompleted(), c.completes);
        if (!c.completes) {
            EXPECT_TRUE(rec.Events().empty());
            continue;
        }
        EXPECT_EQ(rec.Events(), std::vector<std::string>{"Fetched@main"});
        EXPECT_EQ(task.IsFaulted(), c.faulted);
        const ConfigInfo info = Remote().Info();
        EXPECT_EQ(info.lastFetchStatus, c.status);
        EXPECT_EQ(info.lastFetchFailureReason, c.reason);
        if (c.reason == FetchFailureReason::Throttled) {
            // The end must lie more than 59 minutes ahead, so a short back-off would fail here.
            EXPECT_GT(info.throttledEndTime, engine::DateTime::UtcNow().AddMinutes(59));
        }
        // Only a good fetch has anything to activate.
        auto activated = Remote().ActivateAsync();
        Seconds(0.2f);
        // Activation answers true only when it has newly fetched values to put in force; after a
        // failed or pending fetch it completes with false.
        EXPECT_EQ(activated.Result(), c.status == LastFetchStatus::Success);
        EXPECT_EQ(Remote().GetValue("gameTimeScale").StringValue(), c.status == LastFetchStatus::Success ? "1.25" : "");
    }
}

TEST_F(RemoteConfigTest, ContinueOnMainThreadAfterAWorkerAnswer) {
    StartServices();
    auto check = Services::App().CheckAndFixDependenciesAsync();
    // Registered first but expected last: the worker runs its continuation at once, while this one
    // waits until the main thread gets to it.
    check.ContinueWithOnMainThread([this](Task<DependencyStatus>) { rec.Add("Main"); });
    check.ContinueWith([this](Task<DependencyStatus>) { rec.Add("Worker"); });
    Seconds(1);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"Worker@worker", "Main@main"}));
}

TEST_F(RemoteConfigTest, CacheExpiryDecidesWhetherTheServerIsAsked) {
    StartServices();
    WriteFile("remote_config.json", R"({"cashByAds": "100"})");
    BringUp();
    Fetch(12);
    Seconds(1);
    Remote().ActivateAsync();
    Seconds(0.2f);
    EXPECT_EQ(Remote().GetValue("cashByAds").LongValue(), 100);

    // Changes the server's value, so a fetch that really asked the server would show up as 250.
    WriteFile("remote_config.json", R"({"cashByAds": "250"})");
    Fetch(12);  // younger than 12 hours: the cached values stand
    Seconds(1);
    auto unchanged = Remote().ActivateAsync();
    Seconds(0.2f);
    // False means that nothing new was waiting, which confirms that the second fetch was answered
    // from the cache.
    EXPECT_FALSE(unchanged.Result());
    EXPECT_EQ(Remote().GetValue("cashByAds").LongValue(), 100);

    Fetch(0);  // debug mode: always the server
    Seconds(1);
    Remote().ActivateAsync();
    Seconds(0.2f);
    EXPECT_EQ(Remote().GetValue("cashByAds").LongValue(), 250);
}

TEST_F(RemoteConfigTest, TooManyFetchesAreThrottled) {
    settings.remoteConfig.throttleFetches = 2;
    settings.remoteConfig.throttleSeconds = 60;
    StartServices();
    BringUp();
    // With a limit of two, the first two fetches go through and the third is refused. The expiry
    // of 0 keeps the cache from answering in their place.
    for (int i = 0; i < 3; ++i) {
        Fetch(0);
        Seconds(1);
    }
    EXPECT_EQ(Remote().Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    Seconds(30);
    // The loop took 3 s and the wait 30 s, so this fetch starts about 33 s after the first one,
    // and a 60 s window counted from any of the three is still open.
    Fetch(0);
    Seconds(1);
    EXPECT_EQ(Remote().Info().lastFetchFailureReason, FetchFailureReason::Throttled);  // still inside the 60 s
}

TEST_F(RemoteConfigTest, DamagedServerFileFailsTheFetch) {
    StartServices();
    BringUp();
    // The JSON stops in the middle of an object, so the file is there but cannot be parsed.
    WriteFile("remote_config.json", "{\"a\": ");
    // The capture must exist before the fetch starts, or the message would be missed.
    testing_support::LogCapture log;
    auto t = Fetch(0);
    Seconds(1);
    EXPECT_TRUE(t.IsFaulted());
    EXPECT_EQ(Remote().Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(log.Count("[Services] remote_config.json is damaged"), 1);
}

TEST_F(RemoteConfigTest, TypedValuesAndSources) {
    StartServices();
    WriteFile("remote_config.json",
              R"({"startGameId": "tug", "gameTimeScale": "1.5", "big": "8589934593", "flag": "TRUE"})");
    BringUp();
    auto defaults = Remote().SetDefaultsAsync(
        {{"startGameId", std::string("redlight")}, {"cashByAds", int64_t{100}}, {"priceUpgradeRoomScale", 1.25}});
    defaults.ContinueWith([this](Task<Unit>) { rec.Add("Defaults"); });
    Seconds(0.2f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Defaults@main"});
    // The server file already holds tug, but nothing has been fetched or activated yet, so the
    // default is what counts.
    EXPECT_EQ(Remote().GetValue("startGameId").StringValue(), "redlight");
    EXPECT_EQ(Remote().GetValue("startGameId").source, ValueSource::DefaultValue);
    // A default given as a double can be read back as text.
    EXPECT_EQ(Remote().GetValue("priceUpgradeRoomScale").StringValue(), "1.25");

    Fetch(12);
    Seconds(1);
    Remote().ActivateAsync();
    Seconds(0.2f);
    EXPECT_EQ(Remote().GetValue("startGameId").StringValue(), "tug");
    EXPECT_EQ(Remote().GetValue("startGameId").source, ValueSource::RemoteValue);
    EXPECT_EQ(Remote().GetValue("cashByAds").LongValue(), 100);  // no server value: the default stays
    EXPECT_DOUBLE_EQ(Remote().GetValue("gameTimeScale").DoubleValue(), 1.5);
    // The number is 2^33 + 1: cut to 32 bits it would become 1, and passed through a float it
    // would lose the final 1.
    EXPECT_EQ(Remote().GetValue("big").LongValue(), 8589934593);
    // The server sends TRUE in capitals, so the reading of booleans must not depend on lower case.
    EXPECT_TRUE(Remote().GetValue("flag").BooleanValue());
    // Text that is not a number, here tug, reads as 0 instead of throwing.
    EXPECT_EQ(Remote().GetValue("startGameId").LongValue(), 0);
    EXPECT_EQ(Remote().GetValue("absent").source, ValueSource::StaticValue);
    EXPECT_EQ(Remote().GetValue("absent").StringValue(), "");
    // The keys are the sorted union of defaults and server values: startGameId is in both but
    // listed once, and asking for absent above has not added it.
    EXPECT_EQ(Remote().Keys(), (std::vector<std::string>{"big", "cashByAds", "flag", "gameTimeScale",
                                                         "priceUpgradeRoomScale", "startGameId"}));
}

// ---- messaging ----

TEST_F(AnalyticsTest, MessagingPermissionTokenAndMessages) {
    struct Case {
        const char* permission;
        std::vector<std::string> expected;
    };
    // The permission answer changes only its own event: the token and the message arrive even when
    // it is denied or never comes.
    for (const Case& c : std::vector<Case>{
             {"granted", {"Permission:granted@worker", "Token@main", "Message:Hello:coin=200@main"}},
             {"denied", {"Permission:denied@worker", "Token@main", "Message:Hello:coin=200@main"}},
             {"never", {"Token@main", "Message:Hello:coin=200@main"}},
         }) {
        SCOPED_TRACE(c.permission);
        TearDown();
        SetUp();
        settings.messaging.permission = c.permission;
        settings.messaging.token = "token-abcdef-0123";
        settings.messaging.messages.push_back({2.0, "sender", "Hello", "Body", "", "default", {{"coin", "200"}}});
        StartServices();
        BringUp();
        auto& m = Services::Messaging();
        std::string token;
        m.onTokenReceived += [this, &token](std::string t) {
            token = t;
            rec.Add("Token");
        };
        // The handler reads the notification without a check, which holds because the one message
        // queued above has a title.
        m.onMessageReceived +=
            [this](CloudMessage msg) { rec.Add("Message:" + msg.notification->title + ":coin=" + msg.data["coin"]); };
        auto permission = m.RequestPermissionAsync();
        // A refusal arrives as a faulted task, not as a result value, since Unit carries none.
        permission.ContinueWith(
            [this](Task<Unit> t) { rec.Add(std::string("Permission:") + (t.IsFaulted() ? "denied" : "granted")); });
        Seconds(5);
        EXPECT_EQ(rec.Events(), c.expected);
        EXPECT_EQ(token, "token-abcdef-0123");
        // The handler gets the full token, but the service's log must not contain it.
        EXPECT_EQ(ReadFile("services.log").find("token-abcdef-0123"), std::string::npos);
    }
}

}  // namespace
