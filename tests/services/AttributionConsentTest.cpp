// The attribution and consent helpers: the counted attribution events and their thinning, the counts kept in the
// preferences, the inert consent step, the second analytics object switched off, and the identifiers set by
// FirebaseHelper::SetUserId without their values in the log.
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Preferences.h"
#include "sdk/Services.h"
#include "services/ATTHelper.h"
#include "services/AdsScene.h"
#include "services/AppsflyerHelper.h"
#include "services/FirebaseHelper.h"
#include "services/GameAnalyticsHelper.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

using Id = AppsflyerHelper::eventId;

// Reads the sent events back from services.log, so the tests see what reached the service and not
// just what the helper was asked to send.
class Attribution : public testing_support::GameTest {
protected:
    // The helper's counts are static and would leak from one test into the next, so they are reset
    // before the service starts.
    void SetUp() override {
        GameTest::SetUp();
        AppsflyerHelper::ResetStaticsForTests();
        sdk::Services::Start();
    }
    // The names of the attribution events sent since the last call, with their one value.
    std::vector<std::string> Sent() {
        // JsonLines returns the log from its beginning on each call, so reading resumes at seen_.
        std::vector<std::string> out;
        const auto lines = JsonLines("services.log");
        for (size_t i = seen_; i < lines.size(); ++i) {
            const auto& j = lines[i];
            // The empty default lets a line without these fields be skipped instead of throwing.
            if (j.value("service", "") != "attribution" || j.value("name", "") != "SendEvent") continue;
            std::string entry = j["args"]["name"].get<std::string>();
            // Builds the name followed by key=value pairs, so a first session reads "session
            // session=1". The values have to be JSON strings, since get<std::string>() throws on a
            // number.
            for (auto& [k, v] : j["args"]["values"].items()) entry += " " + k + "=" + v.get<std::string>();
            out.push_back(entry);
        }
        // Moves past the skipped lines of other services too, so the next call starts at the first
        // line not yet looked at.
        seen_ = lines.size();
        return out;
    }
    size_t seen_ = 0;
};

// A plain event carries the running count. At certain counts a second event follows it, named with
// the number (_1, _10) or with _n, as at 15.
TEST_F(Attribution, CountedAdEventsAreThinnedAndTheCountsKept) {
    GameObject::Create("Appsflyer")->AddComponent<AppsflyerHelper>();
    EXPECT_EQ(AppsflyerHelper::TAG, "[Appsflyer] ");
    // Stored before LoadEvent(), which takes its starting counts from the preferences: 6 makes the
    // next interstitial the 7th, a count without a numbered event, and 9 makes the next banner the
    // 10th.
    Preferences::SetInt("ad_interstitial_show", 6);
    Preferences::SetInt("ad_banner_show", 9);
    AppsflyerHelper::LoadEvent();
    // Discards whatever the setup logged, so the next call returns only the event below.
    Sent();

    AppsflyerHelper::Log(Id::ad_interstitial_show);  // the 7th
    EXPECT_EQ(Sent(), std::vector<std::string>{"ad_interstitial_show ad_interstitial_show=7"});
    // Counts 8, 9 and 10 are read together; the numbered event comes after the plain one, so the
    // last entry belongs to 10.
    for (int i = 8; i <= 10; ++i) AppsflyerHelper::Log(Id::ad_interstitial_show);
    EXPECT_EQ(Sent().back(), "ad_interstitial_show_10 ad_interstitial_show=10");
    for (int i = 11; i <= 15; ++i) AppsflyerHelper::Log(Id::ad_interstitial_show);
    const auto fifteenth = Sent();
    ASSERT_EQ(fifteenth.size(), 6u) << "five plain events and the 15th numbered one";
    EXPECT_EQ(fifteenth.back(), "ad_interstitial_show_n ad_interstitial_show=15");

    AppsflyerHelper::Log(Id::ad_banner_show);  // the 10th banner
    EXPECT_EQ(Sent(), (std::vector<std::string>{"ad_banner_show ad_banner_show=10",
                                                "ad_banner_show_10 ad_banner_show=10"}));
    AppsflyerHelper::Log(Id::ad_banner_show);
    EXPECT_EQ(Sent().size(), 1u) << "the 11th banner: the plain event only";
    // The numbered points differ by event: the first session sends the plain event alone, while
    // the first rewarded click below ends with a _1 event.
    AppsflyerHelper::Log(Id::session);
    EXPECT_EQ(Sent(), std::vector<std::string>{"session session=1"});
    AppsflyerHelper::Log(Id::ad_videorewared_click);
    EXPECT_EQ(Sent().back(), "ad_videorewared_click_1 ad_videorewared_click=1");

    // 6 loaded plus 1, 3 and 5 calls make 15.
    EXPECT_EQ(Preferences::GetInt("ad_interstitial_show"), 15) << "saved with each count";
    // Without values the entry is the bare name, here also put into lower case.
    AppsflyerHelper::LogUser("Purchase_Done", nullptr);
    EXPECT_EQ(Sent(), std::vector<std::string>{"purchase_done"});
}

