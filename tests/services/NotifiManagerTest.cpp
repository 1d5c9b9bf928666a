// Local notifications on the stand-in: the fire-time rules on a fixed clock, the channel, every template
// scheduled on leaving the game and everything cancelled on return, the debug test notification, the "15.0.0"
// rule by platform, the notification that opened the game, and nothing at all before the start-up's init.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "core/DebugMode.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DateTime.h"
#include "sdk/Services.h"
#include "services/NotifiManager.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

// Local-time dates in March 2026, so the cases differ only in day, hour and minute.
DateTime At(int day, int hour, int minute = 0) { return DateTime(2026, 3, day, hour, minute, 0, 0, DateTimeKind::Local); }

// FireTimeFrom takes the present time as an argument, so these cases need no engine and no clock
// override. A delay simply adds up across midnight: 23:59 plus 125 s is 00:01:05 on the next day.
TEST(NotiItemFireTime, RelativeOrTimeOfDayAndNeverInThePast) {
    struct Case {
        const char* name;
        NotiItem item;
        DateTime now, want;
    };
    auto relative = [](int m, int s) {
        NotiItem i;
        i.fireInMinute = m, i.fireInSecond = s;
        return i;
    };
    // addDay counts calendar days, not spans of 24 hours: 1 day and 9 hours asked for at 23:30 on
    // the 10th is 09:00 on the 11th, nine and a half hours later.
    auto ofDay = [](int d, int h, int m) {
        NotiItem i;
        i.addDay = d, i.addHour = h, i.addMinute = m;
        return i;
    };
    const Case cases[] = {
        {"30 s after", relative(0, 30), At(10, 20), At(10, 20).AddSeconds(30)},
        {"2 min 5 s after", relative(2, 5), At(10, 23, 59), At(10, 23, 59).AddSeconds(125)},
        {"19:00, paused at 20:00: tomorrow", ofDay(0, 19, 0), At(10, 20), At(11, 19)},
        {"19:00, paused at 18:00: today", ofDay(0, 19, 0), At(10, 18), At(10, 19)},
        {"tomorrow 09:00 from the morning", ofDay(1, 9, 0), At(10, 8), At(11, 9)},
        {"tomorrow 09:00 from late evening", ofDay(1, 9, 0), At(10, 23, 30), At(11, 9)},
        {"19:30 at 19:30 exactly: now", ofDay(0, 19, 30), At(10, 19, 30), At(10, 19, 30)},
        {"nothing set: midnight passed, tomorrow", ofDay(0, 0, 0), At(10, 12), At(11, 0)},
    };
    // The "s" format stops at whole seconds, so milliseconds are not compared, and a failure
    // prints two readable dates.
    for (const Case& c : cases) EXPECT_EQ(c.item.FireTimeFrom(c.now).ToString("s"), c.want.ToString("s")) << c.name;
}

// The version has to match as a whole number: "115.0.01" holds the characters 15.0.0 in its middle
// and is still supported. Both conditions are needed, since the same digits on Linux or Android
// change nothing.
TEST(NotifiManagerDevices, OnlyAnIphoneOnIos15_0_0GetsNone) {
    struct Case {
        RuntimePlatform platform;
        const char* os;
        bool supported;
    } cases[] = {
        {RuntimePlatform::IPhonePlayer, "iOS 15.0.0", false},
        {RuntimePlatform::IPhonePlayer, "iPhone OS 15.0.0", false},
        {RuntimePlatform::IPhonePlayer, "iOS 15.0.1", true},
        {RuntimePlatform::IPhonePlayer, "iOS 15.0", true},
        {RuntimePlatform::IPhonePlayer, "iOS 115.0.01", true},
        {RuntimePlatform::LinuxPlayer, "Linux 6.1.0-15.0.0-amd64 Debian 12", true},
        {RuntimePlatform::LinuxPlayer, "Linux 15.0.0", true},
        {RuntimePlatform::Android, "Android OS 15.0.0 / API-35", true},
    };
    for (const Case& c : cases) EXPECT_EQ(NotifiManager::Supports(c.platform, c.os), c.supported) << c.os;
}

// DOInit is a static coroutine and needs some behaviour to run on; this empty one carries it.
struct Host : Behaviour {};

