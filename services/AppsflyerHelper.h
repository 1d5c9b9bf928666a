#pragma once
// AppsflyerHelper: counted attribution events (the n-th banner, interstitial or video shown or clicked, sessions,
// level-ups), thinned so a long-lived player does not flood the attribution service, with the counts kept in
// the preferences. The game sends its attribution events through AdsManager ("af_ad__..."); nothing calls Log,
// SetEvent or LoadEvent, so the counts stay unloaded and SetEvent answers 0.
//
// Threads: main thread.
#include <map>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

class UserData;

class AppsflyerHelper : public engine::Behaviour {
public:
    enum class eventId {
        ad_banner_show = 0,
        ad_banner_click = 1,
        ad_interstitial_show = 2,
        ad_interstitial_click = 3,
        ad_videorewared_show = 4,
        ad_videorewared_click = 5,
        session = 6,
        level_up = 7,
    };
    static const char* EventName(eventId id);  // the enumerator's name, also its preferences key

    static AppsflyerHelper* instance();
    static inline std::string TAG;                                // "[<object name>] ", set at creation
    static inline std::optional<std::map<eventId, int>> eventDic;  // the counts, once LoadEvent built them

    // Counts `id` and sends its plain event, and for the ad ids its numbered one ("_1" to "_10", then "_N"):
    // interstitial and video ids from the 5th on only every 5th, banner ids from the 10th on only every 10th.
    static void Log(eventId id);
    static int SetEvent(eventId id, bool autoSave = true);  // the new count; 0 without the counts or the id
    static void LogUser(const std::string& eventName, UserData* userData);
    static void LoadEvent();  // the counts from the preferences (0 where absent)
    static void SaveEvent();

    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static void Send(const std::string& name, eventId id, int count);
    static inline engine::Ref<AppsflyerHelper> instance_;
};
