#pragma once
// Ad network A: a mediation SDK that loads rewarded videos on its own and reports their availability, loads
// interstitials on request and shows a bottom banner.
//
// Threads: every call may come from any thread. Events come on the main thread (in the input phase), except
// onRewardedVideoRewarded, which the SDK raises on its own worker thread.
//
// Sections: values, the interface (set-up, rewarded videos, interstitials, banner), events.
#include <string>
#include <vector>

#include "sdk/SdkEvent.h"

namespace sdk {

// ---- values ----
struct AdNetworkAError {
    int code = 0;
    std::string description;
    std::string ToString() const;  // "<code> : <description>"
};

// Error codes of network A.
namespace AdNetworkAErrorCode {
constexpr int NotInitialized = 508;  // init never finished (or failed)
constexpr int NoFill = 509;          // no ad to show
constexpr int NoInternet = 520;
constexpr int LoadFailed = 510;       // the server answered with an error
constexpr int NotReady = 1022;        // show with nothing loaded
constexpr int ShowFailed = 1023;      // the ad could not be displayed
constexpr int AlreadyShowing = 1036;  // another full-screen ad is up
constexpr int BannerNoFill = 606;
}  // namespace AdNetworkAErrorCode

struct AdNetworkAPlacement {
    std::string placementName;
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
    std::string ToString() const;  // "<placement> : <reward name> : <amount>"
};

struct AdNetworkAImpression {
    std::string allData;  // the impression as JSON text
};

enum class AdNetworkAUnit { RewardedVideo, Interstitial, Banner };
const char* ToString(AdNetworkAUnit unit);  // "rewardedvideo", "interstitial", "banner"

enum class AdNetworkABannerSize { Banner, Large, Rectangle, Smart };  // Banner is the standard 320x50
enum class AdNetworkABannerPosition { Top, Bottom };

// ---- the interface ----
class AdNetworkA {
public:
    virtual ~AdNetworkA() = default;

    // set-up
    virtual void ValidateIntegration() = 0;  // writes an integration report to the services log
    virtual void SetAdaptersDebug(bool enabled) = 0;
    virtual void ShouldTrackNetworkState(bool track) = 0;
    // Starts the SDK with the app key for the given ad units; initialised a moment later (no event). The key is
    // never logged. Rewarded videos then load by themselves when the units include RewardedVideo.
    virtual void Init(const std::string& appKey, const std::vector<AdNetworkAUnit>& units) = 0;
    virtual void OnApplicationPause(bool paused) = 0;  // forward the application's pause and resume
    virtual std::string GetAdvertiserId() = 0;         // the device's advertising id as this SDK sees it

    // rewarded videos (loaded by the SDK; watch onRewardedVideoAvailabilityChanged)
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placementName) = 0;

    // interstitials
    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;  // answered by onInterstitialAdReady or onInterstitialAdLoadFailed
    virtual void ShowInterstitial(const std::string& placementName) = 0;

    // banner
    virtual void LoadBanner(AdNetworkABannerSize size, AdNetworkABannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;

    // ---- events ----
    SdkEvent<AdNetworkAImpression> onImpressionSuccess;  // one per shown ad, after it opened
    SdkEvent<bool> onRewardedVideoAvailabilityChanged;   // each change of IsRewardedVideoAvailable
    SdkEvent<> onRewardedVideoAdOpened;
    SdkEvent<AdNetworkAPlacement> onRewardedVideoAdRewarded;  // WORKER THREAD: the reward is earned
    SdkEvent<AdNetworkAError> onRewardedVideoAdShowFailed;
    SdkEvent<AdNetworkAPlacement> onRewardedVideoAdClicked;
    SdkEvent<> onRewardedVideoAdClosed;
    SdkEvent<> onInterstitialAdReady;
    SdkEvent<AdNetworkAError> onInterstitialAdLoadFailed;
    SdkEvent<> onInterstitialAdOpened;
    SdkEvent<> onInterstitialAdShowSucceeded;
    SdkEvent<AdNetworkAError> onInterstitialAdShowFailed;
    SdkEvent<> onInterstitialAdClicked;
    SdkEvent<> onInterstitialAdClosed;
    SdkEvent<> onBannerAdLoaded;
    SdkEvent<AdNetworkAError> onBannerAdLoadFailed;
};

}  // namespace sdk
