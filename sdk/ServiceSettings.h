#pragma once
// The settings of the SDK stand-ins: everything that decides how the local services answer (network on or off,
// latencies, fill, failures, what the "server" says) and the keys and identifiers of the build.
//
// They live in <data folder>/services.json, created with these defaults when missing and reloaded when it changes.
// A damaged file is reported (error "[Services]") and the defaults are used; a value of the wrong type is reported
// by its path and that one value keeps its default. Keys are snake_case forms of the field names below
// ("network_a": {"rewarded": {"fill_rate": 1}}). Times are seconds of real time; rates are 0..1.
//
// Sections: ad kinds and networks, app-open ads, analytics, remote configuration, messaging, attribution,
// notifications, device, keys, the whole file.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// ---- ad kinds and networks ----
struct AdKindSettings {
    double fillRate = 1.0;          // chance that a load finds an ad
    double loadLatency = 2.0;       // seconds from a load request to its answer
    bool loadFails = false;         // loads answer with an error (not a no-fill)
    bool neverAnswerLoad = false;   // loads are never answered
    double showLatency = 0.2;       // seconds from a show request to the ad on screen (or the show failure)
    bool showFails = false;         // every show fails to display
    double duration = 5.0;          // seconds on screen before the ad closes by itself
    double rewardTime = -1.0;       // rewarded: seconds into the show when the reward is earned (< 0: none)
    double earlyClose = -1.0;       // seconds into the show when the user closes it (< 0: never)
    bool rewardAfterClose = false;  // the reward event comes just after the close event
    bool click = false;             // the user clicks the ad one second into the show
    double retryDelay = 30.0;       // network A's own reload of rewarded videos after a no-fill
    bool operator==(const AdKindSettings&) const = default;
};

struct BannerSettings {
    double loadLatency = 1.0;
    int failCount = 0;  // the first N banner loads fail
    bool operator==(const BannerSettings&) const = default;
};

struct AdNetworkSettings {
    double initLatency = 1.0;  // seconds from the init call to the SDK being initialised
    bool initFails = false;    // the SDK never initialises: every load fails with NotInitialized
    AdKindSettings rewarded;
    AdKindSettings interstitial;
    BannerSettings banner;
    bool operator==(const AdNetworkSettings&) const = default;
};

// ---- app-open ads ----
struct AppOpenSettings {
    AdKindSettings ad;                 // rewardTime, rewardAfterClose and retryDelay are not used
    std::string paidCurrency = "USD";  // the paid event of each impression
    int64_t paidValueMicros = 1500;
    bool operator==(const AppOpenSettings&) const = default;
};

// ---- analytics ----
struct AnalyticsSettings {
    // The dependency check's answer: "Available", "UnavailableDisabled", "UnavailableInvalid",
    // "UnavailableMissing", "UnavailablePermission", "UnavailableUpdaterequired", "UnavailableUpdating",
    // "UnavailableOther", or "never" (no answer at all).
    std::string dependencyResult = "Available";
    double dependencyLatency = 0.4;
    bool operator==(const AnalyticsSettings&) const = default;
};

// ---- remote configuration ----
struct RemoteConfigSettings {
    // Fetch outcome: "success", "throttled", "error", "other" (a failure of another reason), "pending" (the
    // service says its last fetch is still pending) or "never" (the fetch is never answered).
    std::string fetchResult = "success";
    double fetchLatency = 0.8;
    double taskLatency = 0.05;        // setting defaults and activating
    int throttleFetches = 5;          // more successful server fetches than this within an hour are throttled
    double throttleSeconds = 3600.0;  // how long a throttled service refuses fetches
    bool operator==(const RemoteConfigSettings&) const = default;
};

// ---- messaging ----
struct MessageSettings {
    double at = 5.0;  // seconds of real time after the token was delivered
    std::string from, title, body, link, channelId;
    std::map<std::string, std::string> data;
    bool operator==(const MessageSettings&) const = default;
};

