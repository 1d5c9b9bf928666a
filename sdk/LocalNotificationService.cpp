// Local notifications' stand-in: a fire time becomes a due time on the engine's real clock when the notification
// is sent, so it fires on that clock whether the game is paused or not.
#include <map>
#include <mutex>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "sdk/DesktopNotifier.h"
#include "sdk/LocalNotifications.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using runtime::Json;
using runtime::On;
// Schedules notifications as timed deliveries and tracks them by number from sending to display.
// SendNotification stores an entry in scheduled_ and queues Fire for the due moment; Fire moves
// the number to displayed_, shows a desktop notification if allowed and raises
// onNotificationReceived. Cancelling a scheduled one withdraws both its entry and its delivery.
// One mutex guards the channels, the numbers and both collections, and a channel must be
// registered before anything is sent to it.
constexpr const char* kService = "notifications";

struct Scheduled {
    NotificationIntent intent;
    // The number returned by Later, kept so that the delivery can be cancelled; it is not a time.
    uint64_t due = 0;
};

class LocalNotificationService final : public LocalNotifications, public runtime::Deliveries<LocalNotificationService> {
public:
    void RegisterChannel(const NotificationChannel& c) override {
        runtime::Call(kService, "RegisterChannel",
                      {{"id", c.id},
                       {"name", c.name},
                       {"description", c.description},
                       {"importance", (int)c.importance},
                       {"can_bypass_dnd", c.canBypassDnd},
                       {"can_show_badge", c.canShowBadge},
                       {"lights", c.enableLights},
                       {"vibration", c.enableVibration},
                       {"vibration_pattern", c.vibrationPattern},
                       {"lock_screen", (int)c.lockScreenVisibility}});
        std::lock_guard lock(m_);
        // Registering an id again replaces its channel.
        channels_[c.id] = c;
    }

    int SendNotification(const Notification& n, const std::string& channelId) override {
        // The calendar "now" of the same kind as the fire time, through the game's one wall clock.
        const engine::DateTime now =
            n.fireTime.Kind() == engine::DateTimeKind::Utc ? engine::DateTime::UtcNow() : engine::DateTime::Now();
        // A fire time already past is clamped to 0 and fires at the next chance: for 09:00 at a
        // current 09:05 the difference is -300 seconds and the delay 0, while 09:10 gives 300.
        const double delay = std::max(0.0, (n.fireTime - now).TotalSeconds());
        runtime::Call(kService, "SendNotification",
                      {{"channel", channelId},
                       {"title", n.title},
                       {"text", n.text},
                       {"fire_time", n.fireTime.ToIsoString()},
                       {"fires_in", delay},
                       {"small_icon", n.smallIcon},
                       {"large_icon", n.largeIcon},
                       {"intent_data", n.intentData ? Json(*n.intentData) : Json(nullptr)}});
        // Held until the entry is stored: with a delay of 0, Fire may already run on the main
        // thread while another thread is still here, and it then waits for this lock instead of
        // finding no entry.
        std::lock_guard lock(m_);
        if (!channels_.count(channelId)) {
            engine::Log::Warning("Notification for the unregistered channel '" + channelId + "' dropped", "[Services]");
            return -1;
        }
        // Numbers start at 1, so they cannot be mistaken for the -1 of a refused send, which uses
        // up no number.
        const int id = nextId_++;
        Scheduled s;
        s.intent = {id, channelId, n};
        s.due = Later(delay, On::Main, [id](LocalNotificationService& self) { self.Fire(id); });
        scheduled_[id] = std::move(s);
        return id;
    }

    NotificationStatus CheckScheduledNotificationStatus(int id) override {
        std::lock_guard lock(m_);
        if (scheduled_.count(id)) return NotificationStatus::Scheduled;
        if (displayed_.count(id)) return NotificationStatus::Delivered;
        // Numbers not yet issued and cancelled ones, whether scheduled or displayed, end here.
        return NotificationStatus::Unknown;
    }

