#pragma once
// Orvik::Helper::AdsBase<T>: what every ad-network adapter shares. It holds the ready flags, the retry counters,
// the pending caller callbacks and the placement and item of the ad in progress, and reacts to every SDK event:
// status reports to AdsManager::SetStatus, analytics on failures and successes, the caller's one answer, pausing
// the game while its own full-screen ad is up, and reloading with at most `rewardCountMax` / `interCountMax`
// retries 15 s apart. A subclass wires its SDK's events to the handlers and loads, queries and shows.
//
// Threads: the handlers run on the main thread. A subclass hands every SDK event over with Post() first, so the
// game, the callbacks and the analytics are only ever touched there. The static flags and counters are atomic and
// may be read from any thread.
#include <any>
#include <atomic>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "services/AdsManager.h"

namespace Orvik::Helper {

// The pause of the game behind a full-screen ad. One holder at a time: it remembers the time scale and whether
// the music was playing, and only that holder's Release restores them.
class AdPause {
public:
    static void Hold(const void* owner);     // freezes time and music unless another owner holds them
    static void Release(const void* owner);  // restores what Hold found; nothing for another owner
    static bool IsHeld() { return owner_ != nullptr; }
    static void ResetForTests();

private:
    static inline const void* owner_ = nullptr;
    static inline float timeScale_ = 1.0f;
    static inline bool musicWasPlaying_ = false;
};

template <class T>
class AdsBase : public engine::Behaviour {
public:
    // ---- per network (one copy for each T) ----
    static inline std::string TAG = "[ADS] ";  // log prefix; each adapter sets its own
    static inline std::string interItem = "Default";
    static inline std::atomic<bool> InterIsReady{false};  // the facade's network choice reads it
    static inline std::atomic<int> InterCountTry{0};
    static inline std::atomic<bool> isInitInter{false};
    static inline std::string rewardItem = "Default";
    static inline std::atomic<bool> RewardIsReady{false};
    static inline std::atomic<int> RewardCountTry{0};
    static inline std::atomic<bool> isInitReward{false};

    // ---- instance ----
    int interCountMax = 3;
    std::string interPlacemenetName = "DefaultInterstitial";
    AdCallback onInterShowSuccess;  // pending interstitial answer
    int rewardCountMax = 3;
    std::string rewardPlacementName = "DefaultRewardedVideo";
    AdCallback onRewardShowSuccess;               // pending rewarded answer
    AdEvent rewardEvent = AdEvent::NotAvailable;  // Show, then Success when granted, Load after closing

    float retryDelay = 15.0f;       // seconds of real time between load retries
    float lateRewardWindow = 3.0f;  // seconds after an early close in which a late reward still counts
    float rewardShowTimeout = 10.0f;  // seconds of real time for a rewarded show to start before it counts as failed

    // ---- called by AdsManager (main thread): show when the SDK has an ad ready, else NotAvailable and reload ----
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName, const std::string& itemData);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& item);

    // ---- written by each adapter ----
    virtual void RewardInit() = 0;  // wire the rewarded events, then load
    virtual void RewardLoad() = 0;  // request a rewarded video unless one is ready
    virtual void RewardOnReady(bool avaiable) = 0;
    virtual void InterInit() = 0;
    virtual void InterLoad() = 0;
    virtual void InterOnReady() = 0;
    virtual bool RewardSdkReady() = 0;  // the SDK's readiness, asked now
    virtual void RewardSdkShow() = 0;   // asks the SDK to show for rewardPlacementName
    virtual bool InterSdkReady() = 0;
    virtual void InterSdkShow() = 0;  // for interPlacemenetName

    // ---- SDK events (main thread); `obj` is the SDK's error or ad information, or empty ----
    virtual void RewardOnLoadFailed(std::any obj);
    virtual void RewardOnShowFailed(std::any obj);
    virtual void RewardOnOpened();  // the video is on screen
    virtual void RewardOnClick(std::any obj);
    virtual void RewardOnClose();
    virtual void RewardOnShowSuscess(std::any obj);  // the reward is earned
    virtual void InterOnLoadFailed(std::any obj);
    virtual void InterOnShowFailed(std::any obj);
    virtual void InterOnShowSuscess();  // displayed
    virtual void InterOnClick();
    virtual void InterOnClose();

    // ---- showing: call right before asking the SDK to show ----
    void RewardShow(AdCallback status, const std::string& placementName, const std::string& itemData);
    void InterShow(AdCallback status, const std::string& placementName, const std::string& itemData);
    // Pauses the game for this adapter's ad of `kind`, or ends that pause; another holder's pause is left alone.
    void PauseApp(bool pause, AdType kind);

    // Runs `action` on the main thread, after the SDK events handed over before it (any thread).
    static void Post(std::function<void()> action);
    static void ResetStaticsForTests();

protected:
    // Wires and loads rewarded videos 1 s and interstitials 2 s from now, in real time.
    void InitKindsLater();
    const void* PauseOwner(AdType kind) const {
        return kind == AdType::Interstitial ? (const void*)&onInterShowSuccess : (const void*)&onRewardShowSuccess;
    }

private:
    bool ErrorFields(const std::any& obj, std::string& code, std::string& description, std::string& text) const;
    void SendError(const std::string& eventName, const std::any& obj);
    void ScheduleLoad(AdType kind);
    std::string Trimmed() const;

    AdCallback lateReward_;  // the callback of a video closed early, for a reward that follows the close
    double lateRewardUntil_ = 0;
    int rewardShowId_ = 0;        // counts shows, so a bound set for an earlier one leaves a later one alone
    bool rewardOpened_ = false;   // the current show has started
};

}  // namespace Orvik::Helper
