#pragma once
// IronHelper: the adapter of ad network A (sdk/AdNetworkA.h). Network A loads rewarded videos by itself and
// reports their availability; interstitials load on request; the bottom banner shows once loaded.
//
// The app keys come from the services' settings (sdk::KeySettings) unless the scene sets them; they are never
// logged. Every SDK event reaches the base's handlers on the main thread.
#include <string>

#include "services/AdsBase.h"

class IronHelper : public Orvik::Helper::AdsBase<IronHelper> {
public:
    // ---- editor-set (empty: the settings' keys) ----
    std::string appIdANDROID;
    std::string appIdIPHONE;

    static inline std::string AppKeyId = "UnSupport";      // the running platform's key, chosen at creation
    static inline std::atomic<bool> tryLoadBanner{false};  // the one banner retry of a launch is used

    // ---- called by AdsManager (main thread; the base supplies ShowRewarded and ShowInterstitial) ----
    static void Init(bool isDebug);
    static void InitBanner();
    static void DestroyBaner();
    static bool BannerShown() { return bannerShown_; }

    static IronHelper* instance();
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
    void OnBannerAdLoadFailedEvent(std::any error);
    void OnBannerAdLoaded();
    void Wire();

    static inline engine::Ref<IronHelper> instance_;
    static inline bool bannerShown_ = false;
    bool wired_ = false;
};
