/*
 * Decides whether an ad may be shown and which network shows it, then records what became of it. A
 * request passes the checks for instance, ad-free user and, for interstitials, connection and
 * timer; ShowOn then hands it to the default network or to the other one if that alone is ready.
 * The adapters report back through SetStatus, which updates the time of the last ad and the
 * success count that the timer rules read on the next request. The same ad-free check also governs
 * the banner and the screen areas that make room for it.
 */
#include "services/AdsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "core/SaveData.h"
#include "core/UserData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "sdk/AdNetworkA.h"
#include "sdk/Attribution.h"
#include "sdk/Device.h"
#include "sdk/Services.h"
#include "services/AdsBannerArea.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

// The caller hears at most once per request; a callback that throws is logged and never answered again.
AdCallback AnswerOnce(AdCallback onSuccess) {
    // Copies of the returned function share this one slot, so the copy given to an adapter and the
    // one kept for the catch block count as a single answer. If the adapter answers Success and an
    // exception follows, the later Fail finds the slot empty.
    auto pending = std::make_shared<AdCallback>(std::move(onSuccess));
    return [pending](AdEvent e) {
        AdCallback cb = std::move(*pending);
        *pending = nullptr;
        if (!cb) return;
        try {
            cb(e);
        } catch (const std::exception& ex) {
            Log::Error(std::string("[AdsManager] callback threw: ") + ex.what());
        } catch (...) {
            Log::Error("[AdsManager] callback threw");
        }
    };
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// These strings become part of analytics and attribution event names in SetStatus, so changing one
// changes the reported event. The switch has no default, which lets a compiler warn when an
// enumerator is missing.
const char* AdEventName(AdEvent e) {
    switch (e) {
        case AdEvent::Fail:
            return "Fail";
        case AdEvent::Load:
            return "Load";
        case AdEvent::Offer:
            return "Offer";
        case AdEvent::Show:
            return "Show";
        case AdEvent::Success:
            return "Success";
        case AdEvent::Click:
            return "Click";
        case AdEvent::Close:
            return "Close";
        case AdEvent::Cancel:
            return "Cancel";
        case AdEvent::NotInternet:
            return "NotInternet";
        case AdEvent::NotAvailable:
            return "NotAvailable";
        case AdEvent::NotTimeToShow:
            return "NotTimeToShow";
    }
    return "Unknown";
}

// Goes into event names as well, such as "ad_VideoReward_iron_max" in ShowOn.
const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::VideoReward:
            return "VideoReward";
        case AdType::Banner:
            return "Banner";
    }
    return "Unknown";
}

const char* AdMobileName(AdMobile m) {
    switch (m) {
        case AdMobile::IRON:
            return "IRON";
        case AdMobile::MAX:
            return "MAX";
        case AdMobile::ADMOD:
            return "ADMOD";
    }
    return "Unknown";
}

// ---- life ----

AdsManager* AdsManager::instance() { return instance_.get(); }

void AdsManager::Awake() {
    // The newest manager takes over as the instance that the static methods use.
    instance_ = this;
    GameStateManager::OnStateChanged += {this, &AdsManager::OnGameStateChanged};
}

void AdsManager::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &AdsManager::OnGameStateChanged};
    // Only the current instance clears the pointer. When a replaced manager is destroyed later,
    // its successor stays registered.
    if (instance_.get() == this) instance_ = nullptr;
}

void AdsManager::Start() {
    // Each of these controls is optional, so a scene without them still works.
    if (interstitialButton) interstitialButton->onClick.AddListener({this, &AdsManager::TestInterstitial});
    if (videoRewarded) videoRewarded->onClick.AddListener({this, &AdsManager::TestVideoReward});
    if (removeAdsToggle) removeAdsToggle->onValueChanged.AddListener({this, &AdsManager::OnRemoveAdsToggle});
}

void AdsManager::OnRemoveAdsToggle(bool isOn) {
    UIToast::ShowNotice(std::string("Not show ads is ") + Flag(isOn));
    // IsNotShowAds reads this same toggle, so the update resets the areas and removes the banner
    // as soon as it is switched on.
    UpdateArea();
}

