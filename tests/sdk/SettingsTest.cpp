// services.json: defaults, round trip, damaged files, reloading, and the logs it feeds.
#include "SdkFixture.h"
#include "engine/platform/DeviceInfo.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// The tests compare whole settings objects, so a field that the JSON code drops is noticed only
// when it is set here to something other than its default. A new setting needs a line here to be
// covered.
ServiceSettings Unusual() {
    ServiceSettings s;
    s.seed = 99;
    s.latencyJitter = 0.5;
    s.networkA.initLatency = 3.25;
    s.networkA.rewarded.fillRate = 0.25;
    s.networkA.rewarded.earlyClose = 4;
    s.networkA.banner.failCount = 2;
    s.networkB.initFails = true;
    s.networkB.interstitial.neverAnswerLoad = true;
    s.networkB.rewarded.rewardAfterClose = true;
    // Larger than 32 bits can hold (4294967295), so a narrowing on the way through JSON would
    // change it.
    s.appOpen.paidValueMicros = 123456789012;
    s.appOpen.ad.showFails = true;
    s.analytics.dependencyResult = "UnavailableMissing";
    s.remoteConfig.fetchResult = "throttled";
    s.remoteConfig.throttleFetches = 9;
    s.messaging.permission = "denied";
    s.messaging.messages.push_back({2.5, "sender", "Hi", "Body", "https://example.org", "default", {{"coin", "200"}}});
    s.attribution.started = true;
    // The last value is itself JSON text, so its quotes must survive being escaped inside a JSON
    // string.
    s.notifications.launchIntent = LaunchIntentSettings{7, "default", "Title", "Text", "{\"coin\": 1}"};
    s.notifications.desktop = false;
    s.device.online = false;
    s.device.networkType = "carrier";
    s.device.platform = "iphone";
    s.device.operatingSystem = "iOS 15.0.0";
    s.device.memoryMB = 2048;
    s.keys.networkBSdkKey = "another-key";
    return s;
}

TEST(ServiceSettingsJson, RoundTripsEveryField) {
    const ServiceSettings s = Unusual();
    ServiceSettings back;
    std::vector<std::string> errors;
    ASSERT_TRUE(ServiceSettings::FromJson(s.ToJson(), back, &errors));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(back == s);
    // Guards the check above: an equality that accepts anything would pass there and fail here.
    EXPECT_FALSE(back == ServiceSettings());
}

TEST(ServiceSettingsJson, PartialFileKeepsTheOtherDefaults) {
    ServiceSettings s;
    std::vector<std::string> errors;
    // One nested key is given, as a whole number for a fractional field. Its siblings and the
    // absent sections must keep what the object already held, without an error for being missing.
    ASSERT_TRUE(ServiceSettings::FromJson(R"({"network_b": {"rewarded": {"fill_rate": 0}}})", s, &errors));
    ServiceSettings expected;
    expected.networkB.rewarded.fillRate = 0;
    EXPECT_TRUE(s == expected);
    EXPECT_TRUE(errors.empty());
}

class SettingsFileTest : public SdkTest {};

TEST_F(SettingsFileTest, MissingFileIsCreatedWithTheDefaults) {
    // Started directly, because StartServices() would write the file first.
    Services::Start();
    ServiceSettings onDisk;
    ASSERT_TRUE(ServiceSettings::FromJson(ReadFile("services.json"), onDisk));
    EXPECT_TRUE(onDisk == ServiceSettings());
    EXPECT_TRUE(Services::Settings() == ServiceSettings());
    EXPECT_EQ(ReadFile("remote_config.json"), "{}\n");
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::LinuxPlayer);  // the engine's own
}

TEST_F(SettingsFileTest, SavedSettingsSurviveARestart) {
    Services::Start();
    EXPECT_TRUE(Services::SaveSettings(Unusual()));
    // Saving applies the device section at once, without a restart; Stop() below gives the engine
    // its own platform back.
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::IPhonePlayer);
    Services::Stop();
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::LinuxPlayer);
    // StartServices() would overwrite the saved file with the fixture's settings, so the second
    // start is direct too.
    Services::Start();
    EXPECT_TRUE(Services::Settings() == Unusual());
    EXPECT_FALSE(engine::DeviceInfo::InternetReachable());
}

TEST_F(SettingsFileTest, DamagedFileIsReportedAndTheDefaultsAreUsed) {
    // In turn: an object cut off midway, valid JSON whose root is an array, an empty file, and
    // bytes that are not JSON.
    for (const char* text : {"{ \"device\": { \"online\": false ", "[1, 2]", "", "\x01\x02garbage"}) {
        SCOPED_TRACE(text);
        // Each text gets a fresh engine and folder. The framework's own SetUp and TearDown enclose
        // the loop, so the calls stay paired.
        TearDown();
        SetUp();
        WriteFile("services.json", text);
        testing_support::LogCapture log;
        Services::Start();
        EXPECT_EQ(log.Count("[Services] services.json is damaged"), 1);
        EXPECT_TRUE(Services::Settings() == ServiceSettings());
        // The cut-off text already says online is false; true here shows that nothing read before
        // the damage is applied.
        EXPECT_EQ(engine::DeviceInfo::ReachabilityOverride(), std::optional<bool>(true));
        EXPECT_EQ(ReadFile("services.json"), text);  // left for its author to mend
    }
}

