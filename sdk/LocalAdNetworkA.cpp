// Network A's stand-in. Rewarded videos load by themselves once the SDK is initialised and after every close;
// interstitials load on request; one banner. Outcomes come from the "network_a" settings at the moment each
// answer is due.
#include <mutex>

#include "sdk/AdNetworkA.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {

std::string AdNetworkAError::ToString() const { return std::to_string(code) + " : " + description; }
std::string AdNetworkAPlacement::ToString() const {
    return placementName + " : " + rewardName + " : " + std::to_string(rewardAmount);
}
const char* ToString(AdNetworkAUnit unit) {
    switch (unit) {
        case AdNetworkAUnit::RewardedVideo:
            return "rewardedvideo";
        case AdNetworkAUnit::Interstitial:
            return "interstitial";
        case AdNetworkAUnit::Banner:
            return "banner";
    }
    return "unknown";
}

namespace {

using runtime::Json;
using runtime::On;
namespace Code = AdNetworkAErrorCode;
constexpr const char* kService = "network_a";

// Gives the code and description of a failure in the form that Emit takes as event data, so the
// record of an event and the error its handlers get come from the same value.
Json ErrorJson(const AdNetworkAError& e) { return {{"code", e.code}, {"description", e.description}}; }

// Builds the error from its code alone, so a failure with the same code carries the same text
// wherever it is raised. A code without a case still yields a usable error with the text "Unknown
// error".
AdNetworkAError Error(int code) {
    switch (code) {
        case Code::NotInitialized:
            return {code, "Init not completed"};
        case Code::NoFill:
            return {code, "No ads to show"};
        case Code::NoInternet:
            return {code, "No internet connection"};
        case Code::LoadFailed:
            return {code, "Load failed: server error"};
        case Code::NotReady:
            return {code, "No ad loaded"};
        case Code::ShowFailed:
            return {code, "Show failed: the ad could not be displayed"};
        case Code::AlreadyShowing:
            return {code, "Another ad is showing"};
        case Code::BannerNoFill:
            return {code, "Banner: no fill"};
    }
    return {code, "Unknown error"};
}

// Public calls take m_, update the flags and schedule the answer with Later; the answer takes m_
// again and raises its event through Emit. Methods ending in Locked expect the caller to hold m_
// and must not lock it themselves, because std::mutex is not recursive. PlayRewarded,
// PlayInterstitial and Initialised are the opposite: they lock it where they need it and must be
// entered without it.
class LocalNetworkA final : public AdNetworkA, public runtime::Deliveries<LocalNetworkA> {
public:
    // ---- set-up ----
    void ValidateIntegration() override {
        runtime::Call(kService, "ValidateIntegration");
        // The handler is empty because no event of the interface belongs to the report; it exists
        // just as an emitted record.
        Emit(kService, 0, On::Main, "IntegrationReport", {{"adapters", {"local"}}, {"verified", true}},
             [](LocalNetworkA&) {});
    }
    void SetAdaptersDebug(bool enabled) override {
        runtime::Call(kService, "SetAdaptersDebug", {{"enabled", enabled}});
    }
    void ShouldTrackNetworkState(bool track) override {
        runtime::Call(kService, "ShouldTrackNetworkState", {{"track", track}});
    }

    void Init(const std::string& appKey, const std::vector<AdNetworkAUnit>& units) override {
        Json list = Json::array();
        for (AdNetworkAUnit u : units) list.push_back(ToString(u));
        // The key is registered as a secret before the call is recorded, and the record itself
        // says just "empty" or "set".
        runtime::AddSecret(appKey);
        runtime::Call(kService, "Init", {{"app_key", appKey.empty() ? "empty" : "set"}, {"units", list}});
        std::lock_guard lock(m_);
        // The first Init wins. A later one is recorded but changes nothing, so neither another key
        // nor additional units take effect, even when the first attempt failed.
        if (initRequested_) return;
        initRequested_ = true;
        for (AdNetworkAUnit u : units)
            if (u == AdNetworkAUnit::RewardedVideo) rewardedUnit_ = true;
        // Success is settled here, when Init is called, and carried to the answer. Changing
        // initFails during the latency has no effect, unlike the load settings, which are read
        // again when the answer is due.
        const bool fails = appKey.empty() || Settings().initFails;
        Later(runtime::Latency(Settings().initLatency), On::Main, [fails](LocalNetworkA& s) { s.Initialised(!fails); });
    }