class Notifications : public testing_support::GameTest {
protected:
    // A zero offset makes local time equal UTC, so the expected times do not depend on the
    // machine's time zone. The settings start from defaults for each test; a test changes them
    // after this and before Start, which saves them.
    void SetUp() override {
        GameTest::SetUp();
        Clock::SetLocalOffsetForTests(TimeSpan());
        Clock::SetOverrideForTests(At(10, 20));  // paused at 20:00
        settings = sdk::ServiceSettings();
        settings.latencyJitter = 0;
    }
    // The clock is released last, so the fixture still shuts down under the fixed time and the
    // next test does not inherit it.
    void TearDown() override {
        GameTest::TearDown();
        Clock::ResetForTests();
    }
    // The services, a manager with `items`, and the start-up's init.
    NotifiManager* Start(std::vector<NotiItem> items, bool autoCreate = true) {
        // The settings are saved before DOInit runs, so the start-up sees the platform, system
        // text and launch intent the test chose.
        sdk::Services::Start();
        sdk::Services::SaveSettings(settings);
        GameObject* go = GameObject::Create("Services");
        auto* m = go->AddComponent<NotifiManager>();
        m->notiItems = std::move(items);
        m->IsAutoCreate = autoCreate;
        auto init = go->AddComponent<Host>()->StartCoroutine(NotifiManager::DOInit());
        // The init goes on only while frames run. The wait ends when the coroutine does, whether
        // or not it set IsInit: on an unsupported device it finishes with IsInit still false.
        RunUntil([&] { return !init.IsRunning(); }, 1);
        return m;
    }
    // The id is only the template's own text. The service numbers what it is sent 1, 2 and so on
    // in order of sending, and the status checks and Cancel go by that number.
    static NotiItem Relative(const std::string& id, int seconds) {
        NotiItem i;
        i.id = id;
        i.title = id + " title";
        i.description = id + " text";
        i.fireInSecond = seconds;
        return i;
    }
    void Leave() {
        Engine::SetApplicationPause(true);
        Frames(1);
    }
    void Return() {
        Engine::SetApplicationPause(false);
        Frames(1);
    }
    // services.log lines of the notification service, by call or event name.
    std::vector<nlohmann::json> Logged(const std::string& name) {
        // Reads the log from its start on each call, so the counts add up over a test: an
        // unchanged count after another Leave means nothing new was sent.
        std::vector<nlohmann::json> out;
        for (auto& j : JsonLines("services.log"))
            if (j.value("service", "") == "notifications" && j.value("name", "") == name) out.push_back(j["args"]);
        return out;
    }
    sdk::ServiceSettings settings;
};

TEST_F(Notifications, TheChannelIsRegisteredAtInit) {
    // No templates at all: the channel is registered by the init itself and does not wait for a
    // first notification.
    Start({});
    EXPECT_TRUE(NotifiManager::IsInit);
    const auto channels = Logged("RegisterChannel");
    ASSERT_EQ(channels.size(), 1u);
    const auto& c = channels[0];
    EXPECT_EQ(c["id"], "default");
    EXPECT_EQ(c["name"], "Default Channel");
    EXPECT_EQ(c["description"], "Generic notifications");
    EXPECT_EQ(c["importance"], 3);
    EXPECT_EQ(c["can_bypass_dnd"], false);
    EXPECT_EQ(c["can_show_badge"], true);
    EXPECT_EQ(c["lights"], true);
    EXPECT_EQ(c["vibration_pattern"], nlohmann::json({100, 200, 300, 400, 500}));
    EXPECT_EQ(c["lock_screen"], 1);
}

