/*
 * Carries a show request from the readiness check to the caller's answer and on to the next load.
 * The static Show methods find the adapter, initialise the ad kind if needed and ask the SDK for
 * readiness; the callback and placement are then stored and the game paused before the SDK is told
 * to show. From there the SDK's events drive the state: the handlers take the stored callback,
 * release the pause and request a new ad. AdPause is shared by the adapters, while the flags and
 * counters exist once for each adapter type.
 */
#include "services/AdsBase.h"

#include <algorithm>

#include "core/DebugMode.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/MainThread.h"
#include "engine/tween/Tween.h"
#include "foundation/MainThreadDispatcher.h"
#include "gameplay/audio/MusicManager.h"
#include "sdk/AdNetworkA.h"
#include "sdk/AdNetworkB.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "services/UniAdHelper.h"

using namespace engine;

namespace Orvik::Helper {

namespace {
// A callback that throws must not take the adapter down with it, nor be answered a second time.
void Answer(AdCallback& pending, AdEvent e, const std::string& tag) {
    // The slot is emptied before the call, so a callback that starts a new show can store its own
    // callback there without losing it afterwards. The explicit nullptr is needed because a
    // moved-from std::function has an unspecified value.
    AdCallback cb = std::move(pending);
    pending = nullptr;
    if (!cb) return;
    try {
        cb(e);
    } catch (const std::exception& ex) {
        Log::Error(tag + "callback threw: " + ex.what());
    } catch (...) {
        Log::Error(tag + "callback threw");
    }
}
}  // namespace

// ---- pause ----

void AdPause::Hold(const void* owner) {
    // A second Hold, even by the same owner, must not save again. With a scale of 1.0 the first
    // call remembers 1.0; another would remember the 0 it finds, and Release would leave the game
    // frozen.
    if (owner_) return;
    owner_ = owner;
    timeScale_ = Time::timeScale;
    AudioSource* music = MusicManager::AudioSourceReal();
    musicWasPlaying_ = music && music->isPlaying();
    Time::timeScale = 0;
    if (musicWasPlaying_) music->Pause();
}

// The handlers call this without knowing whether their ad ever paused the game, for instance after
// a failed background load, so a caller that holds nothing has to be a no-op.
void AdPause::Release(const void* owner) {
    if (!owner_ || owner_ != owner) return;
    owner_ = nullptr;
    Time::timeScale = timeScale_;
    // The source is looked up again because the one paused in Hold may not exist any more. Music
    // that was silent before the ad stays silent.
    AudioSource* music = MusicManager::AudioSourceReal();
    if (musicWasPlaying_ && music) music->UnPause();
    musicWasPlaying_ = false;
}

// Clears the bookkeeping alone; Time::timeScale and the music stay as they are.
void AdPause::ResetForTests() {
    owner_ = nullptr;
    timeScale_ = 1.0f;
    musicWasPlaying_ = false;
}

// ---- helpers ----

template <class T>
void AdsBase<T>::Post(std::function<void()> action) {
    // The return inside the try keeps an action that was enqueued from also being posted to the
    // engine's queue below.
    if (MainThreadDispatcher::Exists()) {
        try {
            MainThreadDispatcher::Instance().Enqueue(std::move(action));
            return;
        } catch (const std::exception&) {
            // the dispatcher went away meanwhile: the engine's own queue still reaches the main thread
        }
    }
    MainThread::Post(std::move(action));
}

// Makes TAG usable inside an event name: "[ADS] " becomes "[ADS]". A TAG of blanks gives an empty
// string, because npos + 1 wraps to 0 and the second erase removes everything.
template <class T>
std::string AdsBase<T>::Trimmed() const {
    std::string s = TAG;
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The pointer form of any_cast yields null on a type mismatch instead of throwing, so each SDK's
// error type can be tried in turn. The stored type must match exactly; otherwise the result is
// false and the three strings are left untouched.
template <class T>
bool AdsBase<T>::ErrorFields(const std::any& obj, std::string& code, std::string& description,
                             std::string& text) const {
    if (auto* a = std::any_cast<sdk::AdNetworkAError>(&obj)) {
        code = std::to_string(a->code);
        description = a->description;
        text = a->ToString();
        return true;
    }
    if (auto* b = std::any_cast<sdk::AdNetworkBErrorInfo>(&obj)) {
        code = std::to_string(b->code);
        description = b->message;
        text = b->ToString();
        return true;
    }
    return false;
}

// An empty `obj` sends nothing. Failures raised in this class, such as the start timeout or a
// caught exception, pass {} and therefore leave no error event.
template <class T>
void AdsBase<T>::SendError(const std::string& eventName, const std::any& obj) {
    std::string code, description, text;
    if (!ErrorFields(obj, code, description, text)) return;
    FirebaseHelper::LogEvent(eventName, {{"errorCode", code}, {"errorDescription", description}, {"error", text}});
    DebugMode::Log(TAG + eventName + " " + text);
}

template <class T>
void AdsBase<T>::ScheduleLoad(AdType kind) {
    // The Ref is tested when the call fires, as the adapter may be destroyed during the delay. The
    // delay runs in real time, so a retry still comes due while an ad holds the time scale at 0.
    Ref<AdsBase<T>> self(this);
    Tweens::DelayedCall(
        retryDelay,
        [self, kind] {
            if (!self) return;
            if (kind == AdType::Interstitial)
                self->InterLoad();
            else
                self->RewardLoad();
        },
        true);
}

template <class T>
void AdsBase<T>::InitKindsLater() {
    // The two kinds start one second apart. A show requested before its delay is over runs the
    // init itself if the isInit flag is still false.
    Ref<AdsBase<T>> ref(this);
    Tweens::DelayedCall(
        1.0f,
        [ref] {
            if (ref) ref->RewardInit();
        },
        true);
    Tweens::DelayedCall(
        2.0f,
        [ref] {
            if (ref) ref->InterInit();
        },
        true);
}

// ---- showing ----

template <class T>
void AdsBase<T>::RewardShow(AdCallback status, const std::string& placementName, const std::string& itemData) {
    rewardEvent = AdEvent::Show;
    InterCountTry = 0;
    // Placement, item and callback are stored before the SDK is asked to show, so an event that
    // arrives during that call already finds them.
    rewardPlacementName = placementName;
    rewardItem = itemData;
    onRewardShowSuccess = std::move(status);
    // Drops the callback of an earlier video that was closed early, so the reward of this show
    // cannot be credited to it.
    lateReward_ = nullptr;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Show, rewardPlacementName, rewardItem);
    PauseApp(true, AdType::VideoReward);
    // A show that never starts would leave the game paused and the caller waiting for ever: past the bound it
    // fails once, and whatever the SDK says later answers nobody.
    rewardOpened_ = false;
    // The number ties the timer to this show. If show 4 ends and show 5 starts within the timeout,
    // the timer of show 4 sees 5 and does nothing.
    const int show = ++rewardShowId_;
    Ref<AdsBase<T>> self(this);
    Tweens::DelayedCall(
        rewardShowTimeout,
        [self, show] {
            // The timer acts only if the adapter lives, no newer show has begun, the video has not
            // opened and the caller is still waiting.
            if (!self || self->rewardShowId_ != show || self->rewardOpened_ || !self->onRewardShowSuccess) return;
            Log::Error(TAG + "ShowRewarded -> the video did not start in time");
            self->RewardOnShowFailed({});
        },
        true);
}

template <class T>
void AdsBase<T>::InterShow(AdCallback status, const std::string& placementName, const std::string& itemData) {
    interPlacemenetName = placementName;
    onInterShowSuccess = std::move(status);
    interItem = itemData;
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Show, interPlacemenetName, interItem);
    // This pause outlasts the Success answer: InterOnShowSuscess leaves it in place, and
    // InterOnClose or one of the failure handlers ends it.
    PauseApp(true, AdType::Interstitial);
}