    void OnApplicationPause(bool paused) override {
        runtime::Call(kService, "OnApplicationPause", {{"paused", paused}});
    }
    std::string GetAdvertiserId() override {
        runtime::Call(kService, "GetAdvertiserId");
        return runtime::Ids().advertisingId;
    }

    // ---- rewarded ----
    bool IsRewardedVideoAvailable() override {
        std::lock_guard lock(m_);
        return rewardedAvailable_;
    }

    void ShowRewardedVideo(const std::string& placementName) override {
        runtime::Call(kService, "ShowRewardedVideo", {{"placement", placementName}});
        std::lock_guard lock(m_);
        const double latency = Settings().rewarded.showLatency;
        // showing_ is shared with interstitials, so an open or starting interstitial also refuses
        // a rewarded show. When an ad is showing, AlreadyShowing is reported even if no video is
        // available.
        if (showing_ || !rewardedAvailable_) {
            const AdNetworkAError e = Error(showing_ ? Code::AlreadyShowing : Code::NotReady);
            Emit(kService, latency, On::Main, "RewardedVideoAdShowFailed", ErrorJson(e),
                 [e](LocalNetworkA& s) { s.onRewardedVideoAdShowFailed.Invoke(e); });
            return;
        }
        // Set before the show latency starts, so a second show during that delay is refused. It
        // stays set until the ad closes or fails to show.
        showing_ = true;
        // The loaded video is used up now, not at the close. This raises the availability event
        // with false, and no replacement loads while showing_ is set.
        SetRewardedAvailableLocked(false);
        Later(latency, On::Main, [placementName](LocalNetworkA& s) { s.PlayRewarded(placementName); });
    }

    // ---- interstitial ----
    bool IsInterstitialReady() override {
        std::lock_guard lock(m_);
        return interstitialReady_;
    }

    void LoadInterstitial() override {
        runtime::Call(kService, "LoadInterstitial");
        std::lock_guard lock(m_);
        // A request while an ad is ready or loading gets no event of its own; the caller relies on
        // the answer of the load already under way.
        if (interstitialReady_ || interstitialLoading_) return;
        if (!initRequested_ || initFailed_) {
            FailInterstitialLoadLocked(Code::NotInitialized, 0.1);
            return;
        }
        // Marks the request even while the init is pending. Initialised looks at this flag and
        // either starts the load or fails it, so a load requested between Init and its answer is
        // not lost.
        interstitialLoading_ = true;
        if (initialised_) StartInterstitialLoadLocked();  // else when the init finishes
    }

    void ShowInterstitial(const std::string& placementName) override {
        runtime::Call(kService, "ShowInterstitial", {{"placement", placementName}});
        std::lock_guard lock(m_);
        const AdKindSettings k = Settings().interstitial;
        if (showing_ || !interstitialReady_) {
            const AdNetworkAError e = Error(showing_ ? Code::AlreadyShowing : Code::NotReady);
            Emit(kService, k.showLatency, On::Main, "InterstitialAdShowFailed", ErrorJson(e),
                 [e](LocalNetworkA& s) { s.onInterstitialAdShowFailed.Invoke(e); });
            return;
        }
        showing_ = true;
        // The ad is spent as soon as the show is accepted. Nothing loads the next one by itself,
        // so the game has to call LoadInterstitial again, also after a failed show.
        interstitialReady_ = false;
        Later(k.showLatency, On::Main, [placementName](LocalNetworkA& s) { s.PlayInterstitial(placementName); });
    }