void AdsManager::OnApplicationPause(bool pause) { sdk::Services::NetworkA().OnApplicationPause(pause); }

// Not a plain getter: the first call also gives lastTimeShowAd a starting value if nothing has set
// it yet.
double AdsManager::Clock() {
    // Engine real time: monotonic, and the simulated time of a headless run, as the SDKs' own clock is.
    const double now = Now ? Now() : Time::realtimeSinceStartup;
    // The first interstitial after a launch is never held back by the timer.
    static bool started = false;
    // A first call at 5 s sets the last ad to -595 s, which gives an elapsed time of 600 s. A time
    // that is already set is kept.
    if (!started) {
        started = true;
        if (lastTimeShowAd == std::numeric_limits<double>::lowest()) lastTimeShowAd = now - 600.0;
    }
    return now;
}

void AdsManager::ResetStaticsForTests() {
    defaultNetwork = AdMobile::ADMOD;
    supportNetwork = AdSupport::MULTI;
    totalSuccess = 0;
    // Set here directly because the `started` flag inside Clock cannot be reset, so Clock would
    // not supply the starting value a second time.
    lastTimeShowAd = (Now ? Now() : Time::realtimeSinceStartup) - 600.0;
    status = AdEvent::NotAvailable;
    currentType_ = AdType::Interstitial;
    currentEvent_ = AdEvent::NotAvailable;
    currentPlacement_.clear();
    currentItem_.clear();
    AdsBannerAreaList.clear();
}

// ---- rules ----

bool AdsManager::IsConnected() {
    // A device layer that throws counts as offline, so the request ends with NotInternet and not
    // with an exception.
    try {
        return sdk::Services::Device().InternetReachability() != sdk::NetworkReachability::NotReachable;
    } catch (const std::exception&) {
        return false;
    }
}

bool AdsManager::IsNotShowAds() {
    UserData* user = DataManager::UserData();
    // Without user data nobody counts as ad-free. Interstitials are still held back then, because
    // IsTimeToShowAds demands the user itself.
    if (!user) return false;
    if (user->isVIP || user->isRemovedAds()) return true;
    AdsManager* self = instance();
    return self && self->removeAdsToggle && self->removeAdsToggle->isOn();
}

bool AdsManager::IsTimeToShowAds() {
    UserData* user = DataManager::UserData();
    ::GameConfig* config = DataManager::GameConfig();
    // Until both the user and the configuration are loaded, no interstitial is due.
    if (!user || !config) return false;
    if (IsNotShowAds()) {
        Log::Info(std::string("isVIP: ") + Flag(user->isVIP) + " isRemovedAds: " + Flag(user->isRemovedAds()));
        return false;
    }
    // The wait grows with the successes of the session, but for two of them at most. With settings
    // of 60 and 30 it is 60 s at first, 90 s after one success and 120 s from the second on. The
    // second setting is added, so a positive value lengthens the wait and a negative one shortens
    // it.
    const int shown = std::min(totalSuccess, 2);
    const float threshold = (float)config->timePlayToShowAds + (float)config->timePlayReduceToShowAds * (float)shown;
    const double now = Clock();
    const float elapsed = (float)(now - lastTimeShowAd);
    char e[32];
    std::snprintf(e, sizeof e, "%.1f", elapsed);
    char t[32];
    std::snprintf(t, sizeof t, "%g", threshold);
    DebugMode::Log(std::string("totalTimePlay: ") + e + " timePlayToShowAds: " + t +
                   " showSuscess: " + std::to_string(shown));
    // A completed game skips the timer. The ad-free check has already run above, so it still holds
    // in this state.
    if (GameStateManager::CurrentState() == GameState::Complete) return true;
    // Whole seconds are compared: with a threshold of 60, 59.9 s counts as 59 and is too early,
    // while 60.0 s is enough.
    return std::floor(elapsed) >= threshold;
}