template <class T>
void AdsBase<T>::ShowRewarded(AdCallback onSuccess, const std::string& placementName, const std::string& itemData) {
    AdsBase<T>* self = T::instance();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        if (onSuccess) onSuccess(AdEvent::Fail);
        return;
    }
    try {
        if (!isInitReward) self->RewardInit();
        // The SDK is asked directly, since an ad may have expired after the flag was last written;
        // the flag is refreshed on the way.
        RewardIsReady = self->RewardSdkReady();
        if (RewardIsReady) {
            Log::Info(TAG + "ShowRewarded -> Ready");
            // `onSuccess` is passed as a copy, so the catch block below still has it if the SDK
            // call throws.
            self->RewardShow(onSuccess, placementName, itemData);
            self->RewardSdkShow();
        } else {
            Log::Error(TAG + "ShowRewarded -> Not Ready");
            AdsManager::SetStatus(AdType::VideoReward, AdEvent::NotAvailable, placementName, itemData);
            if (onSuccess) onSuccess(AdEvent::NotAvailable);
            // After the last allowed retry the counter stays at its limit and failures schedule
            // nothing more. Resetting it here lets a new request begin a fresh series.
            RewardCountTry = 0;
            self->RewardLoad();
        }
    } catch (const std::exception& e) {
        // The answer goes to this request, whatever was pending before it.
        self->onRewardShowSuccess = std::move(onSuccess);
        // Reuses the failure handler for its whole effect: the pause ends, the caller hears Fail
        // and a new load is requested.
        self->RewardOnShowFailed({});
        Log::Error(TAG + "ShowRewarded: " + e.what());
    }
}

