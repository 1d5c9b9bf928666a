#pragma once
// Ad network B: a mediation SDK addressed by ad unit id. The game sets the SDK key, initialises, loads
// rewarded and interstitial ads per unit, asks readiness synchronously and shows by unit id and placement; the
// banner is created, shown and destroyed by unit id.
//
// Threads: calls may come from any thread. Events come on the main thread (in the input phase), except
// onRewardedAdReceivedReward, which the SDK raises on its own worker thread.
//
// Sections: values, the interface (set-up, rewarded, interstitial, banner), events.
#include <string>

#include "sdk/SdkEvent.h"

namespace sdk {

// ---- values ----
struct AdNetworkBErrorInfo {
    int code = 0;
    std::string message;
    std::string ToString() const;  // "ErrorInfo{code=<code>, message=<message>}"
};

namespace AdNetworkBErrorCode {
constexpr int NoFill = 204;
constexpr int NoNetwork = -1009;
constexpr int NetworkTimeout = -1001;
constexpr int NotInitialized = -5601;  // loads before (or without) a successful initialisation
constexpr int InvalidUnit = -5602;     // empty unit id
constexpr int Unspecified = -1;        // the server answered with an error
constexpr int AdNotReady = -24;        // show with nothing loaded
constexpr int DisplayFailed = -4205;
constexpr int FullscreenAlreadyShowing = -23;
}  // namespace AdNetworkBErrorCode

struct AdNetworkBAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "REWARDED", "INTER", "BANNER"
    std::string networkName = "Local";
    std::string placement;
    double revenue = 0.0;  // dollars
};

struct AdNetworkBReward {
    std::string label = "coins";
    int amount = 1;
};

struct AdNetworkBSdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

enum class AdNetworkBBannerPosition { TopCenter, BottomCenter };

// ---- the interface ----
class AdNetworkB {
public:
    virtual ~AdNetworkB() = default;

    // set-up
    virtual void ShowMediationDebugger() = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;  // never logged
    // Answered by onSdkInitialized (isSuccessfullyInitialized false without a key or when init fails).
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() = 0;

    // rewarded
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "") = 0;

    // interstitial
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "") = 0;

    // banner: created banners load by themselves
    virtual void CreateBanner(const std::string& adUnitId, AdNetworkBBannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // ---- events: the first argument is the ad unit id ----
    SdkEvent<AdNetworkBSdkConfiguration> onSdkInitialized;
    SdkEvent<std::string, AdNetworkBAdInfo> onRewardedAdLoaded;
    SdkEvent<std::string, AdNetworkBErrorInfo> onRewardedAdLoadFailed;
    SdkEvent<std::string, AdNetworkBAdInfo> onRewardedAdDisplayed;
    SdkEvent<std::string, AdNetworkBErrorInfo, AdNetworkBAdInfo> onRewardedAdDisplayFailed;
    SdkEvent<std::string, AdNetworkBAdInfo> onRewardedAdClicked;
    SdkEvent<std::string, AdNetworkBReward, AdNetworkBAdInfo> onRewardedAdReceivedReward;  // WORKER THREAD
    SdkEvent<std::string, AdNetworkBAdInfo> onRewardedAdHidden;
    SdkEvent<std::string, AdNetworkBAdInfo> onInterstitialLoaded;
    SdkEvent<std::string, AdNetworkBErrorInfo> onInterstitialLoadFailed;
    SdkEvent<std::string, AdNetworkBAdInfo> onInterstitialDisplayed;
    SdkEvent<std::string, AdNetworkBErrorInfo, AdNetworkBAdInfo> onInterstitialDisplayFailed;
    SdkEvent<std::string, AdNetworkBAdInfo> onInterstitialClicked;
    SdkEvent<std::string, AdNetworkBAdInfo> onInterstitialHidden;
    SdkEvent<std::string, AdNetworkBAdInfo> onBannerLoaded;
    SdkEvent<std::string, AdNetworkBErrorInfo> onBannerLoadFailed;
};

}  // namespace sdk
