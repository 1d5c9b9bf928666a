/*
 * Loads one app-open ad at a time, shows it when asked or when the game resumes, and fetches the
 * next once it is gone. Load asks the SDK, OnLoaded keeps the ad or schedules a retry,
 * ShowAdIfAvailable attaches the handlers and presents it, and OnDismissed or OnFailedToPresent
 * drops it and loads again. SDK answers are posted to the main thread before they touch any state.
 * The static flags IsLoading, IsShowing and IsTimeOut, together with the held ad, decide whether a
 * load or show may start, so their order of change matters.
 */
#include "services/AdsOpenManager.h"

#include <algorithm>
#include <cstdio>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameConfig.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/MainThread.h"
#include "engine/tween/Tween.h"
#include "sdk/Services.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

sdk::AppOpenAds& Sdk() { return sdk::Services::AppOpen(); }

const char* Flag(bool b) { return b ? "True" : "False"; }

// Negative spans print as "0.0". The bounded print cuts very long numbers to 31 characters, which
// happens before the first ad, when the elapsed time is close to the largest double.
std::string Seconds(double s) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", std::max(0.0, s));
    return b;
}

}  // namespace

AdsOpenManager* AdsOpenManager::instance() { return instance_.get(); }

// ---- life ----

void AdsOpenManager::Awake() {
    // The newest object takes the instance over; OnDestroy therefore checks that it is still the
    // current one.
    instance_ = this;
    Sdk();  // the services' settings are in force once they run
    const sdk::KeySettings keys = sdk::Services::Settings().keys;
    if (androidId.empty()) androidId = keys.appOpenUnitAndroid;
    if (iphoneId.empty()) iphoneId = keys.appOpenUnitIphone;
    adUnitId = Application::platform == RuntimePlatform::Android ? androidId : iphoneId;
    isInit = true;
    Log::Info("AdsOpenManager Init");
    // Comes last, because the load needs adUnitId and its answer may lead straight to a show.
    Load(true);
}

void AdsOpenManager::OnDestroy() {
    // Runs before the instance check, since a replaced object may still hold the pause and has to
    // give it back.
    ReleasePause();
    if (instance_.get() != this) return;
    instance_ = nullptr;
    // The answers of this instance's loads and ad go with it; they must not block a later one.
    IsLoading = false;
    IsShowing = false;
}

void AdsOpenManager::OnApplicationPause(bool pause) {
    if (pause || !isInit) return;
    // Coming back from one of the facade's own ads is no return to the game.
    const AdEvent s = AdsManager::Status();
    if (s == AdEvent::Show || s == AdEvent::Success || s == AdEvent::Close) return;
    ShowAdIfAvailable("pause");
}

void AdsOpenManager::ResetStaticsForTests() {
    IsLoading = IsShowing = IsTimeOut = false;
}

// ---- requests ----

void AdsOpenManager::Show(const std::string& placement) {
    if (AdsOpenManager* self = instance()) self->ShowAdIfAvailable(placement);
}

void AdsOpenManager::LoadThenShow(const std::string& placement, float timeOut) {
    if (AdsOpenManager* self = instance()) self->StartCoroutine(self->DOLoadThenShow(placement, timeOut));
}

