/*
 * Drives ad network B for the shared adapter base. Init hooks the SDK's start and banner events,
 * then starts the SDK; once the start is reported, OnSdkInitialized calls the base's
 * InitKindsLater. RewardInit and InterInit each hook their own events and request a first ad. SDK
 * events go through Post before they touch the adapter, and their results end in the base's
 * handlers or the banner methods here. Readiness is asked of the SDK by unit id.
 */
#include "services/MaxHelper.h"

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "sdk/AdNetworkB.h"
#include "sdk/Services.h"

using namespace engine;

namespace {
sdk::AdNetworkB& Sdk() { return sdk::Services::NetworkB(); }
}  // namespace

MaxHelper* MaxHelper::instance() { return instance_.get(); }

// Registers the object that the static entry points work on, so it has to run before Init, which
// only logs an error when there is no instance.
void MaxHelper::Awake() {
    instance_ = this;
    TAG = "MAX ";
    const sdk::KeySettings keys = sdk::Services::Settings().keys;
    if (SDK_KEY.empty()) SDK_KEY = keys.networkBSdkKey;
    if (interId.empty()) interId = keys.networkBInterstitialUnit;
    if (rewardId.empty()) rewardId = keys.networkBRewardedUnit;
    if (bannerId.empty()) bannerId = keys.networkBBannerUnit;
}

void MaxHelper::OnDestroy() {
    // Another adapter may have registered itself since, so the reference is cleared only while it
    // still points here.
    if (instance_.get() == this) instance_ = nullptr;
}

void MaxHelper::Init(bool isDebug) {
    MaxHelper* self = instance();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        return;
    }
    try {
        sdk::AdNetworkB& b = Sdk();
        if (isDebug) b.ShowMediationDebugger();
        // A repeated Init would otherwise add the handler again and run OnSdkInitialized twice for
        // one event.
        if (!self->wiredInit_) {
            self->wiredInit_ = true;
            Ref<MaxHelper> ref(self);
            b.onSdkInitialized += [ref](sdk::AdNetworkBSdkConfiguration) {
                Post([ref] {
                    // The reference is tested inside the posted work, not when the event fires,
                    // because the adapter may be gone by the time the work runs. The other
                    // handlers follow the same pattern.
                    if (ref) ref->OnSdkInitialized();
                });
            };
        }
        // The banner is created right after Init and may load before the SDK reports its start.
        if (AdsManager::UseBanner() && !self->wiredBanner_) {
            // This flag is separate from wiredInit_, so if UseBanner() is false at the first Init
            // and true at a later one, the banner handlers are still added then.
            self->wiredBanner_ = true;
            Ref<MaxHelper> ref(self);
            b.onBannerLoaded += [ref](std::string, sdk::AdNetworkBAdInfo) {
                Post([ref] {
                    if (ref) ref->OnBannerAdLoadedEvent();
                });
            };
            b.onBannerLoadFailed += [ref](std::string, sdk::AdNetworkBErrorInfo e) {
                Post([ref, e] {
                    if (ref) ref->OnBannerAdLoadFailedEvent(e);
                });
            };
        }
        // The handlers are in place before this point so that nothing raised during the start is
        // missed, and the key is set before the SDK starts.
        b.SetSdkKey(self->SDK_KEY);
        b.InitializeSdk();
    } catch (const std::exception& e) {
        Log::Error(TAG + "Init: " + e.what());
    }
}

void MaxHelper::OnSdkInitialized() {
    InitKindsLater();
    Log::Info(TAG + "Init DONE");
}

void MaxHelper::RewardInit() {
    // Only the hooking is guarded. A second call still goes on to RewardLoad, which does nothing
    // if a video is already held.
    if (!wiredReward_) {
        wiredReward_ = true;
        sdk::AdNetworkB& b = Sdk();
        Ref<MaxHelper> self(this);
        b.onRewardedAdLoaded += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->RewardOnReady(true);
            });
        };
        b.onRewardedAdLoadFailed += [self](std::string, sdk::AdNetworkBErrorInfo e) {
            Post([self, e] {
                if (self) self->RewardOnLoadFailed(e);
            });
        };
        // Success comes from the reward event, not from display or close, so a video that closes
        // without a reward reaches RewardOnClose alone.
        b.onRewardedAdReceivedReward += [self](std::string, sdk::AdNetworkBReward, sdk::AdNetworkBAdInfo info) {
            Post([self, info] {
                if (self) self->RewardOnShowSuscess(info);
            });
        };
        b.onRewardedAdDisplayFailed += [self](std::string, sdk::AdNetworkBErrorInfo e, sdk::AdNetworkBAdInfo) {
            Post([self, e] {
                if (self) self->RewardOnShowFailed(e);
            });
        };
        b.onRewardedAdDisplayed += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->RewardOnOpened();
            });
        };
        b.onRewardedAdClicked += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->RewardOnClick({});
            });
        };
        b.onRewardedAdHidden += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->RewardOnClose();
            });
        };
    }
    Log::Info(TAG + "RewardInit");
    RewardLoad();
    isInitReward = true;
}