template <class T>
void AdsBase<T>::ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& item) {
    AdsBase<T>* self = T::instance();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        if (onSuccess) onSuccess(AdEvent::Fail);
        return;
    }
    try {
        if (!isInitInter) self->InterInit();
        interItem = item;
        InterIsReady = self->InterSdkReady();
        if (InterIsReady) {
            Log::Info(TAG + "ShowInterstitial -> Ready");
            // Passed as a copy for the same reason as in ShowRewarded: the catch block may need
            // the callback again.
            self->InterShow(onSuccess, placementName, item);
            self->InterSdkShow();
        } else {
            Log::Error(TAG + "ShowInterstitial -> Not Ready");
            AdsManager::SetStatus(AdType::Interstitial, AdEvent::NotAvailable, placementName, item);
            if (onSuccess) onSuccess(AdEvent::NotAvailable);
            InterCountTry = 0;
            self->InterLoad();
        }
    } catch (const std::exception& e) {
        self->onInterShowSuccess = std::move(onSuccess);
        self->InterOnShowFailed({});
        Log::Error(TAG + "ShowInterstitial: " + e.what());
    }
}

template <class T>
void AdsBase<T>::PauseApp(bool pause, AdType kind) {
    // The owner is the address of the callback member for `kind`, which differs for each adapter
    // and kind. Closing an interstitial therefore cannot end the pause of a rewarded video.
    if (pause)
        AdPause::Hold(PauseOwner(kind));
    else
        AdPause::Release(PauseOwner(kind));
}

// ---- rewarded events ----

template <class T>
void AdsBase<T>::RewardOnShowSuscess(std::any obj) {
    // The object serves the log line alone. An empty or unknown one is passed over and the reward
    // still counts.
    if (auto* a = std::any_cast<sdk::AdNetworkAPlacement>(&obj))
        Log::Info("ADS RewardOnShowSuscess: " + a->ToString());
    else if (auto* b = std::any_cast<sdk::AdNetworkBAdInfo>(&obj))
        Log::Info("ADS RewardOnShowSuscess: " + b->adFormat + " " + b->networkName + " " + b->placement);
    rewardEvent = AdEvent::Success;
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Success, rewardPlacementName, rewardItem);
    FirebaseHelper::LogEvent("ad_success_" + Trimmed() + "_VideoReward");
    // A reward that follows an early close still belongs to that request.
    if (!onRewardShowSuccess && lateReward_ && Time::realtimeSinceStartup <= lateRewardUntil_)
        onRewardShowSuccess = std::move(lateReward_);
    // Cleared whether it was used or had expired, so one early close can be rewarded at most once.
    lateReward_ = nullptr;
    Answer(onRewardShowSuccess, AdEvent::Success, TAG);
}

template <class T>
void AdsBase<T>::RewardOnOpened() {
    // Disarms the start timeout set in RewardShow.
    rewardOpened_ = true;
}

template <class T>
void AdsBase<T>::RewardOnClick(std::any) {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Click, rewardPlacementName, rewardItem);
}

