/*
 * Schedules local notifications through the SDK's service and reads back the one that opened the
 * game. DOInit registers the channel and the received handler, then raises IsInit, which Ready
 * checks before the other operations touch the service. On pause, CreateAll passes the templates
 * through CreateNoti to SendNotification; on resume, CancelAll removes them. GetLastNotification
 * turns the service's last intent back into a NotiItem and keeps it in lastNotiItem.
 */
#include "services/NotifiManager.h"

#include <charconv>
#include <sstream>

#include "core/DebugMode.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "sdk/Device.h"
#include "sdk/Services.h"

using namespace engine;

namespace {
sdk::LocalNotifications& Service() { return sdk::Services::Notifications(); }

bool Ready() {
    if (NotifiManager::IsInit) return true;
    Log::Warning("NotifiManager NOT init");
    return false;
}

// Needs a list that is not empty, which CreateAll checks before calling. The result refers into
// that list and is not a copy.
const std::string& Pick(const std::vector<std::string>& options) {
    return options[(size_t)Random::Range(0, (int)options.size())];
}
}  // namespace

bool NotifiManager::Supports(RuntimePlatform platform, const std::string& operatingSystem) {
    if (platform != RuntimePlatform::IPhonePlayer) return true;
    // The version as a word of its own: "iOS 15.0.0", never "15.0.01" or a build number that holds it.
    std::istringstream words(operatingSystem);
    for (std::string w; words >> w;)
        if (w == "15.0.0") return false;
    return true;
}

Routine NotifiManager::DOInit() {
    sdk::NotificationChannel channel;
    // SendNotification names the same id, so notifications go out on the channel registered here.
    channel.id = channelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = sdk::NotificationImportance::Default;
    channel.canBypassDnd = false;
    channel.canShowBadge = true;
    channel.enableLights = true;
    channel.enableVibration = true;
    channel.vibrationPattern = {100, 200, 300, 400, 500};
    channel.lockScreenVisibility = sdk::LockScreenVisibility::Public;
    sdk::LocalNotifications& service = Service();
    service.RegisterChannel(channel);
    service.onNotificationReceived -= &NotifiManager::ReceivedNotificationHandler;  // once per service
    service.onNotificationReceived += &NotifiManager::ReceivedNotificationHandler;

    sdk::DeviceService& device = sdk::Services::Device();
    const std::string os = device.OperatingSystem();
    Log::Info("---------------");
    Log::Info("operatingSystem: " + os);
    Log::Info("operatingSystemFamily: " + device.OperatingSystemFamily());
    // An unsupported device leaves before IsInit is raised, so Ready turns away later operations
    // even though the channel and the handler are already registered.
    if (!Supports(Application::platform, os)) {
        Log::Info("Not INIT on iOS 15.0.0");
        co_return;
    }
    IsInit = true;
    co_await nullptr;
}

void NotifiManager::OnApplicationPause(bool paused) {
    if (!IsAutoCreate) return;
    if (paused)
        CreateAll();
    else
        CancelAll();
}

void NotifiManager::CreateAll() {
    for (NotiItem& item : notiItems) {
        // The pick is written into the template itself and stays there until the next one. With no
        // alternatives the fixed title is used.
        if (!item.titles.empty()) item.title = Pick(item.titles);
        if (!item.descriptions.empty()) item.description = Pick(item.descriptions);
        CreateNoti(item);
    }
    if (DebugMode::IsDebugMode())
        CreateNoti("Test", "Description", DateTime::Now().AddSeconds(15), "{\"coin:\": 200}");
}

void NotifiManager::CreateNoti(const NotiItem& item) {
    // The fire time is worked out at this moment, so a relative delay counts from the scheduling
    // and not from when the template was made.
    CreateNoti(item.title, item.description, item.fireTime(), item.data, item.iconSmall, item.iconLarge);
}

void NotifiManager::CreateNoti(const std::string& tile, const std::string& text, DateTime fireTime,
                               const std::string& data, const std::string& iconSmall, const std::string& iconLarge) {
    if (!Ready()) return;
    // Exceptions are caught for each notification, so one that fails does not stop CreateAll from
    // scheduling the rest.
    try {
        sdk::Notification n;
        n.title = tile;
        n.text = text;
        n.fireTime = fireTime;
        n.smallIcon = iconSmall.empty() ? "icon_small" : iconSmall;
        n.largeIcon = iconLarge.empty() ? "icon_large" : iconLarge;
        // Empty data leaves the optional unset, and the readers below turn that back into an empty
        // string with value_or.
        if (!data.empty()) n.intentData = data;
        Service().SendNotification(n, channelId);
    } catch (const std::exception& e) {
        Log::Error(std::string("[NotifiManager] ") + e.what());
    }
    Log::Info("Create Noti " + fireTime.ToString("HH:mm dd:MM:yyyy") + " " + tile);
}

void NotifiManager::CancelAll() {
    if (!Ready()) return;
    Service().CancelAllNotifications();
}

void NotifiManager::Cancel(const std::string& id) {
    if (!Ready()) return;
    int number = 0;
    const char* end = id.data() + id.size();
    auto [at, ec] = std::from_chars(id.data(), end, number);
    // The whole text must be a number that fits an int: "12" cancels 12, while "12a", an empty id
    // or an overflowing number cancels nothing.
    if (ec != std::errc() || at != end) return;
    Service().CancelScheduledNotification(number);
}

void NotifiManager::ReceivedNotificationHandler(sdk::NotificationIntent data) {
    if (!Ready()) return;
    Log::Info("Notification received : " + std::to_string(data.id) + "\n" + "\n .Title: " + data.notification.title +
              "\n .Body: " + data.notification.text + "\n .Channel: " + data.channel +
              "\n .Data: " + data.notification.intentData.value_or(""));
}

// With no intent from the service, the item kept from an earlier call is returned, or nullopt if
// there has been none.
std::optional<NotiItem> NotifiManager::GetLastNotification(bool onDoneCancelAll) {
    if (!Ready()) return std::nullopt;
    if (std::optional<sdk::NotificationIntent> intent = Service().GetLastNotificationIntent()) {
        const sdk::Notification& n = intent->notification;
        NotiItem item(std::to_string(intent->id), n.title, n.text);
        item.data = n.intentData.value_or("");  // already the text the notification carried
        lastNotiItem = std::move(item);
        Service().CancelDisplayedNotification(intent->id);
        Log::Info("GetLastNotification : " + std::to_string(intent->id) + "\n" + "\n .Title: " + n.title +
                  "\n .Body: " + n.text + "\n .Data: " + n.intentData.value_or(""));
    } else {
        Log::Info("GetLastNotification : ");
    }
    // Cancelling comes last, after the intent has been copied into lastNotiItem, so the returned
    // item does not depend on what the service still holds.
    if (onDoneCancelAll) CancelAll();
    return lastNotiItem;
}

void NotifiManager::ResetStaticsForTests() {
    IsInit = false;
    lastNotiItem.reset();
}
