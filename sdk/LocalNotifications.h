#pragma once
// Local notifications: channels, notifications scheduled for a calendar time, cancelling, and the notification
// that opened the application.
//
// A fire time is a calendar date (as from DateTime::Now()); it is turned into a due time on the engine's real
// clock when the notification is sent, so notifications fire on the engine clock (exactly, headless) even while
// the game is paused. A fired notification is logged, raises onNotificationReceived and, in a window run, goes
// to the desktop notifier when one is installed.
//
// Threads: calls from any thread; onNotificationReceived comes on the main thread.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DateTime.h"
#include "sdk/SdkEvent.h"

namespace sdk {

enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id, name, description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = true;
    bool enableVibration = true;
    std::vector<int64_t> vibrationPattern;  // milliseconds
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

struct Notification {
    std::string title, text;
    engine::DateTime fireTime;  // local or UTC calendar time
    std::string smallIcon, largeIcon;
    std::optional<std::string> intentData;
};

struct NotificationIntent {
    int id = 0;
    std::string channel;
    Notification notification;
};

enum class NotificationStatus { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The notification's number, or -1 when the channel is not registered.
    virtual int SendNotification(const Notification& notification, const std::string& channelId) = 0;
    virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
    virtual void CancelScheduledNotification(int id) = 0;
    virtual void CancelDisplayedNotification(int id) = 0;
    virtual void CancelAllScheduledNotifications() = 0;
    virtual void CancelAllDisplayedNotifications() = 0;
    virtual void CancelAllNotifications() = 0;  // scheduled and displayed
    // The notification the user opened the game with (from the settings), if any.
    virtual std::optional<NotificationIntent> GetLastNotificationIntent() = 0;

    SdkEvent<NotificationIntent> onNotificationReceived;
};

}  // namespace sdk
