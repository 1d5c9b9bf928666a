// Attribution, local notifications and device information.
#include "SdkFixture.h"
#include "engine/core/Engine.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/render/SystemInfo.h"
#include "sdk/Attribution.h"
#include "sdk/DesktopNotifier.h"
#include "sdk/Device.h"
#include "sdk/LocalNotifications.h"

using namespace sdk;
using sdk_testing::SdkTest;

namespace {

// ---- attribution ----

class AttributionTest : public SdkTest {
protected:
    // Rebuilds the sent events from services.log as "name={json}", in log order. It reads
    // "EventSent" entries and not the SendEvent calls, so an event that is still waiting for the
    // start does not appear.
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        for (auto& j : Lines("services.log"))
            if (j["service"] == "attribution" && j["name"] == "EventSent")
                out.push_back(j["args"]["name"].get<std::string>() + "=" + j["args"]["values"].dump());
        return out;
    }
};

TEST_F(AttributionTest, EventsWaitForTheStartUnlessStarted) {
    // Runs both modes in one test. With started = false the event is held, giving 0 entries and
    // then 1 after StartSDK; with started = true it is sent at once, and the later StartSDK must
    // not send it a second time.
    for (bool started : {false, true}) {
        SCOPED_TRACE(started);
        TearDown();
        SetUp();
        settings.attribution.started = started;
        StartServices();
        auto& a = Services::Attribution();
        a.InitSDK("dev-key-secret-1", "app-id");
        a.SendEvent("af_ad__videorewardsuccess", {{"af_type", "reborn"}});
        Frames(1);
        EXPECT_EQ(Sent().size(), started ? 1u : 0u);
        a.StartSDK();
        Frames(1);
        EXPECT_EQ(Sent(), std::vector<std::string>{R"(af_ad__videorewardsuccess={"af_type":"reborn"})"});
        EXPECT_TRUE(a.IsStarted());
        EXPECT_EQ(ReadFile("services.log").find("dev-key-secret-1"), std::string::npos);
    }
}

TEST_F(AttributionTest, IdComesFromTheSettingsOrIsMadeUpAndNeverLogged) {
    settings.attribution.attributionId = "1700000000000-1234567890";
    StartServices();
    EXPECT_EQ(Services::Attribution().GetAttributionId(), "1700000000000-1234567890");
    Services::Stop();
    // Settings can change between Stop and StartServices without a new SetUp. With the id cleared
    // the service makes one up, and asking again must return the same one.
    settings.attribution.attributionId.clear();
    StartServices();
    const std::string made = Services::Attribution().GetAttributionId();
    EXPECT_FALSE(made.empty());
    EXPECT_EQ(Services::Attribution().GetAttributionId(), made);
    // Sends the id as an event value, the one way the test could get it into the log; the entry
    // must show "<redacted>" in its place.
    Services::Attribution().SendEvent("id_check", {{"id", made}});
    Services::Attribution().StartSDK();
    Frames(1);
    EXPECT_EQ(ReadFile("services.log").find(made), std::string::npos);
    EXPECT_NE(ReadFile("services.log").find("<redacted>"), std::string::npos);
}

// ---- notifications ----

class NotificationsTest : public SdkTest {
protected:
    LocalNotifications& N() { return Services::Notifications(); }
    // The base SetUp runs first, then the engine clock is set to a chosen local time, so fire
    // times do not depend on the day the test runs.
    void SetUp() override {
        SdkTest::SetUp();
        engine::Clock::SetOverrideForTests(engine::DateTime(2026, 12, 27, 20, 0, 0, 0, engine::DateTimeKind::Local));
    }
    // Undoes things in reverse. The hook and the clock are global and would carry over into later
    // tests, and the hook may refer to a local variable of the test that has just ended, so it
    // goes first.
    void TearDown() override {
        desktop::SetHookForTests(nullptr);
        engine::Clock::ResetForTests();
        SdkTest::TearDown();
    }
    // Has to run before a notification is sent to "default", because SendNotification refuses an
    // unknown channel with -1.
    void Channel() {
        NotificationChannel c;
        c.id = "default";
        c.name = "Default Channel";
        c.vibrationPattern = {100, 200, 300, 400, 500};
        N().RegisterChannel(c);
    }
    // The fire time counts from the engine clock's current time, so a negative number of seconds
    // lies in the past. The text is built from the title, which the desktop notifier test relies
    // on.
    Notification In(double seconds, const std::string& title) {
        Notification n;
        n.title = title;
        n.text = "text of " + title;
        n.fireTime = engine::DateTime::Now().AddSeconds(seconds);
        return n;
    }
};