template <class T>
void AdsBase<T>::RewardOnClose() {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Close, rewardPlacementName, rewardItem);
    PauseApp(false, AdType::VideoReward);
    // Closed before the reward: no answer now, and none later from an unrelated failure.
    if (onRewardShowSuccess) {
        // A callback is still here only if no reward has come yet; after a reward,
        // RewardOnShowSuscess has already emptied the slot.
        lateReward_ = std::move(onRewardShowSuccess);
        onRewardShowSuccess = nullptr;
        // With a window of 3 s, a close at 100 s accepts a reward up to 103 s. One at 104 s is
        // still reported as a success but finds no callback to answer.
        lateRewardUntil_ = Time::realtimeSinceStartup + lateRewardWindow;
    }
    rewardEvent = AdEvent::Load;
    RewardLoad();
}

template <class T>
void AdsBase<T>::RewardOnLoadFailed(std::any obj) {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, rewardPlacementName, rewardItem);
    RewardIsReady = false;
    // A load failure also ends a show in progress, if there is one; with no pause held and no
    // callback waiting, these two steps do nothing.
    PauseApp(false, AdType::VideoReward);
    Answer(onRewardShowSuccess, AdEvent::Fail, TAG);
    // With a maximum of 3, the first three failures raise the counter to 1, 2 and 3 and each
    // schedules a load. The fourth returns here, which also keeps it out of the error analytics.
    if (RewardCountTry >= rewardCountMax) return;
    SendError("ad_VideoReward_load_failed", obj);
    ++RewardCountTry;
    ScheduleLoad(AdType::VideoReward);
}

template <class T>
void AdsBase<T>::RewardOnShowFailed(std::any obj) {
    AdsManager::SetStatus(AdType::VideoReward, AdEvent::Fail, rewardPlacementName, rewardItem);
    RewardIsReady = false;
    // The pause ends before the answer, so a callback that shows another ad takes a fresh hold
    // that this handler no longer releases.
    PauseApp(false, AdType::VideoReward);
    Answer(onRewardShowSuccess, AdEvent::Fail, TAG);
    SendError("ad_VideoReward_load_failed", obj);
    // Reloads at once and leaves the retry counter alone; if that load fails, RewardOnLoadFailed
    // does the counting.
    RewardLoad();
}

// ---- interstitial events ----

template <class T>
void AdsBase<T>::InterOnShowSuscess() {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Success, interPlacemenetName, interItem);
    FirebaseHelper::LogEvent("ad_success_" + Trimmed() + "_Interstitial");
    // The caller is answered when the ad is displayed, not when it closes, so the callback runs
    // while the game is still paused.
    Answer(onInterShowSuccess, AdEvent::Success, TAG);
}

template <class T>
void AdsBase<T>::InterOnClick() {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Click, interPlacemenetName, interItem);
}

template <class T>
void AdsBase<T>::InterOnClose() {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Close, interPlacemenetName, interItem);
    InterLoad();
    // The release names the interstitial owner, so it has no effect if another ad holds the pause.
    PauseApp(false, AdType::Interstitial);
}

template <class T>
void AdsBase<T>::InterOnLoadFailed(std::any obj) {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, interPlacemenetName, interItem);
    InterIsReady = false;
    PauseApp(false, AdType::Interstitial);
    Answer(onInterShowSuccess, AdEvent::Fail, TAG);
    if (InterCountTry >= interCountMax) return;
    SendError("ad_Interstitial_load_failed", obj);
    ++InterCountTry;
    ScheduleLoad(AdType::Interstitial);
}

template <class T>
void AdsBase<T>::InterOnShowFailed(std::any obj) {
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Fail, interPlacemenetName, interItem);
    InterIsReady = false;
    Answer(onInterShowSuccess, AdEvent::Fail, TAG);
    SendError("ad_Interstitial_show_failed", obj);
    PauseApp(false, AdType::Interstitial);
    InterLoad();
}

template <class T>
void AdsBase<T>::ResetStaticsForTests() {
    // Resets the copy of one adapter type; other adapters and the instance fields, including
    // pending callbacks, keep their values.
    TAG = "[ADS] ";
    interItem = "Default";
    InterIsReady = false;
    InterCountTry = 0;
    isInitInter = false;
    rewardItem = "Default";
    RewardIsReady = false;
    RewardCountTry = 0;
    isInitReward = false;
}

// The template bodies live in this .cpp, so each adapter needs an instantiation here; a new one
// without it fails at link time.
template class AdsBase<IronHelper>;
template class AdsBase<MaxHelper>;
template class AdsBase<UniAdHelper>;

}  // namespace Orvik::Helper