bool AdsManager::IsDebugMode() { return DebugMode::IsDebugMode(); }

bool AdsManager::UseBanner() {
    AdsManager* self = instance();
    return self && self->useBanner;
}

// ---- networks ----

std::vector<AdMobile> AdsManager::AdsNetwork() {
    AdsManager* self = instance();
    // Returns a copy, empty when there is no manager, so callers can search it without a null
    // check.
    return self ? self->adsNetWork : std::vector<AdMobile>{};
}

AdMobile AdsManager::DefaultNetwork() {
    // Corrects the stored default as well as reading it. If it is ADMOD and the list holds MAX and
    // IRON in that order, it becomes MAX and stays so. An empty list, which is also what a missing
    // manager gives, stores IRON.
    const std::vector<AdMobile> list = AdsNetwork();
    if (std::find(list.begin(), list.end(), defaultNetwork) == list.end())
        defaultNetwork = list.empty() ? AdMobile::IRON : list.front();
    return defaultNetwork;
}

void AdsManager::SetDefaultNetwork(AdMobile value) {
    const std::vector<AdMobile> list = AdsNetwork();
    // A network that is not in the list is ignored without a message, and the previous default
    // stays.
    if (std::find(list.begin(), list.end(), value) != list.end()) defaultNetwork = value;
}

void AdsManager::Init() {
    AdsManager* self = instance();
    if (!self) {
        Log::Error("[AdsManager] NULL");
        return;
    }
    // Read once before the loop, since DefaultNetwork may change the stored value; the network
    // filter and the banner below then agree on the same network.
    const AdMobile def = DefaultNetwork();
    for (AdMobile net : self->adsNetWork) {
        const bool single = supportNetwork == AdSupport::SINGLE;
        // In SINGLE mode only the default network is initialised. In the other mode each listed
        // network gets its turn, and ADMOD ends in the error branch because it has no adapter call
        // here.
        if (single && net != def) {
            DebugMode::LogError(std::string("[AdsManager] Init ") + AdMobileName(net) + " NOT SUPPORT");
            continue;
        }
        if (net == AdMobile::MAX) {
            if (!single) DebugMode::Log("[AdsManager] Init MAX");
            MaxHelper::Init(IsDebugMode());
        } else if (net == AdMobile::IRON) {
            if (!single) DebugMode::Log("[AdsManager] Init IRON");
            IronHelper::Init(IsDebugMode());
        } else {
            DebugMode::LogError(std::string("[AdsManager] Init ") + AdMobileName(net) + " NOT SUPPORT");
        }
    }
    // No banner at all for a user who is ad-free.
    if (IsNotShowAds()) return;
    DebugMode::Log(std::string("[AdsManager] Init Banner ") + AdMobileName(def));
    // Only the default network creates a banner, even when several networks were initialised.
    if (def == AdMobile::MAX)
        MaxHelper::InitBanner();
    else if (def == AdMobile::IRON)
        IronHelper::InitBanner();
}

// ---- requests ----