    // ---- banner ----
    void LoadBanner(AdNetworkABannerSize size, AdNetworkABannerPosition position) override {
        runtime::Call(
            kService, "LoadBanner",
            {{"size", (int)size}, {"position", position == AdNetworkABannerPosition::Top ? "top" : "bottom"}});
        std::lock_guard lock(m_);
        if (!initRequested_ || initFailed_) {
            const AdNetworkAError e = Error(Code::NotInitialized);
            Emit(kService, 0.1, On::Main, "BannerAdLoadFailed", ErrorJson(e),
                 [e](LocalNetworkA& s) { s.onBannerAdLoadFailed.Invoke(e); });
            return;
        }
        // Records the request for either start: at once when initialised, otherwise from
        // Initialised. A repeated call during a load starts no second one but does update the
        // edge, which DisplayBanner reads later.
        bannerWanted_ = true;
        bannerTop_ = position == AdNetworkABannerPosition::Top;
        if (initialised_) StartBannerLoadLocked();
    }
    void DisplayBanner() override {
        runtime::Call(kService, "DisplayBanner");
        std::lock_guard lock(m_);
        // Displaying before the load has finished leaves bannerShown_ false, and the finished load
        // does not draw the strip by itself. The caller has to call DisplayBanner again after
        // BannerAdLoaded.
        bannerShown_ = bannerLoaded_;
        if (bannerShown_) runtime::ShowBanner({kService, "Network A", bannerTop_});
    }
    void HideBanner() override {
        runtime::Call(kService, "HideBanner");
        std::lock_guard lock(m_);
        if (bannerShown_) runtime::HideBanner(kService);
        bannerShown_ = false;
    }
    void DestroyBanner() override {
        runtime::Call(kService, "DestroyBanner");
        std::lock_guard lock(m_);
        if (bannerShown_) runtime::HideBanner(kService);
        bannerLoaded_ = bannerShown_ = bannerWanted_ = false;
        // A load still in flight is cancelled so that it cannot answer for the destroyed banner.
        // Resetting the id to 0 lets StartBannerLoadLocked begin a new load; with the old id left
        // in place it would return at once.
        if (bannerLoad_) runtime::Cancel(bannerLoad_);
        bannerLoad_ = 0;
    }

private:
    // Returns a copy of the network's section, fetched anew on each call. Code that needs several
    // values to agree keeps one copy in a local, as the load and play steps do.
    static AdNetworkSettings Settings() { return runtime::Settings()->networkA; }

    // Finishes the init and settles what was requested while it was pending. On failure a waiting
    // interstitial or banner gets NotInitialized; on success the waiting loads start. Rewarded
    // videos have no failure event here, their availability simply stays false.
    void Initialised(bool ok) {
        std::lock_guard lock(m_);
        if (!ok) {
            initFailed_ = true;
            runtime::Event(kService, "InitFailed");
            if (interstitialLoading_) {
                // The flag is cleared before the failure is raised, since
                // FailInterstitialLoadLocked does not touch it. Left set, it would make
                // LoadInterstitial ignore later requests without any answer.
                interstitialLoading_ = false;
                FailInterstitialLoadLocked(Code::NotInitialized, 0);
            }
            if (bannerWanted_) {
                bannerWanted_ = false;
                const AdNetworkAError e = Error(Code::NotInitialized);
                Emit(kService, 0, On::Main, "BannerAdLoadFailed", ErrorJson(e),
                     [e](LocalNetworkA& s) { s.onBannerAdLoadFailed.Invoke(e); });
            }
            return;
        }
        initialised_ = true;
        runtime::Event(kService, "Initialized");
        if (rewardedUnit_) StartRewardedLoadLocked();
        if (interstitialLoading_) StartInterstitialLoadLocked();
        if (bannerWanted_) StartBannerLoadLocked();
    }

