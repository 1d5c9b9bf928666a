#pragma once
// The local stand-ins of the outside services, and where the game gets them.
//
//   Services::NetworkA().Init(key, units);   // any accessor starts the services on first use
//   Services::Settings().device.online;      // the settings in force
//
// Every SDK sits behind its interface (sdk/AdNetworkA.h, AdNetworkB.h, AppOpenAds.h, Analytics.h, RemoteConfig.h,
// Messaging.h, Attribution.h, LocalNotifications.h, Device.h); Use() swaps in another implementation.
//
// Files in the data folder (engine::PersistentData):
//   services.json       the settings (sdk/ServiceSettings.h): created with defaults, reloaded when it changes
//                       (checked once a second of real time)
//   remote_config.json  the remote configuration "server": an object of key to text
//   services.log        one JSON line per call and event: {"t", "service", "kind", "name", "thread", "args"}
//   analytics.jsonl     one JSON line per analytics event or user property, as received
// Both logs are buffered and appended once per frame and at shutdown. Keys and device or advertising ids never
// reach them: only the fact that they were set.
//
// The services run on the engine's frame loop: their main-thread events are delivered in the input phase, their
// time is the engine's real time, and they stop (logs flushed, worker joined) in the engine's shutdown phase.
// Start them after engine::PersistentData::Init and engine::InstallEngineModules.
#include <memory>
#include <string>

#include "sdk/ServiceSettings.h"

namespace sdk {

class AdNetworkA;
class AdNetworkB;
class AppOpenAds;
class AnalyticsApp;
class AnalyticsService;
class RemoteConfigService;
class MessagingService;
class AttributionService;
class LocalNotifications;
class DeviceService;
class FullScreenPresenter;

class Services {
public:
    // ---- life (main thread) ----
    static void Start();  // reads or creates the settings, opens the logs, starts the worker
    static void Stop();   // flushes the logs and joins the worker; stand-ins are dropped
    static bool Running();

    // ---- the services (start them on first use; the references stay valid until Stop) ----
    static AdNetworkA& NetworkA();
    static AdNetworkB& NetworkB();
    static AppOpenAds& AppOpen();
    static AnalyticsApp& App();
    static AnalyticsService& Analytics();
    static RemoteConfigService& RemoteConfig();
    static MessagingService& Messaging();
    static AttributionService& Attribution();
    static LocalNotifications& Notifications();
    static DeviceService& Device();

    // Replaces a stand-in (a real binding, a test double) until Stop; before Start, Start keeps it. Main thread,
    // before the game holds on to the previous one.
    static void Use(std::shared_ptr<AdNetworkA> service);
    static void Use(std::shared_ptr<AdNetworkB> service);
    static void Use(std::shared_ptr<AppOpenAds> service);
    static void Use(std::shared_ptr<AnalyticsApp> service);
    static void Use(std::shared_ptr<AnalyticsService> service);
    static void Use(std::shared_ptr<RemoteConfigService> service);
    static void Use(std::shared_ptr<MessagingService> service);
    static void Use(std::shared_ptr<AttributionService> service);
    static void Use(std::shared_ptr<LocalNotifications> service);
    static void Use(std::shared_ptr<DeviceService> service);

    // ---- settings ----
    static ServiceSettings Settings();  // the settings in force (any thread)
    // Writes services.json atomically and applies it at once (main thread: it sets the platform profile). False
    // when it could not be written (it still applies).
    static bool SaveSettings(const ServiceSettings& settings);
    static std::string SettingsPath();
    static std::string LogPath();
    static std::string AnalyticsPath();
    static std::string RemoteConfigPath();

    // ---- full-screen ads ----
    // The window installs its overlay here; without one (headless) ads play out on their simulated times.
    static void SetPresenter(std::shared_ptr<FullScreenPresenter> presenter);

    // ---- for tests and tools ----
    static bool OnWorkerThread();
    static void WaitForWorker();  // until the worker has nothing left to run (never call it from the worker)
    static void Flush();          // appends the buffered log lines now
};

}  // namespace sdk