void AdsManager::ShowOn(AdType type, const AdCallback& answer, const std::string& placement, const std::string& item) {
    const bool video = type == AdType::VideoReward;
    // These are the flags the adapters last stored, not a fresh query. They only choose the
    // network; the adapter asks its SDK again before it shows.
    const bool ironReady = video ? IronHelper::RewardIsReady.load() : IronHelper::InterIsReady.load();
    const bool maxReady = video ? MaxHelper::RewardIsReady.load() : MaxHelper::InterIsReady.load();
    const std::vector<AdMobile> list = AdsNetwork();
    // Readiness alone is not enough to switch: a network missing from the manager's list is never
    // used as the substitute.
    auto listed = [&](AdMobile m) { return std::find(list.begin(), list.end(), m) != list.end(); };
    auto show = [&](AdMobile m) {
        if (m == AdMobile::MAX) {
            if (video)
                MaxHelper::ShowRewarded(answer, placement, item);
            else
                MaxHelper::ShowInterstitial(answer, placement, item);
        } else {
            if (video)
                IronHelper::ShowRewarded(answer, placement, item);
            else
                IronHelper::ShowInterstitial(answer, placement, item);
        }
    };
    // Switches only if the default is not ready and the other network is both listed and ready.
    // With IRON as default, not ready, and MAX ready, an interstitial logs
    // "ad_Interstitial_iron_max" and goes to MAX.
    auto fallback = [&](AdMobile from, AdMobile to, bool fromReady, bool toReady) {
        if (!fromReady && listed(to) && toReady) {
            const char* arrow = from == AdMobile::IRON ? "IRON --> MAX" : "MAX --> IRON";
            const char* suffix = from == AdMobile::IRON ? "_iron_max" : "_max_iron";
            DebugMode::Log(std::string("<color=#ff9900>[AdsManager] ") + arrow + "</color>");
            FirebaseHelper::LogEvent(std::string("ad_") + AdTypeName(type) + suffix,
                                     {{"placement", placement}, {"item", item}});
            show(to);
        } else {
            // Also taken when neither network is ready. The default adapter then answers
            // NotAvailable and starts a reload, so asking it is still useful.
            show(from);
        }
    };
    switch (DefaultNetwork()) {
        case AdMobile::IRON:
            fallback(AdMobile::IRON, AdMobile::MAX, ironReady, maxReady);
            break;
        case AdMobile::MAX:
            fallback(AdMobile::MAX, AdMobile::IRON, maxReady, ironReady);
            break;
        default:
            // A default without an adapter here is answered directly, so the caller is not left
            // waiting.
            answer(AdEvent::NotAvailable);
            break;
    }
}

void AdsManager::ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& itemData) {
    // Wrapped first, so every path below, the catch block included, goes through the same single
    // answer.
    AdCallback answer = AnswerOnce(std::move(onSuccess));
    try {
        if (!instance()) {
            Log::Error("[AdsManager] NULL");
            answer(AdEvent::NotAvailable);
            return;
        }
        if (!IsConnected()) {
            // A missing connection is reported as a status event, whereas a request that comes too
            // early is answered without one.
            SetStatus(AdType::Interstitial, AdEvent::NotInternet, placementName, itemData);
            answer(AdEvent::NotInternet);
            return;
        }
        DebugMode::Log(std::string("<color=#ff9900>Inter IsReady Iron ") + Flag(IronHelper::InterIsReady) + " Max " +
                       Flag(MaxHelper::InterIsReady) + "</color>");
        // This check also turns away ad-free users; they get NotTimeToShow as their answer.
        if (!IsTimeToShowAds()) {
            answer(AdEvent::NotTimeToShow);
            return;
        }
        // Shown only after the checks have passed, so a refused request does not flash a loading
        // notice.
        ShowNoticeOnLoading();
        ShowOn(AdType::Interstitial, answer, placementName.empty() ? "Default" : placementName, itemData);
    } catch (const std::exception& e) {
        Log::Error(std::string("[AdsManager] ShowInterstitial: ") + e.what());
        // Reaches the caller only if the adapter has not answered before the exception.
        answer(AdEvent::Fail);
    }
}

// Unlike interstitials, a rewarded video is the player's own request and has no timer check. The
// connection is not tested either; with no ad ready, the adapter answers NotAvailable.
void AdsManager::ShowVideoReward(AdCallback onSuccess, const std::string& placementName, const std::string& itemData) {
    AdCallback answer = AnswerOnce(std::move(onSuccess));
    try {
        if (!instance()) {
            Log::Error("[AdsManager] NULL");
            answer(AdEvent::NotAvailable);
            return;
        }
        DebugMode::Log(std::string("<color=#ff9900>Reward IsReady Iron ") + Flag(IronHelper::RewardIsReady) + " Max " +
                       Flag(MaxHelper::RewardIsReady) + "</color>");
        // Ad-free users receive every reward without watching.
        if (IsNotShowAds()) {
            // Granted without SetStatus, so it adds nothing to the ad totals, the session count or
            // the time of the last ad.
            answer(AdEvent::Success);
            return;
        }
        ShowNoticeOnLoading();
        ShowOn(AdType::VideoReward, answer, placementName.empty() ? "Default" : placementName, itemData);
    } catch (const std::exception& e) {
        Log::Error(std::string("[AdsManager] ShowVideoReward: ") + e.what());
        answer(AdEvent::Fail);
    }
}