    // Rewarded videos: the SDK loads them itself and retries after a no-fill.
    void StartRewardedLoadLocked() {
        // This guard makes the method harmless to call at any time: after init, after a show and
        // from a retry. At most one load is in flight, and none starts while an ad is on screen.
        if (!initialised_ || rewardedAvailable_ || rewardedLoading_ || showing_) return;
        rewardedLoading_ = true;
        const AdKindSettings k = Settings().rewarded;
        // rewardedLoading_ stays true in this case, so the guard above blocks every later attempt
        // and availability does not come back, even if the setting is changed afterwards.
        if (k.neverAnswerLoad) return;
        Later(runtime::Latency(k.loadLatency), On::Main, [](LocalNetworkA& s) {
            std::lock_guard lock(s.m_);
            s.rewardedLoading_ = false;
            const AdKindSettings k = Settings().rewarded;
            // The first reason that applies wins: offline, then a forced failure, then the fill
            // chance. The chance is drawn only when the first two did not apply.
            const char* why = !runtime::Online()             ? "no internet"
                              : k.loadFails                  ? "load failed"
                              : !runtime::Chance(k.fillRate) ? "no fill"
                                                             : nullptr;
            if (why) {
                // No event: the availability stays false until a later attempt fills.
                runtime::Event(kService, "RewardedVideoLoadAttemptFailed", {{"reason", why}, {"raised", false}});
                // The retry goes through the full guard again. rewardedLoading_ was cleared above,
                // so it can start, unless a show or another load began meanwhile. Failures repeat
                // at this interval until one attempt fills.
                s.Later(k.retryDelay, On::Main, [](LocalNetworkA& s2) {
                    std::lock_guard lock2(s2.m_);
                    s2.StartRewardedLoadLocked();
                });
                return;
            }
            s.SetRewardedAvailableLocked(true);
        });
    }

    void SetRewardedAvailableLocked(bool available) {
        // Only a real change raises the event, so handlers see true and false alternate. Setting
        // the same value twice is silent.
        if (rewardedAvailable_ == available) return;
        rewardedAvailable_ = available;
        Emit(kService, 0, On::Main, "RewardedVideoAvailabilityChanged", {{"available", available}},
             [available](LocalNetworkA& s) { s.onRewardedVideoAvailabilityChanged.Invoke(available); });
    }

    // Runs once the show latency has passed, with showing_ already set by ShowRewardedVideo. The
    // failure branch must clear it, because no closed callback will come; otherwise later shows
    // would be refused with AlreadyShowing.
    void PlayRewarded(const std::string& placementName) {
        const AdKindSettings k = Settings().rewarded;
        if (k.showFails) {
            std::lock_guard lock(m_);
            showing_ = false;
            const AdNetworkAError e = Error(Code::ShowFailed);
            Emit(kService, 0, On::Main, "RewardedVideoAdShowFailed", ErrorJson(e),
                 [e](LocalNetworkA& s) { s.onRewardedVideoAdShowFailed.Invoke(e); });
            StartRewardedLoadAfterShowLocked();
            return;
        }
        AdNetworkAPlacement placement;
        // An empty placement gets a default name, and that name is then used in the impression,
        // the presented ad and the click and reward events alike.
        placement.placementName = placementName.empty() ? "DefaultRewardedVideo" : placementName;
        Emit(kService, 0, On::Main, "RewardedVideoAdOpened", Json::object(),
             [](LocalNetworkA& s) { s.onRewardedVideoAdOpened.Invoke(); });
        EmitImpression("rewarded_video", placement.placementName);
        // Filled by position, so the order must follow the fields of FullScreenAd: service,
        // format, unit, duration, rewardTime, earlyClose, rewardAfterClose, click. A field
        // inserted there shifts the values here.
        FullScreenAd ad{kService,     "rewarded",   placement.placementName, k.duration,
                        k.rewardTime, k.earlyClose, k.rewardAfterClose,      k.click};
        // The callbacks hold a weak pointer so that an ad on screen does not keep the service
        // alive. Once the service is gone, a late click, reward or close does nothing.
        std::weak_ptr<LocalNetworkA> weak = weak_from_this();
        FullScreenCallbacks cb;
        cb.clicked = [weak, placement] {
            if (auto s = weak.lock())
                s->Emit(kService, 0, On::Main, "RewardedVideoAdClicked", {{"placement", placement.placementName}},
                        [placement](LocalNetworkA& s2) { s2.onRewardedVideoAdClicked.Invoke(placement); });
        };
        cb.rewarded = [weak, placement] {
            // The reward comes from the SDK's own thread.
            if (auto s = weak.lock())
                s->Emit(kService, 0, On::Worker, "RewardedVideoAdRewarded",
                        {{"placement", placement.placementName},
                         {"reward", placement.rewardName},
                         {"amount", placement.rewardAmount}},
                        [placement](LocalNetworkA& s2) { s2.onRewardedVideoAdRewarded.Invoke(placement); });
        };
        cb.closed = [weak] {
            if (auto s = weak.lock()) {
                s->Emit(kService, 0, On::Main, "RewardedVideoAdClosed", Json::object(),
                        [](LocalNetworkA& s2) { s2.onRewardedVideoAdClosed.Invoke(); });
                std::lock_guard lock(s->m_);
                // The flag has to be cleared before the reload is requested, since
                // StartRewardedLoadLocked refuses to run while an ad is showing.
                s->showing_ = false;
                s->StartRewardedLoadAfterShowLocked();
            }
        };
        runtime::Present(ad, std::move(cb));
    }

