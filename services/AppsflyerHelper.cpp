/*
 * Counts attribution events per id and sends them, thinning the numbered ones as counts grow.
 * LoadEvent fills the static map from the preferences, SetEvent raises a count and stores it, and
 * Log combines that with Send. The counts are static and outlive the object, so LoadEvent has to
 * run before anything is counted.
 */
#include "services/AppsflyerHelper.h"

#include <cctype>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "sdk/Attribution.h"
#include "sdk/Services.h"

using engine::Preferences;

namespace {
// LoadEvent builds the map from this list alone, so a new enumerator must be added here as well as
// in EventName; otherwise SetEvent does not find it and answers 0.
constexpr AppsflyerHelper::eventId kAll[] = {
    AppsflyerHelper::eventId::ad_banner_show,        AppsflyerHelper::eventId::ad_banner_click,
    AppsflyerHelper::eventId::ad_interstitial_show,  AppsflyerHelper::eventId::ad_interstitial_click,
    AppsflyerHelper::eventId::ad_videorewared_show,  AppsflyerHelper::eventId::ad_videorewared_click,
    AppsflyerHelper::eventId::session,               AppsflyerHelper::eventId::level_up,
};
}  // namespace

// The text is both the event name and the preferences key. Changing one would make LoadEvent start
// that count again from 0.
const char* AppsflyerHelper::EventName(eventId id) {
    switch (id) {
        case eventId::ad_banner_show:
            return "ad_banner_show";
        case eventId::ad_banner_click:
            return "ad_banner_click";
        case eventId::ad_interstitial_show:
            return "ad_interstitial_show";
        case eventId::ad_interstitial_click:
            return "ad_interstitial_click";
        case eventId::ad_videorewared_show:
            return "ad_videorewared_show";
        case eventId::ad_videorewared_click:
            return "ad_videorewared_click";
        case eventId::session:
            return "session";
        case eventId::level_up:
            return "level_up";
    }
    return "unknown";
}

AppsflyerHelper* AppsflyerHelper::instance() { return instance_.get(); }

void AppsflyerHelper::Awake() {
    TAG = "[" + gameObject->name + "] ";
    instance_ = this;
}

void AppsflyerHelper::Start() {
    try {
        sdk::Services::Attribution().SetIsDebug(false);
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + " Init Exception: " + e.what());
    }
}

void AppsflyerHelper::OnDestroy() {
    // An older object destroyed after a newer one woke must not clear the newer reference.
    if (instance_.get() == this) instance_ = nullptr;
}

void AppsflyerHelper::LoadEvent() {
    // Filled aside and moved in whole, so the shared map is replaced only after every count has
    // been read.
    std::map<eventId, int> counts;
    for (eventId id : kAll) counts[id] = Preferences::GetInt(EventName(id), 0);
    eventDic = std::move(counts);
}

void AppsflyerHelper::SaveEvent() {
    // Without loaded counts nothing is written, so the stored numbers stay as they are.
    if (!eventDic) return;
    for (const auto& [id, count] : *eventDic) Preferences::SetInt(EventName(id), count);
    Preferences::Save();
}

int AppsflyerHelper::SetEvent(eventId id, bool autoSave) {
    if (!eventDic) return 0;
    auto it = eventDic->find(id);
    if (it == eventDic->end()) return 0;
    ++it->second;
    // Writes just the changed key. With autoSave false the new count lives in memory until
    // SaveEvent.
    if (autoSave) {
        Preferences::SetInt(EventName(id), it->second);
        Preferences::Save();
    }
    return it->second;
}

void AppsflyerHelper::Send(const std::string& name, eventId id, int count) {
    sdk::Services::Attribution().SendEvent(name, {{EventName(id), std::to_string(count)}});
}

void AppsflyerHelper::Log(eventId id) {
    if (!instance() && !eventDic) return;
    try {
        const int count = SetEvent(id, true);
        const std::string name = EventName(id);
        Send(name, id, count);
        engine::Log::Info(TAG + "Log " + name + " " + std::to_string(count));
        if (id == eventId::session || id == eventId::level_up) return;

        // The plain event above goes out for every count; this second one carries the count in its
        // name.
        const std::string numbered = name + "_" + (count <= 10 ? std::to_string(count) : std::string("N"));
        const bool banner = id == eventId::ad_banner_show || id == eventId::ad_banner_click;
        const int every = banner ? 10 : 5;
        // For a video, counts 1 to 5 pass, 6 to 9 stop here, 10 passes and 15 is the next, sent
        // with the suffix "_n" after lowering. For a banner, 1 to 10 pass, then 20, 30 and so on.
        if (count >= every && count % every != 0) {
            engine::Log::Info(TAG + "Log " + numbered + " RETURN " + std::to_string(count));
            return;
        }
        std::string lower = numbered;
        for (char& c : lower) c = (char)std::tolower((unsigned char)c);
        Send(lower, id, count);
        engine::Log::Info(TAG + "Log " + numbered + " " + std::to_string(count));
    } catch (const std::exception& e) {
        engine::Log::Error(TAG + "Log " + e.what());
    }
}

void AppsflyerHelper::LogUser(const std::string& eventName, UserData*) {
    if (!instance()) return;
    std::string lower = eventName;
    // The cast matters: tolower is undefined for negative char values, which bytes beyond ASCII
    // can be.
    for (char& c : lower) c = (char)std::tolower((unsigned char)c);
    sdk::Services::Attribution().SendEvent(lower, {});
    engine::Log::Info(TAG + "LogUser " + eventName);
}

void AppsflyerHelper::ResetStaticsForTests() {
    TAG.clear();
    eventDic.reset();
}