// Turns a result into a message for the player. Events outside the four cases, such as
// NotTimeToShow, stay silent, and an exception from the toast is logged so that it cannot disturb
// the caller.
void AdsManager::ShowNotice(AdEvent e) {
    try {
        switch (e) {
            case AdEvent::Success:
                UIToast::ShowUnlock("Thanks for watching video...!");
                break;
            case AdEvent::NotInternet:
                UIToast::ShowError("Please check your internet connection...!");
                break;
            case AdEvent::NotAvailable:
                UIToast::ShowError("Video not ready, please try again...!");
                break;
            case AdEvent::Fail:
                UIToast::ShowError("Something wrong, please try again...!");
                break;
            default:
                break;
        }
    } catch (const std::exception& ex) {
        Log::Error(std::string("[AdsManager] ShowNotice: ") + ex.what());
    }
}

// For interstitials, SetStatus hides this notice again on Success or NotAvailable.
void AdsManager::ShowNoticeOnLoading() { UIToast::ShowLoading("Time to show ads... please wait!", 3.0f); }

// ---- status ----

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName, const std::string& item) {
    UserData* user = DataManager::UserData();
    std::shared_ptr<SceneData> scene = DataManager::CurrentScene();
    // Without a manager, user data or a current scene the whole report is dropped: no counters, no
    // listeners, no analytics, and the ad timer does not move.
    if (!instance() || !user || !scene) return;
    try {
        status = adEvent;
        currentType_ = adType;
        currentEvent_ = adEvent;
        currentPlacement_ = placementName;
        currentItem_ = item;
        // An interstitial reports Success when it appears and Close when it ends. Restarting the
        // timer on both makes the wait count from the end of the ad and not from its start.
        if (adEvent == AdEvent::Close) lastTimeShowAd = Clock();
        if (adEvent == AdEvent::Success) {
            // Counts both ad kinds for this session. IsTimeToShowAds uses it up to 2, while
            // OnGameStateChanged uses it without a cap.
            ++totalSuccess;
            lastTimeShowAd = Clock();
            if (adType == AdType::Interstitial) {
                // The addition saturates, so a saved total at the top of the int64_t range stays
                // there and does not overflow into a negative number.
                user->SetTotalAdInterstitial(Mathf::SaturatingAdd<int64_t>(user->TotalAdInterstitial(), 1));
                FirebaseHelper::SetUser("ad_interstitial", (int64_t)user->TotalAdInterstitial());
                UIToast::Hide();
            } else if (adType == AdType::VideoReward) {
                user->SetTotalAdRewarded(Mathf::SaturatingAdd<int64_t>(user->TotalAdRewarded(), 1));
                FirebaseHelper::SetUser("ad_rewarded", (int64_t)user->TotalAdRewarded());
            }
            // Computed after the increments above, so the total already includes the ad being
            // reported.
            const int64_t total = Mathf::SaturatingAdd(user->TotalAdInterstitial(), user->TotalAdRewarded());
            FirebaseHelper::SetUser("ad_total", total);
            FirebaseHelper::LogEvent("ad_success", {{"in_session", totalSuccess},
                                                    {"ad_interstitial", user->TotalAdInterstitial()},
                                                    {"ad_rewarded", user->TotalAdRewarded()},
                                                    {"game_id", scene->id},
                                                    {"ab_testing", user->ABTesting()},
                                                    {"placement", placementName},
                                                    {"item", item},
                                                    {"total", total}});
        }
        // No interstitial is coming, so the loading notice raised by ShowInterstitial has to go.
        if (adEvent == AdEvent::NotAvailable && adType == AdType::Interstitial) UIToast::Hide();
        OnStateChanged.Invoke(currentType_, currentEvent_, currentPlacement_, currentItem_);
        // A closed interstitial is logged as "Interstitial_Close" and sent to attribution as
        // "af_ad__interstitialclose".
        const std::string typeName = AdTypeName(adType), eventName = AdEventName(adEvent);
        FirebaseHelper::LogEvent(typeName + "_" + eventName,
                                 {{"placement", placementName}, {"item", item}, {"game_id", scene->id}});
        Log::Info(typeName + " " + eventName + " " + placementName + " " + item);
        sdk::Services::Attribution().SendEvent("af_ad__" + Lower(typeName) + Lower(eventName),
                                               {{"af_type", placementName}});
    } catch (const std::exception& e) {
        Log::Error(std::string("[AdsManager] SetStatus: ") + e.what());
    }
}