TEST_F(SettingsFileTest, AWrongValueKeepsItsDefaultAndTheRestApplies) {
    WriteFile("services.json", R"({"network_a": {"rewarded": {"fill_rate": "high"}}, "device": {"online": false}})");
    testing_support::LogCapture log;
    Services::Start();
    // The message gives the dotted path of the bad value, while the device section after it still
    // takes effect.
    EXPECT_EQ(log.Count("[Services] services.json: network_a.rewarded.fill_rate: expected a number"), 1);
    EXPECT_EQ(Services::Settings().networkA.rewarded.fillRate, 1.0);
    EXPECT_FALSE(Services::Settings().device.online);
    EXPECT_EQ(engine::DeviceInfo::ReachabilityOverride(), std::optional<bool>(false));
}

TEST_F(SettingsFileTest, ChangesAreReloadedAtMostOnceASecond) {
    StartServices();
    Frames(1);
    settings.device.online = false;
    WriteFile("services.json", settings.ToJson());
    // 0.5 s falls inside the one-second interval; the further 0.6 s makes 1.1 s and passes it.
    Seconds(0.5f);
    EXPECT_TRUE(Services::Settings().device.online);  // not looked at yet
    Seconds(0.6f);
    EXPECT_FALSE(Services::Settings().device.online);
    EXPECT_FALSE(engine::DeviceInfo::InternetReachable());
    const auto events = Logged("services", "event");
    EXPECT_EQ(std::count(events.begin(), events.end(), "SettingsReloaded"), 1);

    // A file damaged later is reported once, and the defaults take over.
    testing_support::LogCapture log;
    WriteFile("services.json", "{oops");
    // Long enough for repeated checks, so a count of 1 shows that the same damaged text is not
    // reported again.
    Seconds(3);
    EXPECT_EQ(log.Count("services.json is damaged"), 1);
    // The last good file had online false, so true means the defaults replaced it rather than the
    // previous settings staying.
    EXPECT_TRUE(Services::Settings().device.online);
}

TEST_F(SettingsFileTest, LogLinesAreBufferedUntilTheEndOfTheFrame) {
    StartServices();
    Frames(1);
    // Empties the buffer of start-up lines, so the size taken next is a steady baseline.
    Services::Flush();
    const size_t before = ReadFile("services.log").size();
    Services::Analytics().SetAnalyticsCollectionEnabled(true);
    // Read with ReadFile(), since Lines() flushes first and would hide the buffering.
    EXPECT_EQ(ReadFile("services.log").size(), before);
    Frames(1);
    const auto lines = Lines("services.log");
    ASSERT_FALSE(lines.empty());
    const auto& last = lines.back();
    EXPECT_EQ(last["service"], "analytics");
    EXPECT_EQ(last["kind"], "call");
    EXPECT_EQ(last["name"], "SetAnalyticsCollectionEnabled");
    EXPECT_EQ(last["thread"], "main");
    EXPECT_EQ(last["args"]["enabled"], true);
    EXPECT_TRUE(last["t"].is_number());
}

TEST_F(SettingsFileTest, StopFlushesWhatIsLeft) {
    StartServices();
    Services::Analytics().SetAnalyticsCollectionEnabled(false);
    // No frame runs after the call, so its line is still buffered when the services stop.
    Services::Stop();
    const auto calls = Logged("analytics", "call");
    EXPECT_EQ(calls, std::vector<std::string>{"SetAnalyticsCollectionEnabled"});
}

}  // namespace

namespace {

// A real binding would look like this to the game: it only sees the interface.
class FakeAttribution final : public sdk::AttributionService {
public:
    void InitSDK(const std::string&, const std::string&) override {}
    void StartSDK() override {}
    bool IsStarted() override { return true; }
    void SetIsDebug(bool) override {}
    // Keeps the names in call order and drops the parameters.
    void SendEvent(const std::string& name, const std::map<std::string, std::string>&) override {
        sent.push_back(name);
    }
    std::string GetAttributionId() override { return "fake"; }
    std::vector<std::string> sent;
};

class UseTest : public SdkTest {};

TEST_F(UseTest, AnotherImplementationTakesTheStandInsPlaceUntilStop) {
    // The test holds its own reference, so it can read what was sent through the service.
    auto fake = std::make_shared<FakeAttribution>();
    Services::Use(fake);  // before the start: kept by it
    StartServices();
    Services::Attribution().SendEvent("session", {});
    EXPECT_EQ(Services::Attribution().GetAttributionId(), "fake");
    EXPECT_EQ(fake->sent, std::vector<std::string>{"session"});
    Services::Stop();
    StartServices();
    // Stop() ended the replacement: the second start, without another Use(), answers with a
    // different id.
    EXPECT_NE(Services::Attribution().GetAttributionId(), "fake");
}

}  // namespace
