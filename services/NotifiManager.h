#pragma once
// NotifiManager: the game's local notifications. With IsAutoCreate on, leaving the game schedules one
// notification per template on the "default" channel and coming back cancels them all, so they only ever fire
// while the game is not in use. The start-up runs DOInit() once; until it has, every operation only warns.
// The one device that gets none is an iPhone on iOS 15.0.0 exactly.
//
// Threads: main thread (the pause and resume callbacks, the start-up routine); the notification service
// raises its received event there too.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/DateTime.h"
#include "engine/routine/Routine.h"
#include "sdk/LocalNotifications.h"
#include "services/NotiItem.h"

class NotifiManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    std::vector<NotiItem> notiItems;  // scheduled in this order
    bool IsAutoCreate = false;        // off: nothing is scheduled or cancelled on pause and resume

    static inline const std::string channelId = "default";
    static inline bool IsInit = false;
    static inline std::optional<NotiItem> lastNotiItem;  // rebuilt from the notification that opened the game

    // ---- start-up (timed routine): the channel and the received callback, then ready ----
    static engine::Routine DOInit();
    // False for a device that must get no notifications: an iPhone on iOS 15.0.0 (only that version).
    static bool Supports(engine::RuntimePlatform platform, const std::string& operatingSystem);

    // ---- scheduling ----
    void CreateAll();  // every template (its title and text picked anew), plus "Test" in debug mode
    static void CreateNoti(const NotiItem& item);
    static void CreateNoti(const std::string& tile, const std::string& text, engine::DateTime fireTime,
                           const std::string& data = "", const std::string& iconSmall = "",
                           const std::string& iconLarge = "");
    static void CancelAll();                 // scheduled and shown
    static void Cancel(const std::string& id);  // the scheduled notification numbered `id`

    // ---- the notification that opened the game ----
    static std::optional<NotiItem> GetLastNotification(bool onDoneCancelAll);
    static std::optional<NotiItem> GetLast() { return GetLastNotification(true); }
    static void ReceivedNotificationHandler(sdk::NotificationIntent data);

    static void ResetStaticsForTests();

protected:
    void OnApplicationPause(bool paused) override;
};