// Nothing in the game loads the counts, so counting changes nothing.
TEST_F(Attribution, WithoutLoadedCountsNothingIsCounted) {
    // A stored count that no LoadEvent() has read: the 4 must survive counting, logging and saving
    // alike.
    Preferences::SetInt("session", 4);
    EXPECT_EQ(AppsflyerHelper::SetEvent(Id::session), 0);
    EXPECT_EQ(Preferences::GetInt("session"), 4);
    AppsflyerHelper::Log(Id::session);  // neither an instance nor counts
    EXPECT_TRUE(Sent().empty());
    AppsflyerHelper::SaveEvent();
    EXPECT_EQ(Preferences::GetInt("session"), 4);
}

TEST_F(Attribution, ConsentIsUndeterminedAndTheSecondAnalyticsIsSwitchedOff) {
    ATTHelper::Init();
    EXPECT_EQ(ATTHelper::Status(), ATTStatus::NOT_DETERMINED);
    // Pins the number as well as the name, so reordering the enum fails here.
    EXPECT_EQ((int)ATTStatus::DENIED, 3);

    GameObject* second = GameObject::Create("GameAnalytics");
    GameObject* host = GameObject::Create("Helper");
    {
        ConstructionScope scope(host);  // the field is set before its creation runs
        host->AddComponent<GameAnalyticsHelper>()->gameAnalytics = second;
    }
    // Checked after the block, because the scope holds the component's creation back until it
    // closes.
    EXPECT_FALSE(second->activeSelf());
}

// Every identifier reaches the analytics service; the log only says which ones were set.
TEST_F(Attribution, SetUserIdSendsTheIdentifiersAndLogsNone) {
    // The settings are edited in a copy and take effect through SaveSettings(). Without jitter the
    // wait for the advertising id stays the same from run to run.
    sdk::ServiceSettings s = sdk::Services::Settings();
    s.latencyJitter = 0;
    s.device.deviceId = "DEVICE-Id-0042";
    s.device.advertisingId = "AD-ID-1234-abcd";
    s.attribution.attributionId = "1700000000000-9999";
    sdk::Services::SaveSettings(s);
    testing_support::AdsScene scene = testing_support::BuildAdsScene();
    Frames(1);
    ASSERT_TRUE(DataManager::UserData());
    auto check = scene.data->StartCoroutine(FirebaseHelper::DoCheckStatus(false, 2.5f));
    ASSERT_TRUE(RunUntil([&] { return !check.IsRunning(); }, 5));

    // The sink fills this local vector by reference, so it has to be removed before the test
    // returns. An ASSERT between AddSink and RemoveSink could return early and break that.
    std::vector<std::string> lines;
    const LogLevel level = Log::GetLevel();
    Log::SetLevel(LogLevel::Info);
    const int sink = Log::AddSink([&](const LogEntry& e) { lines.push_back(e.message); });
    FirebaseHelper::SetUserId();
    Seconds(1);  // the advertising id answers
    Log::RemoveSink(sink);
    Log::SetLevel(level);

    // Each property arrives on a line of its own, while the set_user_property event carries all
    // four as parameters of one line.
    std::map<std::string, std::string> properties;
    nlohmann::json event;
    for (auto& j : JsonLines("analytics.jsonl")) {
        if (j.value("type", "") == "user_property") properties[j["name"]] = j["value"];
        if (j.value("name", "") == "set_user_property") event = j;
    }
    // The stand-in's own file masks identifiers it knows; what matters is that each one arrived.
    for (const char* name : {"user_id", "appsflyer_id", "advertising_id", "ironSource_id"})
        EXPECT_TRUE(properties.count(name)) << name;
    ASSERT_TRUE(event.is_object());
    std::map<std::string, std::string> params;
    for (auto& p : event["params"]) params[p["name"]] = p["value"];
    // The size is checked first, since operator[] on a missing key would add it and return an
    // empty string as well.
    EXPECT_EQ(params.size(), 4u);
    EXPECT_EQ(params["advertising_id"], "") << "the answer had not come yet";

    bool summary = false;
    for (const std::string& l : lines) {
        for (const char* secret : {"DEVICE-Id-0042", "AD-ID-1234-abcd", "1700000000000-9999"})
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
        // The whole line has to match, and one such line is enough.
        summary |= l == "SetUserId: user_id: set appsflyer_id: set advertising_id: none ironSource_id: set";
    }
    EXPECT_TRUE(summary);
    // The late answer still reaches the helper, although the event went out with an empty value.
    EXPECT_EQ(FirebaseHelper::advertisingId, "AD-ID-1234-abcd");
}

}  // namespace