// Leaving schedules every template at its time, with the default icons; a notification fires while the player
// is away; coming back removes the scheduled ones and the shown one alike.
TEST_F(Notifications, LeavingSchedulesEveryTemplateAndReturningCancelsAll) {
    // Only addHour is set, with both delay fields left alone, which makes this a time of day
    // (19:00) rather than a delay.
    NotiItem evening;
    evening.title = "Evening games";
    evening.description = "Come and play";
    evening.addHour = 19;
    evening.data = "{\"from\": \"evening\"}";
    NotifiManager* m = Start({Relative("soon", 30), evening});
    Leave();
    const auto sent = Logged("SendNotification");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["title"], "soon title");
    EXPECT_EQ(sent[0]["text"], "soon text");
    EXPECT_EQ(sent[0]["channel"], "default");
    EXPECT_DOUBLE_EQ(sent[0]["fires_in"].get<double>(), 30.0);
    EXPECT_EQ(sent[0]["small_icon"], "icon_small");
    EXPECT_EQ(sent[0]["large_icon"], "icon_large");
    // A template whose data was never set is sent with null intent data.
    EXPECT_TRUE(sent[0]["intent_data"].is_null());
    // From 20:00 on the 10th to 19:00 on the 11th is 23 hours, 82800 s.
    EXPECT_DOUBLE_EQ(sent[1]["fires_in"].get<double>(), 23 * 3600.0) << "tomorrow at 19:00";
    EXPECT_EQ(sent[1]["intent_data"], "{\"from\": \"evening\"}");

    // Frames go on running while the application is paused, which lets the 30 s one come due. The
    // extra half second is margin; the evening one is still almost 23 hours off.
    Seconds(30.5f);
    EXPECT_EQ(Logged("NotificationFired").size(), 1u) << "30 s after leaving";
    auto& service = sdk::Services::Notifications();
    EXPECT_EQ(service.CheckScheduledNotificationStatus(1), sdk::NotificationStatus::Delivered);
    EXPECT_EQ(service.CheckScheduledNotificationStatus(2), sdk::NotificationStatus::Scheduled);
    Return();
    EXPECT_EQ(service.CheckScheduledNotificationStatus(1), sdk::NotificationStatus::Unknown);
    EXPECT_EQ(service.CheckScheduledNotificationStatus(2), sdk::NotificationStatus::Unknown);
    EXPECT_EQ(Logged("CancelAllNotifications").size(), 1u);

    m->IsAutoCreate = false;  // without it nothing is scheduled or cancelled
    Leave();
    Return();
    // Still the two sends and, below, the one cancel from the first round, since the log is never
    // cleared within the test.
    EXPECT_EQ(Logged("SendNotification").size(), 2u);
    EXPECT_EQ(Logged("CancelAllNotifications").size(), 1u);
}

// The alternatives replace the template's own title and text: "pick title" must not turn up in the
// sets compared at the end. Twelve rounds give each alternative room to appear; with even,
// independent picks a given title out of three would be missed about 0.8% of the time, (2/3)^12.
TEST_F(Notifications, EachLeavePicksATitleAndTextFromTheAlternatives) {
    NotiItem item = Relative("pick", 60);
    item.titles = {"A", "B", "C"};
    item.descriptions = {"one", "two"};
    NotifiManager* m = Start({item});
    std::set<std::string> titles, texts;
    for (int i = 0; i < 12; ++i) {
        Leave();
        // One template means one send per leave, so the last line in the log belongs to this
        // round.
        const auto last = Logged("SendNotification").back();
        titles.insert(last["title"].get<std::string>());
        texts.insert(last["text"].get<std::string>());
        EXPECT_EQ(m->notiItems[0].title, last["title"]) << "the template keeps the last pick";
        Return();
    }
    EXPECT_EQ(titles, (std::set<std::string>{"A", "B", "C"}));
    EXPECT_EQ(texts, (std::set<std::string>{"one", "two"}));
}

TEST_F(Notifications, DebugModeAddsTheTestNotification) {
    Start({Relative("soon", 600)});
    DebugMode::SetIsDebugMode(true);
    Leave();
    // Debug mode is global, so it goes off before the asserts: a failing ASSERT leaves the test at
    // once and would carry it into the next one.
    DebugMode::SetIsDebugMode(false);
    const auto sent = Logged("SendNotification");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["title"], "Test");
    EXPECT_EQ(sent[1]["text"], "Description");
    EXPECT_DOUBLE_EQ(sent[1]["fires_in"].get<double>(), 15.0);
    EXPECT_EQ(sent[1]["intent_data"], "{\"coin:\": 200}");
    // The backslashes exist only in the source; the text sent is 14 characters long.
    EXPECT_EQ(sent[1]["intent_data"].get<std::string>().size(), 14u);
}

