/*
 * Drives rewarded, interstitial and banner ads through one ad network SDK. Init picks the app key,
 * attaches handlers and starts the SDK; RewardInit and InterInit then attach their own handlers
 * once and make a first load. SDK events are re-posted and end in the On... methods, which refresh
 * the ready flags from the SDK instead of trusting the event. State is reported through
 * AdsManager::SetStatus, and Init needs an instance that has already been through Awake.
 */
#include "services/IronHelper.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "sdk/AdNetworkA.h"
#include "sdk/Services.h"

using namespace engine;

namespace {
sdk::AdNetworkA& Sdk() { return sdk::Services::NetworkA(); }
}  // namespace

IronHelper* IronHelper::instance() { return instance_.get(); }

// The latest object to wake becomes the instance that the static Init works on.
void IronHelper::Awake() {
    instance_ = this;
    TAG = "IRON ";
}

void IronHelper::OnDestroy() {
    // Clears the pointer only if it still names this object, so destroying an older helper leaves
    // a newer one registered.
    if (instance_.get() == this) instance_ = nullptr;
}

void IronHelper::Init(bool isDebug) {
    IronHelper* self = instance();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        return;
    }
    // A std::exception from any step below ends in the log and does not reach the caller; the
    // steps after the throwing one are skipped.
    try {
        // The key of the platform in force when the services start; a scene value wins over the settings.
        const sdk::KeySettings keys = sdk::Services::Settings().keys;
        // Only the running platform's scene field counts: on Android with just appIdIPHONE set,
        // the settings' Android key is used. Any other platform, such as the editor, gets
        // "UnSupport".
        if (Application::platform == RuntimePlatform::Android)
            AppKeyId = self->appIdANDROID.empty() ? keys.networkAAppKeyAndroid : self->appIdANDROID;
        else if (Application::platform == RuntimePlatform::IPhonePlayer)
            AppKeyId = self->appIdIPHONE.empty() ? keys.networkAAppKeyIphone : self->appIdIPHONE;
        else
            AppKeyId = "UnSupport";

        sdk::AdNetworkA& a = Sdk();
        if (isDebug) {
            a.ValidateIntegration();
            a.SetAdaptersDebug(true);
        }
        a.ShouldTrackNetworkState(true);
        // Handlers go on before the SDK starts, so an event raised during start-up already has a
        // receiver.
        self->Wire();
        a.Init(AppKeyId,
               {sdk::AdNetworkAUnit::RewardedVideo, sdk::AdNetworkAUnit::Interstitial, sdk::AdNetworkAUnit::Banner});
        Log::Info(TAG + "Init: ");
        self->InitKindsLater();
        Log::Info(TAG + "Init DONE");
    } catch (const std::exception& e) {
        Log::Error(TAG + "Init: " + e.what());
    }
}

// Impressions and banner events; each handed to the main thread before it reaches the game.
void IronHelper::Wire() {
    // Handlers are added with +=, so a second pass would make each event run twice.
    if (wired_) return;
    wired_ = true;
    sdk::AdNetworkA& a = Sdk();
    // The callbacks hold a Ref and test it inside the posted call, because the object may be
    // destroyed between the event and its turn on the main thread.
    Ref<IronHelper> self(this);
    a.onImpressionSuccess += [](sdk::AdNetworkAImpression impression) {
        Post([impression] { Log::Info(TAG + "ImpressionSuccess " + impression.allData); });
    };
    // Decided once, when the handlers are attached; a later change of UseBanner does not add them.
    if (AdsManager::UseBanner()) {
        a.onBannerAdLoaded += [self] {
            Post([self] {
                if (self) self->OnBannerAdLoaded();
            });
        };
        a.onBannerAdLoadFailed += [self](sdk::AdNetworkAError e) {
            Post([self, e] {
                if (self) self->OnBannerAdLoadFailedEvent(e);
            });
        };
    }
}

void IronHelper::RewardInit() {
    sdk::AdNetworkA& a = Sdk();
    // Guards only the subscriptions: a repeated call skips them but still tries a load.
    if (!isInitReward) {
        Ref<IronHelper> self(this);
        a.onRewardedVideoAvailabilityChanged += [self](bool v) {
            Post([self, v] {
                if (self) self->RewardOnReady(v);
            });
        };
        a.onRewardedVideoAdRewarded += [self](sdk::AdNetworkAPlacement p) {
            Post([self, p] {
                if (self) self->RewardOnShowSuscess(p);
            });
        };
        a.onRewardedVideoAdShowFailed += [self](sdk::AdNetworkAError e) {
            Post([self, e] {
                if (self) self->RewardOnShowFailed(e);
            });
        };
        a.onRewardedVideoAdOpened += [self] {
            Post([self] {
                if (self) self->RewardOnOpened();
            });
        };
        a.onRewardedVideoAdClicked += [self](sdk::AdNetworkAPlacement p) {
            Post([self, p] {
                if (self) self->RewardOnClick(p);
            });
        };
        a.onRewardedVideoAdClosed += [self] {
            Post([self] {
                if (self) self->RewardOnClose();
            });
        };
    }
    Log::Info(TAG + "RewardInit");
    RewardLoad();
    isInitReward = true;
}