TEST_F(NotificationsTest, FiresOnTheEngineClockWhilePaused) {
    StartServices();
    Channel();
    N().onNotificationReceived += [this](NotificationIntent i) { rec.Add("Fired:" + i.notification.title); };
    // The notification has to fire at 30 s even though the application is paused; the waits to
    // 29.9 s and 30.1 s bracket that moment.
    engine::Engine::SetApplicationPause(true);
    Notification n = In(30, "Come back");
    n.intentData = "{\"coin\": 200}";
    const int id = N().SendNotification(n, "default");
    // A refused notification has the id -1, and the status checks below would mean nothing for it,
    // so the test stops here.
    ASSERT_GE(id, 0);
    EXPECT_EQ(N().CheckScheduledNotificationStatus(id), NotificationStatus::Scheduled);
    Seconds(29.9f);
    EXPECT_TRUE(rec.Events().empty());
    Seconds(0.2f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Fired:Come back@main"});
    EXPECT_EQ(N().CheckScheduledNotificationStatus(id), NotificationStatus::Delivered);
    // Also forgets notifications that were already delivered: the status goes from Delivered to
    // Unknown.
    N().CancelAllNotifications();
    EXPECT_EQ(N().CheckScheduledNotificationStatus(id), NotificationStatus::Unknown);
    engine::Engine::SetApplicationPause(false);
}

TEST_F(NotificationsTest, CancelOneOrAll) {
    StartServices();
    Channel();
    N().onNotificationReceived += [this](NotificationIntent i) { rec.Add(i.notification.title); };
    const int a = N().SendNotification(In(10, "a"), "default");
    N().SendNotification(In(20, "b"), "default");
    // Only the notification with this id is dropped; "b", due at 20 s, still fires within the 25 s
    // wait.
    N().CancelScheduledNotification(a);
    Seconds(25);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"b@main"});
    N().SendNotification(In(10, "c"), "default");
    N().SendNotification(In(20, "d"), "default");
    N().CancelAllScheduledNotifications();
    Seconds(25);
    // Still only "b": both "c" and "d" would have been due within the wait.
    EXPECT_EQ(rec.Events().size(), 1u);
}

TEST_F(NotificationsTest, PastFireTimeFiresAtOnceAndUnknownChannelIsRefused) {
    StartServices();
    Channel();
    N().onNotificationReceived += [this](NotificationIntent i) { rec.Add(i.notification.title); };
    EXPECT_EQ(N().SendNotification(In(10, "x"), "no-such-channel"), -1);
    // Due a minute ago, so it fires within two frames and is not dropped as missed.
    N().SendNotification(In(-60, "late"), "default");
    Frames(2);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"late@main"});
}

TEST_F(NotificationsTest, LaunchIntentComesFromTheSettings) {
    StartServices();
    EXPECT_FALSE(N().GetLastNotificationIntent().has_value());
    Services::Stop();
    settings.notifications.launchIntent = LaunchIntentSettings{42, "default", "Daily", "Claim it", "{\"coin\": 5}"};
    StartServices();
    auto intent = N().GetLastNotificationIntent();
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(intent.has_value());
    EXPECT_EQ(intent->id, 42);
    EXPECT_EQ(intent->notification.title, "Daily");
    EXPECT_EQ(intent->notification.intentData.value_or(""), "{\"coin\": 5}");
}