// The one device without notifications: an iPhone on 15.0.0. A Linux kernel text holding the same digits still
// gets them.
TEST_F(Notifications, TheIos15_0_0RuleGoesByPlatform) {
    struct Case {
        const char* platform;
        const char* os;
        bool init;
    } cases[] = {{"iphone", "iOS 15.0.0", false}, {"linux", "Linux 5.15.0.0-1 #1 SMP 15.0.0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        // GoogleTest sets up once for the whole loop, so each case restarts the fixture by hand.
        // SetUp also resets the settings, so the device is filled in after it, and the manager's
        // statics are cleared so that one case's IsInit does not reach the next.
        TearDown();
        SetUp();
        NotifiManager::ResetStaticsForTests();
        settings.device.platform = c.platform;
        settings.device.operatingSystem = c.os;
        testing_support::LogCapture log;
        Start({Relative("soon", 30)});
        EXPECT_EQ(NotifiManager::IsInit, c.init);
        Leave();
        Return();
        EXPECT_EQ(Logged("SendNotification").size(), c.init ? 1u : 0u);
        EXPECT_EQ(log.Count("NotifiManager NOT init"), c.init ? 0 : 2) << "one for the pause, one for the resume";
    }
}

// The services run, but no manager is created and DOInit is never started. Four calls give four
// warnings, GetLast included.
TEST_F(Notifications, BeforeInitEverythingOnlyWarns) {
    sdk::Services::Start();
    testing_support::LogCapture log;
    NotifiManager::CreateNoti(Relative("x", 5));
    NotifiManager::CancelAll();
    NotifiManager::Cancel("1");
    EXPECT_FALSE(NotifiManager::GetLast().has_value());
    EXPECT_EQ(log.Count("NotifiManager NOT init"), 4);
    EXPECT_TRUE(Logged("SendNotification").empty());
}

TEST_F(Notifications, CancelOneByItsNumber) {
    // Automatic scheduling is off, so the two notifications come from the direct CreateAll call,
    // numbered 1 for "a" and 2 for "b".
    Start({Relative("a", 30), Relative("b", 40)}, false);
    GameObject::Find("Services")->GetComponent<NotifiManager>()->CreateAll();
    auto& service = sdk::Services::Notifications();
    NotifiManager::Cancel("first");
    NotifiManager::Cancel("2x");
    NotifiManager::Cancel("2");
    // Number 1 has to survive the texts that are not plain numbers, and number 2 has to be gone
    // after the last call.
    EXPECT_EQ(service.CheckScheduledNotificationStatus(1), sdk::NotificationStatus::Scheduled);
    EXPECT_EQ(service.CheckScheduledNotificationStatus(2), sdk::NotificationStatus::Unknown);
}

// The notification the game was opened with becomes the last item, its shown copy is removed, and GetLast()
// cancels the rest; without one the previous item stays.
TEST_F(Notifications, TheNotificationThatOpenedTheGameIsRead) {
    // Has to be set before Start, which writes the settings out. The numeric id 42 comes back as
    // the text "42".
    settings.notifications.launchIntent = sdk::LaunchIntentSettings{42, "default", "Daily", "Claim it", "{\"coin\": 5}"};
    Start({});
    const std::optional<NotiItem> item = NotifiManager::GetLast();
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->id, "42");
    EXPECT_EQ(item->title, "Daily");
    EXPECT_EQ(item->description, "Claim it");
    EXPECT_EQ(item->data, "{\"coin\": 5}");
    const auto removed = Logged("CancelDisplayedNotification");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0]["id"], 42);
    EXPECT_EQ(Logged("CancelAllNotifications").size(), 1u);

    // Starts from the settings in use and clears only the launch intent, so nothing else changes
    // between the two reads.
    sdk::ServiceSettings none = sdk::Services::Settings();
    none.notifications.launchIntent.reset();
    sdk::Services::SaveSettings(none);
    // With false the item is read without cancelling the rest, so the count below stays at the one
    // made by GetLast.
    const std::optional<NotiItem> again = NotifiManager::GetLastNotification(false);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, "42") << "the previous one";
    EXPECT_EQ(Logged("CancelAllNotifications").size(), 1u);
}

}  // namespace