    void StartRewardedLoadAfterShowLocked() {
        // The load starts from a delivery of its own, which takes m_ afresh, instead of inside the
        // closing or failing step. Both callers hold m_ when they schedule it.
        Later(0, On::Main, [](LocalNetworkA& s) {
            std::lock_guard lock(s.m_);
            s.StartRewardedLoadLocked();
        });
    }

    void StartInterstitialLoadLocked() {
        const AdKindSettings k = Settings().interstitial;
        if (k.neverAnswerLoad) return;  // stays loading: later load calls are ignored, as a stuck SDK would
        Later(runtime::Latency(k.loadLatency), On::Main, [](LocalNetworkA& s) {
            std::lock_guard lock(s.m_);
            // Cleared first, so that whichever outcome follows, a later LoadInterstitial is
            // accepted or, when the ad is ready, ignored for that reason alone.
            s.interstitialLoading_ = false;
            const AdKindSettings k = Settings().interstitial;
            if (!runtime::Online()) return s.FailInterstitialLoadLocked(Code::NoInternet, 0);
            if (k.loadFails) return s.FailInterstitialLoadLocked(Code::LoadFailed, 0);
            if (!runtime::Chance(k.fillRate)) return s.FailInterstitialLoadLocked(Code::NoFill, 0);
            s.interstitialReady_ = true;
            s.Emit(kService, 0, On::Main, "InterstitialAdReady", Json::object(),
                   [](LocalNetworkA& s2) { s2.onInterstitialAdReady.Invoke(); });
        });
    }

    // Only raises the event; clearing interstitialLoading_ is the caller's task. The delay is 0.1
    // when a call is refused on the spot and 0 when the load or init latency has already passed.
    void FailInterstitialLoadLocked(int code, double delay) {
        const AdNetworkAError e = Error(code);
        Emit(kService, delay, On::Main, "InterstitialAdLoadFailed", ErrorJson(e),
             [e](LocalNetworkA& s) { s.onInterstitialAdLoadFailed.Invoke(e); });
    }

    void PlayInterstitial(const std::string& placementName) {
        const AdKindSettings k = Settings().interstitial;
        if (k.showFails) {
            std::lock_guard lock(m_);
            showing_ = false;
            const AdNetworkAError e = Error(Code::ShowFailed);
            Emit(kService, 0, On::Main, "InterstitialAdShowFailed", ErrorJson(e),
                 [e](LocalNetworkA& s) { s.onInterstitialAdShowFailed.Invoke(e); });
            return;
        }
        Emit(kService, 0, On::Main, "InterstitialAdOpened", Json::object(),
             [](LocalNetworkA& s) { s.onInterstitialAdOpened.Invoke(); });
        Emit(kService, 0, On::Main, "InterstitialAdShowSucceeded", Json::object(),
             [](LocalNetworkA& s) { s.onInterstitialAdShowSucceeded.Invoke(); });
        EmitImpression("interstitial", placementName);
        // No reward applies to this format, hence rewardTime -1 and no rewarded callback below.
        // The placement is passed as given, so an empty one stays empty here.
        FullScreenAd ad{kService, "interstitial", placementName, k.duration, -1, k.earlyClose, false, k.click};
        std::weak_ptr<LocalNetworkA> weak = weak_from_this();
        FullScreenCallbacks cb;
        cb.clicked = [weak] {
            if (auto s = weak.lock())
                s->Emit(kService, 0, On::Main, "InterstitialAdClicked", Json::object(),
                        [](LocalNetworkA& s2) { s2.onInterstitialAdClicked.Invoke(); });
        };
        cb.closed = [weak] {
            if (auto s = weak.lock()) {
                {
                    std::lock_guard lock(s->m_);
                    // Cleared before the closed event is emitted, so a handler of that event can
                    // start another show without getting AlreadyShowing.
                    s->showing_ = false;
                }
                s->Emit(kService, 0, On::Main, "InterstitialAdClosed", Json::object(),
                        [](LocalNetworkA& s2) { s2.onInterstitialAdClosed.Invoke(); });
            }
        };
        runtime::Present(ad, std::move(cb));
    }