void IronHelper::RewardLoad() {
    // Trusts the cached flag. Otherwise it reports Load and reads availability; no load request is
    // sent here, and later changes arrive through RewardOnReady.
    if (RewardIsReady) return;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Load, rewardPlacementName, rewardItem);
    RewardIsReady = RewardSdkReady();
}

// The event's value is ignored and the SDK asked again, since availability may have changed while
// the call waited in the queue.
void IronHelper::RewardOnReady(bool) {
    RewardIsReady = RewardSdkReady();
    RewardCountTry = 0;
    Log::Info(TAG + "RewardOnReady " + (RewardIsReady ? "True" : "False"));
}

bool IronHelper::RewardSdkReady() { return Sdk().IsRewardedVideoAvailable(); }
void IronHelper::RewardSdkShow() { Sdk().ShowRewardedVideo(rewardPlacementName); }

void IronHelper::InterInit() {
    sdk::AdNetworkA& a = Sdk();
    // Same once-only guard as in RewardInit, with InterLoad run on every call.
    if (!isInitInter) {
        Ref<IronHelper> self(this);
        a.onInterstitialAdReady += [self] {
            Post([self] {
                if (self) self->InterOnReady();
            });
        };
        a.onInterstitialAdLoadFailed += [self](sdk::AdNetworkAError e) {
            Post([self, e] {
                if (self) self->InterOnLoadFailed(e);
            });
        };
        a.onInterstitialAdShowSucceeded += [self] {
            Post([self] {
                if (self) self->InterOnShowSuscess();
            });
        };
        a.onInterstitialAdShowFailed += [self](sdk::AdNetworkAError e) {
            Post([self, e] {
                if (self) self->InterOnShowFailed(e);
            });
        };
        a.onInterstitialAdClicked += [self] {
            Post([self] {
                if (self) self->InterOnClick();
            });
        };
        a.onInterstitialAdClosed += [self] {
            Post([self] {
                if (self) self->InterOnClose();
            });
        };
    }
    Log::Info(TAG + "InterInit");
    InterLoad();
    isInitInter = true;
}

void IronHelper::InterLoad() {
    // Unlike RewardLoad, this refreshes the flag first, so a stale true cannot block a load. An ad
    // already waiting means no Load status and no request.
    InterIsReady = InterSdkReady();
    if (InterIsReady) return;
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Load, interPlacemenetName, interItem);
    Sdk().LoadInterstitial();
}

void IronHelper::InterOnReady() {
    InterIsReady = InterSdkReady();
    InterCountTry = 0;
    Log::Info(TAG + "InterOnReady " + (InterIsReady ? "True" : "False"));
}

bool IronHelper::InterSdkReady() { return Sdk().IsInterstitialReady(); }
void IronHelper::InterSdkShow() { Sdk().ShowInterstitial(interPlacemenetName); }

// ---- banner ----

void IronHelper::InitBanner() {
    Sdk().LoadBanner(sdk::AdNetworkABannerSize::Banner, sdk::AdNetworkABannerPosition::Bottom);
}

void IronHelper::OnBannerAdLoaded() {
    // A user who became ad-free while the banner loaded never sees it.
    if (AdsManager::IsNotShowAds()) {
        DestroyBaner();
        return;
    }
    Sdk().DisplayBanner();
    bannerShown_ = true;
}

void IronHelper::OnBannerAdLoadFailedEvent(std::any) {
    // Allows one retry: the first failure sets the flag, loads again and reports Fail; a second
    // returns here with neither. The flag is static, so the limit is shared by all instances.
    if (tryLoadBanner) return;
    tryLoadBanner = true;
    Sdk().LoadBanner(sdk::AdNetworkABannerSize::Banner, sdk::AdNetworkABannerPosition::Bottom);
    AdsManager::SetStatus(AdType::Banner, AdEvent::Fail, "Default", "Default");
}

void IronHelper::DestroyBaner() {
    Sdk().DestroyBanner();
    bannerShown_ = false;
}

void IronHelper::ResetStaticsForTests() {
    // The base class resets its own statics first, then the ones used here return to their
    // starting values.
    AdsBase<IronHelper>::ResetStaticsForTests();
    AppKeyId = "UnSupport";
    tryLoadBanner = false;
    bannerShown_ = false;
}