void MaxHelper::RewardLoad() {
    // A video already held is kept: no Load status is set and no second request is sent.
    if (RewardSdkReady()) return;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, rewardPlacementName, rewardItem);
    Sdk().LoadRewardedAd(rewardId);
}

// The argument is ignored and the SDK is asked again, so the flag shows what it holds when the
// posted work runs. The try count returns to 0 whatever the answer.
void MaxHelper::RewardOnReady(bool) {
    RewardIsReady = RewardSdkReady();
    RewardCountTry = 0;
    Log::Info(TAG + "RewardOnReady " + (RewardIsReady ? "True" : "False"));
}

bool MaxHelper::RewardSdkReady() { return Sdk().IsRewardedAdReady(rewardId); }
void MaxHelper::RewardSdkShow() { Sdk().ShowRewardedAd(rewardId, rewardPlacementName); }

void MaxHelper::InterInit() {
    if (!wiredInter_) {
        wiredInter_ = true;
        sdk::AdNetworkB& b = Sdk();
        Ref<MaxHelper> self(this);
        b.onInterstitialLoaded += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->InterOnReady();
            });
        };
        b.onInterstitialLoadFailed += [self](std::string, sdk::AdNetworkBErrorInfo e) {
            Post([self, e] {
                if (self) self->InterOnLoadFailed(e);
            });
        };
        // Interstitials have no reward event, so being displayed is what counts as success.
        b.onInterstitialDisplayed += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->InterOnShowSuscess();
            });
        };
        b.onInterstitialDisplayFailed += [self](std::string, sdk::AdNetworkBErrorInfo e, sdk::AdNetworkBAdInfo) {
            Post([self, e] {
                if (self) self->InterOnShowFailed(e);
            });
        };
        b.onInterstitialClicked += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->InterOnClick();
            });
        };
        b.onInterstitialHidden += [self](std::string, sdk::AdNetworkBAdInfo) {
            Post([self] {
                if (self) self->InterOnClose();
            });
        };
    }
    Log::Info(TAG + "InterInit");
    InterLoad();
    isInitInter = true;
}

void MaxHelper::InterLoad() {
    // Unlike RewardLoad, this refreshes the stored flag before deciding, so a stale true cannot
    // hold back a request.
    InterIsReady = InterSdkReady();
    if (InterIsReady) return;
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, interPlacemenetName, interItem);
    Sdk().LoadInterstitial(interId);
}

void MaxHelper::InterOnReady() {
    InterIsReady = InterSdkReady();
    InterCountTry = 0;
    Log::Info(TAG + "InterOnReady " + (InterIsReady ? "True" : "False"));
}

bool MaxHelper::InterSdkReady() { return Sdk().IsInterstitialReady(interId); }
void MaxHelper::InterSdkShow() { Sdk().ShowInterstitial(interId, interPlacemenetName); }

// ---- banner ----

void MaxHelper::InitBanner() {
    MaxHelper* self = instance();
    if (!self) return;
    // Only creates the banner; showing it waits for OnBannerAdLoadedEvent.
    Sdk().CreateBanner(self->bannerId, sdk::AdNetworkBBannerPosition::BottomCenter);
}

void MaxHelper::OnBannerAdLoadedEvent() {
    // Ads may have been turned off while the banner was loading, in which case it is destroyed
    // instead of shown.
    if (AdsManager::IsNotShowAds()) {
        DestroyBaner();
        return;
    }
    Sdk().ShowBanner(bannerId);
    bannerShown_ = true;
}

void MaxHelper::OnBannerAdLoadFailedEvent(std::any) {
    // The first failure takes the retry, creates the banner again and reports Fail. Later failures
    // return here, with no request and no status.
    if (tryLoadBanner) return;
    tryLoadBanner = true;
    Sdk().CreateBanner(bannerId, sdk::AdNetworkBBannerPosition::BottomCenter);
    AdsManager::SetStatus(AdType::Banner, AdEvent::Fail, "Default", "Default");
}

void MaxHelper::DestroyBaner() {
    MaxHelper* self = instance();
    if (!self) return;
    Sdk().DestroyBanner(self->bannerId);
    bannerShown_ = false;
}

// The wired flags belong to each object and start false with a new one, so only the static state
// is reset here.
void MaxHelper::ResetStaticsForTests() {
    AdsBase<MaxHelper>::ResetStaticsForTests();
    tryLoadBanner = false;
    bannerShown_ = false;
}