// ---- banner ----

void AdsManager::SetArea() {
    if (AdsManager* self = instance()) self->UpdateArea();
}

void AdsManager::UpdateArea() {
    if (parentTransform) {
        const float height = parentTransform->rect().height;
        // The banner's share of the canvas: a height of 150 on a canvas of 1500 gives 0.1. A
        // canvas without height gives 0 and avoids the division by zero.
        const float anchor = height > 0 ? bannerHeight / height : 0.0f;
        // Ad-free users get NONE, so the areas return to their full size.
        const BannerPos pos = IsNotShowAds() ? BannerPos::NONE : bannerPos;
        // Loops over a copy, because an area that joins or leaves the list during SetArea would
        // otherwise invalidate the iteration.
        for (AdsBannerArea* area : std::vector<AdsBannerArea*>(AdsBannerAreaList))
            if (area) area->SetArea(anchor, pos);
    }
    // Outside the block above, so the banner is removed even when no canvas is assigned.
    if (IsNotShowAds()) DestroyBanner();
}

void AdsManager::DestroyBanner() {
    // Whichever network shows the banner removes it.
    if (IronHelper::BannerShown() || DefaultNetwork() == AdMobile::IRON) IronHelper::DestroyBaner();
    // A separate test and not an else: after a change of default, the banner may belong to one
    // network while the other is now the default.
    if (MaxHelper::BannerShown() || DefaultNetwork() == AdMobile::MAX) MaxHelper::DestroyBaner();
}

// ---- state and test controls ----

void AdsManager::OnGameStateChanged(GameState, GameState last, const std::any&) {
    // What counts is the state being left: the ad comes on the way out of the shop or the upgrade
    // room, whichever state follows.
    if (last != GameState::InShop && last != GameState::UpgradeRoom) return;
    // Needs more than 60 s after the last ad plus 60 s for each success, so after three successes
    // more than 240 s. ShowInterstitial then applies its own timer, and both must pass.
    if (Clock() - lastTimeShowAd <= 60.0 + 60.0 * totalSuccess) return;
    const std::string name = last == GameState::InShop ? "InShop" : "UpgradeRoom";
    // The lambda holds `name` by value because the answer can arrive long after this method has
    // returned.
    ShowInterstitial([name](AdEvent e) { Log::Info(name + " Interstitial: " + AdEventName(e)); }, name, name);
}

void AdsManager::TestInterstitial() {
    // Moves the last ad as far into the past as a double allows, so the timer does not hold the
    // test back. The connection and ad-free checks still apply.
    lastTimeShowAd = std::numeric_limits<double>::lowest();
    ShowInterstitial([](AdEvent e) { Log::Info(std::string("Test Interstitial: ") + AdEventName(e)); },
                     "TestInterstitialName", "default");
}

void AdsManager::TestVideoReward() {
    lastTimeShowAd = std::numeric_limits<double>::lowest();
    ShowVideoReward([](AdEvent e) { Log::Info(std::string("Test VideoReward: ") + AdEventName(e)); },
                    "TestVideoRewardName", "");
}
