#pragma once
// MaxHelper: the adapter of ad network B (sdk/AdNetworkB.h), addressed by ad unit id: rewarded and interstitial
// units load on request and answer readiness at once; the banner unit is created at the bottom centre.
//
// The SDK key and the unit ids come from the services' settings (sdk::KeySettings) unless the scene sets them;
// they are never logged. Every SDK event reaches the base's handlers on the main thread.
#include <string>

#include "services/AdsBase.h"

class MaxHelper : public Orvik::Helper::AdsBase<MaxHelper> {
public:
    // ---- build settings (empty: the settings' values) ----
    std::string SDK_KEY;
    std::string interId, rewardId, bannerId;

    static inline std::atomic<bool> tryLoadBanner{false};  // the one banner retry of a launch is used

    // ---- called by AdsManager (main thread; the base supplies ShowRewarded and ShowInterstitial) ----
    static void Init(bool isDebug);
    static void InitBanner();
    static void DestroyBaner();
    static bool BannerShown() { return bannerShown_; }

    static MaxHelper* instance();
    static void ResetStaticsForTests();

    void RewardInit() override;
    void RewardLoad() override;
    void RewardOnReady(bool avaiable) override;
    void InterInit() override;
    void InterLoad() override;
    void InterOnReady() override;
    bool RewardSdkReady() override;
    void RewardSdkShow() override;
    bool InterSdkReady() override;
    void InterSdkShow() override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSdkInitialized();
    void OnBannerAdLoadedEvent();
    void OnBannerAdLoadFailedEvent(std::any error);

    static inline engine::Ref<MaxHelper> instance_;
    static inline bool bannerShown_ = false;
    bool wiredInit_ = false, wiredReward_ = false, wiredInter_ = false, wiredBanner_ = false;
};