TEST_F(NotificationsTest, DesktopNotifierGetsAnArgumentVector) {
    std::vector<std::string> argv;
    // Receives the command in place of a real desktop notification and reports success by
    // returning true. It writes to the local argv, so the waiting has to happen inside this test.
    desktop::SetHookForTests([&argv](const std::vector<std::string>& a) {
        argv = a;
        return true;
    });
    StartServices();
    Channel();
    N().SendNotification(In(1, "-rf; $(reboot)"), "default");
    Seconds(1.5f);
    // Title and text are separate arguments, so characters such as "$(" stay plain text, and "--"
    // ends the options, so a title that starts with "-" is not read as one.
    EXPECT_EQ(argv, (std::vector<std::string>{"notify-send", "--app-name=elimination", "--", "-rf; $(reboot)",
                                              "text of -rf; $(reboot)"}));
    // Index 3 is the title. The newline and the control character are removed, which turns the
    // input into "ab".
    EXPECT_EQ(desktop::Arguments("a\nb\x01", "c")[3], "ab");
}

// ---- device ----

class DeviceTest : public SdkTest {};

TEST_F(DeviceTest, SettingsValuesOrTheMachine) {
    settings.device.model = "Pixel Local";
    settings.device.memoryMB = 3072;
    settings.device.language = "fr";
    settings.device.networkType = "carrier";
    settings.device.gpuName = "Local GPU 3000";
    StartServices();
    auto& d = Services::Device();
    EXPECT_EQ(d.DeviceModel(), "Pixel Local");
    EXPECT_EQ(d.SystemMemorySize(), 3072);
    EXPECT_EQ(d.SystemLanguage(), "fr");
    EXPECT_EQ(d.OperatingSystem(), engine::DeviceInfo::OperatingSystem());  // not set: the machine's
    EXPECT_EQ(d.OperatingSystemFamily(), "Linux");
    EXPECT_EQ(d.InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(d.GraphicsDeviceName(), "Local GPU 3000");
    EXPECT_EQ(d.GraphicsDeviceVendor(), engine::SystemInfo::graphicsDeviceVendor());
    Services::Stop();
    settings.device.model.clear();
    // Being offline wins over the network type: "carrier" is still set from the first half, yet
    // the answer below is NotReachable.
    settings.device.online = false;
    settings.device.operatingSystem = "iOS 15.0.0";
    // The platform and the operating system text are independent settings, so this mix of Android
    // and iOS is accepted and each is returned as given.
    settings.device.platform = "android";
    StartServices();
    EXPECT_EQ(Services::Device().OperatingSystem(), "iOS 15.0.0");
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::Android);
    EXPECT_EQ(Services::Device().DeviceModel(), engine::DeviceInfo::DeviceModel());
    EXPECT_EQ(Services::Device().InternetReachability(), NetworkReachability::NotReachable);
    EXPECT_FALSE(engine::DeviceInfo::InternetReachable());  // web requests see the same network
    // Starting the services changed global engine state, the platform and the reachability
    // override; Stop has to put both back.
    Services::Stop();
    EXPECT_FALSE(engine::DeviceInfo::ReachabilityOverride().has_value());
    EXPECT_EQ(engine::Application::platform, engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(DeviceTest, AdvertisingIdAnswersOnTheMainThreadAndStaysOutOfLogs) {
    settings.device.advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
    settings.device.deviceId = "device-unique-0001";
    StartServices();
    std::string got;
    // The call returns true at once and the answer comes later on the main thread, which is why
    // got is still empty right after it. The callback refers to local variables, so the test has
    // to wait for it here.
    EXPECT_TRUE(Services::Device().RequestAdvertisingIdentifierAsync([&](std::string id, bool tracking, std::string) {
        got = id;
        rec.Add(tracking ? "Id" : "NoTracking");
    }));
    EXPECT_TRUE(got.empty());
    Seconds(0.5f);
    EXPECT_EQ(rec.Events(), std::vector<std::string>{"Id@main"});
    EXPECT_EQ(got, "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(Services::Device().DeviceUniqueIdentifier(), "device-unique-0001");
    const std::string log = ReadFile("services.log");
    EXPECT_EQ(log.find("38400000-8cf0"), std::string::npos);
    EXPECT_EQ(log.find("device-unique-0001"), std::string::npos);
}

}  // namespace