// The placement is taken by value because the routine outlives the caller's string. Load(false)
// keeps OnLoaded from showing the ad, so the show happens here. If an ad is already held, Load
// returns at once, IsLoading stays false and the wait is skipped.
Routine AdsOpenManager::DOLoadThenShow(std::string placement, float timeOut) {
    AdsOpenManager* self = instance();
    if (!self) {
        co_await WaitForEndOfFrame{};
        co_return;
    }
    self->Load(false);
    float elapsed = 0;
    while (IsLoading && elapsed < timeOut) {
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
    IsLoading = false;
    // The instance is read again, because the object may have gone during the frames waited.
    if ((self = instance())) self->ShowAdIfAvailable(placement);
    co_await WaitForEndOfFrame{};
}

bool AdsOpenManager::IsTimeToShow() {
    float threshold = 15;
    if (::GameConfig* config = DataManager::GameConfig()) threshold = (float)config->timePlayToShowOpenAds();
    // An ad that ended at 100 s with the clock at 112 s gives 12, which a threshold of 15 refuses;
    // at 115 s it passes. Before any ad the last time is the lowest double, so the rule passes.
    const double elapsed = AdsManager::Clock() - AdsManager::LastTimeShowAd();
    if (DebugMode::IsDebugMode())
        Log::Info("AdsOpenManager LastTimeShowAd: " + Seconds(elapsed) +
                  " timePlayToShowOpenAds: " + std::to_string((int)threshold));
    return elapsed >= threshold;
}

bool AdsOpenManager::IsAdAvailable() const { return ad && ad->CanShowAd(); }

// ---- loading ----

void AdsOpenManager::Load(bool showIfAvaible) {
    // One ad at a time: a held ad, an outstanding load or an ad on screen each make this call do
    // nothing. Callers that want a fresh ad must first drop the old one and clear the flags.
    if (ad || IsLoading || IsShowing) return;
    IsLoading = true;
    IsTimeOut = false;
    const double startedAt = Time::realtimeSinceStartup;
    Log::Info(std::string("AdsOpenManager Load ShowIfAvaible ") + Flag(showIfAvaible));
    FirebaseHelper::LogEvent("Ad_Open_Load_" + placementName);
    try {
        Ref<AdsOpenManager> self(this);
        Sdk().Load(adUnitId, sdk::AdOrientation::Portrait, sdk::AdRequest{},
                   [self, showIfAvaible, startedAt](std::shared_ptr<sdk::AppOpenAd> loaded,
                                                    std::optional<sdk::AdError> error) {
                       // The reference is tested inside the posted call, since the object may be
                       // destroyed between the SDK's answer and the main thread's turn.
                       MainThread::Post([self, loaded, error, showIfAvaible, startedAt] {
                           if (self) self->OnLoaded(loaded, error, showIfAvaible, startedAt);
                       });
                   });
    } catch (const std::exception& e) {
        Log::Error(std::string("AdsOpenManager Load: ") + e.what());
        // A load that never started is no load outstanding: left set, the flag would block every later one.
        IsLoading = false;
        RetryLater();
    }
}

void AdsOpenManager::OnLoaded(std::shared_ptr<sdk::AppOpenAd> loaded, std::optional<sdk::AdError> error,
                              bool showIfAvaible, double startedAt) {
    IsLoading = false;
    const std::string loadTime = Seconds(Time::realtimeSinceStartup - startedAt);
    // A missing ad without an error counts as a failure too, so the retry also covers an empty
    // answer.
    if (error || !loaded) {
        const std::string reason = error ? error->GetMessage() : "no ad";
        Log::Info("AdsOpenManager Failed to load the ad. (reason: " + reason + " in " + loadTime + ")");
        FirebaseHelper::LogEvent("Ad_Open_Load_Fail_" + placementName, {{"load_time", loadTime}});
        RetryLater();
        return;
    }
    ad = std::move(loaded);
    FirebaseHelper::LogEvent("Ad_Open_Loaded_" + placementName, {{"load_time", loadTime}});
    Log::Info("AdsOpenManager Load: isLoaded " + loadTime);
    // IsTimeOut is read when the answer arrives, so a Cancel made during the load still counts.
    // The ad stays held for a later request, and the time rule in ShowAdIfAvailable applies as
    // well.
    if (showIfAvaible && !IsTimeOut) ShowAdIfAvailable("open");
}

// The retry loads without showing, so an ad that arrives late does not appear in the middle of
// play.
void AdsOpenManager::RetryLater() {
    Ref<AdsOpenManager> self(this);
    Tweens::DelayedCall(
        retryDelay,
        [self] {
            if (self) self->Load(false);
        },
        true);
}

// ---- showing ----

void AdsOpenManager::ShowAdIfAvailable(const std::string& placement) {
    try {
        const bool available = IsAdAvailable(), timeToShow = IsTimeToShow();
        DebugMode::Log(std::string("AdsOpenManager ShowAdIfAvailable: ") + Flag(available) + " isShowingAd " +
                       Flag(IsShowing) + " IsTimeToShow " + Flag(timeToShow) + " " + placement);
        // Set before anything is loaded or shown, so the events of a load started below carry this
        // placement.
        placementName = placement;
        if (IsShowing) return;
        if (available) {
            if (!timeToShow) return;  // it stays loaded for the next return
            UIToast::ShowLoading("Ads is showing...", 3.0f);
            Attach(*ad);
            // The flag keeps this object to one hold however often a show is requested, matching
            // the single release in ReleasePause.
            if (!pauseHeld_) {
                Orvik::Helper::AdPause::Hold(this);
                pauseHeld_ = true;
            }
            ad->Show();
            FirebaseHelper::LogEvent("Ad_Open_Show_" + placementName);
            return;
        }
        if (!IsLoading) Load(false);
    } catch (const std::exception& e) {
        Log::Error(std::string("AdsOpenManager ShowAdIfAvailable: ") + e.what());
    }
}

// Each handler captures only a reference to the manager and posts its work, so an event that comes
// after the manager's end is dropped.
void AdsOpenManager::Attach(sdk::AppOpenAd& shown) {
    Ref<AdsOpenManager> self(this);
    auto onMain = [self](auto action) {
        MainThread::Post([self, action] {
            if (self) action(*self);
        });
    };
    shown.onAdFullScreenContentOpened += [onMain] { onMain([](AdsOpenManager& m) { m.OnPresented(); }); };
    shown.onAdFullScreenContentClosed += [onMain] { onMain([](AdsOpenManager& m) { m.OnDismissed(); }); };
    shown.onAdFullScreenContentFailed += [onMain](sdk::AdError e) {
        onMain([e](AdsOpenManager& m) { m.OnFailedToPresent(e); });
    };
    shown.onAdImpressionRecorded += [onMain] {
        onMain([](AdsOpenManager&) { Log::Info("AdsOpenManager Recorded ad impression"); });
    };
    shown.onAdPaid += [onMain](sdk::AdValue v) {
        onMain([v](AdsOpenManager&) {
            Log::Info("AdsOpenManager Received paid event. (currency: " + v.currencyCode +
                      ", value: " + std::to_string(v.valueMicros));
        });
    };
}

void AdsOpenManager::OnPresented() {
    FirebaseHelper::LogEvent("Ad_Open_Success_" + placementName);
    Log::Info("AdsOpenManager Displayed app open ad Success");
    IsShowing = true;
}

void AdsOpenManager::OnDismissed() {
    FirebaseHelper::LogEvent("Ad_Open_Closed_" + placementName);
    Log::Info("AdsOpenManager Closed app open ad");
    // Both the ad and IsShowing must be cleared before Load below, which would otherwise return at
    // once and leave no ad for the next return.
    ad.reset();
    IsShowing = false;
    // The time is shared with AdsManager, so closing this ad also restarts the wait of the other
    // full-screen ads that read it.
    AdsManager::SetLastTimeShowAd(AdsManager::Clock());
    ReleasePause();
    Load(false);
}

// Cleans up like OnDismissed but leaves the last ad time alone: nothing was shown, so the wait
// does not start over.
void AdsOpenManager::OnFailedToPresent(const sdk::AdError& error) {
    FirebaseHelper::LogEvent("Ad_Open_Show_Failed_" + placementName);
    Log::Info("AdsOpenManager Failed to present the ad (reason: " + error.GetMessage() + ")");
    ad.reset();
    IsShowing = false;
    ReleasePause();
    Load(false);
}

// Can be called from every ending, in any order: only the first call after a hold releases it.
void AdsOpenManager::ReleasePause() {
    if (!pauseHeld_) return;
    pauseHeld_ = false;
    Orvik::Helper::AdPause::Release(this);
}