    void CancelScheduledNotification(int id) override {
        runtime::Call(kService, "CancelScheduledNotification", {{"id", id}});
        std::lock_guard lock(m_);
        CancelLocked(id);
    }
    void CancelDisplayedNotification(int id) override {
        runtime::Call(kService, "CancelDisplayedNotification", {{"id", id}});
        std::lock_guard lock(m_);
        displayed_.erase(id);
    }
    void CancelAllScheduledNotifications() override {
        runtime::Call(kService, "CancelAllScheduledNotifications");
        std::lock_guard lock(m_);
        CancelAllScheduledLocked();
    }
    void CancelAllDisplayedNotifications() override {
        runtime::Call(kService, "CancelAllDisplayedNotifications");
        std::lock_guard lock(m_);
        displayed_.clear();
    }
    void CancelAllNotifications() override {
        runtime::Call(kService, "CancelAllNotifications");
        std::lock_guard lock(m_);
        // Both collections are cleared under one lock, so Fire cannot move a number from one to
        // the other in between.
        CancelAllScheduledLocked();
        displayed_.clear();
    }

    std::optional<NotificationIntent> GetLastNotificationIntent() override {
        const auto launch = runtime::Settings()->notifications.launchIntent;
        runtime::Call(kService, "GetLastNotificationIntent", {{"found", launch.has_value()}});
        if (!launch) return std::nullopt;
        NotificationIntent intent;
        intent.id = launch->id;
        intent.channel = launch->channel;
        intent.notification.title = launch->title;
        intent.notification.text = launch->text;
        // Empty data leaves intentData unset, so the game sees no data instead of an empty text.
        if (!launch->data.empty()) intent.notification.intentData = launch->data;
        return intent;
    }

private:
    // The caller must hold m_. An unknown, fired or already cancelled number changes nothing.
    void CancelLocked(int id) {
        auto it = scheduled_.find(id);
        if (it == scheduled_.end()) return;
        runtime::Cancel(it->second.due);
        scheduled_.erase(it);
    }
    void CancelAllScheduledLocked() {
        for (auto& [id, s] : scheduled_) runtime::Cancel(s.due);
        scheduled_.clear();
    }

    void Fire(int id) {
        NotificationIntent intent;
        {
            std::lock_guard lock(m_);
            auto it = scheduled_.find(id);
            // A cancel can win the lock after this delivery has begun; the missing entry then
            // stops it before anything is shown or raised.
            if (it == scheduled_.end()) return;
            intent = it->second.intent;
            scheduled_.erase(it);
            displayed_.insert(id);
        }
        const bool desktopWanted = runtime::Settings()->notifications.desktop;
        // Window runs only (the manual clock means tests and headless runs), unless a test hook listens.
        const bool desktop = desktopWanted && (desktop::HasHookForTests() ||
                                               (!engine::Engine::Config().manualClock && desktop::Available()));
        // Notify runs only when the desktop is allowed; otherwise the event below logs false. The
        // game's handlers are called either way.
        const bool shown = desktop && desktop::Notify(intent.notification.title, intent.notification.text);
        runtime::Event(kService, "NotificationFired",
                       {{"id", id},
                        {"channel", intent.channel},
                        {"title", intent.notification.title},
                        {"text", intent.notification.text},
                        {"desktop", shown}});
        engine::Log::Info("Notification fired: " + intent.notification.title, "[Services]");
        // m_ is free by now, so a handler may send or cancel notifications without deadlock, and a
        // status check there already finds the number among the displayed ones.
        onNotificationReceived.Invoke(intent);
    }

    std::mutex m_;
    int nextId_ = 1;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, Scheduled> scheduled_;
    std::set<int> displayed_;
};

}  // namespace

// The shared owner matters: Later keeps a weak pointer to the service, which would be empty
// without one, and no notification would fire.
std::shared_ptr<LocalNotifications> local::MakeNotifications() { return std::make_shared<LocalNotificationService>(); }

}  // namespace sdk