struct MessagingSettings {
    std::string permission = "granted";  // "granted", "denied" (the task faults) or "never"
    double permissionLatency = 0.5;
    double tokenLatency = 1.0;              // after the first handler is registered
    std::string token;                      // empty: one made up from the seed
    std::vector<MessageSettings> messages;  // delivered once each
    bool operator==(const MessagingSettings&) const = default;
};

// ---- attribution ----
struct AttributionSettings {
    bool started = false;       // the SDK counts as started: events are sent at once, else held until StartSDK
    std::string attributionId;  // empty: one made up from the seed
    bool operator==(const AttributionSettings&) const = default;
};

// ---- notifications ----
struct LaunchIntentSettings {
    int id = 1;
    std::string channel = "default", title, text, data;
    bool operator==(const LaunchIntentSettings&) const = default;
};

struct NotificationSettings {
    std::optional<LaunchIntentSettings> launchIntent;  // the notification that "opened" the game, if any
    bool desktop = true;  // fired notifications also go to the desktop notifier (window runs only)
    bool operator==(const NotificationSettings&) const = default;
};

// ---- device ----
// Empty strings and zeros mean "the machine's own value".
struct DeviceSettings {
    bool online = true;
    std::string networkType = "wifi";  // "wifi" (local area network) or "carrier" while online
    // Which platform the game believes it is on while the services run: "android", "iphone" or "linux"; empty
    // leaves the engine's own. The game picks its platform keys and platform-only behaviour by it.
    std::string platform;
    std::string operatingSystem;        // e.g. "Android OS 13 / API-33" or "iOS 15.0.0"
    std::string operatingSystemFamily;  // e.g. "Other"; empty: "Linux"
    std::string model, language, gpuName, gpuVendor, gpuVersion;
    int memoryMB = 0;
    std::string deviceId, advertisingId;  // empty: made up from the seed
    double advertisingIdLatency = 0.2;
    bool operator==(const DeviceSettings&) const = default;
};

// ---- keys (placeholders; a real build puts its own here) ----
struct KeySettings {
    std::string networkAAppKeyAndroid = "local-network-a-android";
    std::string networkAAppKeyIphone = "local-network-a-iphone";
    std::string networkBSdkKey = "local-network-b-sdk-key";
    std::string networkBInterstitialUnit = "local-b-interstitial";
    std::string networkBRewardedUnit = "local-b-rewarded";
    std::string networkBBannerUnit = "local-b-banner";
    std::string appOpenUnitAndroid = "local-app-open-android";
    std::string appOpenUnitIphone = "local-app-open-iphone";
    std::string attributionDevKey = "local-attribution-dev-key";
    std::string attributionAppId = "local-attribution-app-id";
    bool operator==(const KeySettings&) const = default;
};

// ---- the whole file ----
struct ServiceSettings {
    ServiceSettings();  // the defaults

    uint64_t seed = 1;           // the stand-ins' own random source (fill, jitter, ids); never the game's
    double latencyJitter = 0.2;  // each latency varies by up to this fraction either way
    AdNetworkSettings networkA;
    AdNetworkSettings networkB;
    AppOpenSettings appOpen;
    AnalyticsSettings analytics;
    RemoteConfigSettings remoteConfig;
    MessagingSettings messaging;
    AttributionSettings attribution;
    NotificationSettings notifications;
    DeviceSettings device;
    KeySettings keys;
    bool operator==(const ServiceSettings&) const = default;

    static constexpr const char* FileName = "services.json";

    // JSON text of the settings (every field, so the file documents itself).
    std::string ToJson() const;
    // Reads settings from JSON text over the defaults. False when the text is not a JSON object (out is then the
    // defaults); problems are appended to `errors` (one line each) either way.
    static bool FromJson(const std::string& text, ServiceSettings& out, std::vector<std::string>* errors = nullptr);
};

}  // namespace sdk