    void EmitImpression(const char* format, const std::string& placement) {
        Json data = {{"ad_unit", format},
                     {"placement", placement},
                     {"ad_network", "local"},
                     {"revenue", 0.0015},
                     {"precision", "estimated"}};
        // The handlers get the same object that is recorded, serialised as JSON text. The revenue
        // is a fixed figure, equal for both formats.
        AdNetworkAImpression imp{data.dump()};
        Emit(kService, 0, On::Main, "ImpressionSuccess", data,
             [imp](LocalNetworkA& s) { s.onImpressionSuccess.Invoke(imp); });
    }

    void StartBannerLoadLocked() {
        if (bannerLoad_) return;
        bannerLoad_ = Later(runtime::Latency(Settings().banner.loadLatency), On::Main, [](LocalNetworkA& s) {
            std::lock_guard lock(s.m_);
            s.bannerLoad_ = 0;
            if (!s.bannerWanted_) return;
            s.bannerWanted_ = false;
            // failCount is the number of first banner loads that fail. With 2, the first load sees
            // 0 < 2 and the second 1 < 2, both no-fill; the third sees 2 < 2, which is false, and
            // depends just on being online. Code 0 means loaded. The count survives DestroyBanner,
            // so a new banner does not start over.
            const int code = s.bannerFailures_ < Settings().banner.failCount ? Code::BannerNoFill
                             : !runtime::Online()                            ? Code::NoInternet
                                                                             : 0;
            if (code) {
                ++s.bannerFailures_;
                const AdNetworkAError e = Error(code);
                s.Emit(kService, 0, On::Main, "BannerAdLoadFailed", ErrorJson(e),
                       [e](LocalNetworkA& s2) { s2.onBannerAdLoadFailed.Invoke(e); });
                return;
            }
            s.bannerLoaded_ = true;
            s.Emit(kService, 0, On::Main, "BannerAdLoaded", Json::object(),
                   [](LocalNetworkA& s2) { s2.onBannerAdLoaded.Invoke(); });
        });
    }

    std::mutex m_;
    // initRequested_ is set by the first Init and stays set. Its answer then sets either
    // initialised_ or initFailed_, never both; while neither is set, requests are held.
    bool initRequested_ = false, initialised_ = false, initFailed_ = false, rewardedUnit_ = false;
    bool rewardedAvailable_ = false, rewardedLoading_ = false;
    bool interstitialReady_ = false, interstitialLoading_ = false;
    // Covers both full-screen formats, from an accepted show until the close or the show failure.
    bool showing_ = false;
    // bannerWanted_ marks a request without an answer yet, bannerLoaded_ a banner that may be
    // displayed, and bannerShown_ a strip handed to the screen. Hiding clears just the last, so a
    // loaded banner can be displayed again.
    bool bannerWanted_ = false, bannerLoaded_ = false, bannerShown_ = false, bannerTop_ = false;
    int bannerFailures_ = 0;
    // The id of the pending banner load, or 0 when there is none.
    uint64_t bannerLoad_ = 0;
};

}  // namespace

// The object has to be owned by a shared_ptr, because the ad callbacks reach it through
// weak_from_this.
std::shared_ptr<AdNetworkA> local::MakeNetworkA() { return std::make_shared<LocalNetworkA>(); }

}  // namespace sdk
