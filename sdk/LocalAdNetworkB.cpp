// Network B's stand-in: ads per unit id, loaded on request; banners load by themselves once created (also when
// created before the SDK finished initialising). Outcomes come from the "network_b" settings.
#include <map>
#include <mutex>

#include "sdk/AdNetworkB.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {

std::string AdNetworkBErrorInfo::ToString() const {
    return "ErrorInfo{code=" + std::to_string(code) + ", message=" + message + "}";
}

namespace {

using runtime::Json;
using runtime::On;
namespace Code = AdNetworkBErrorCode;
constexpr const char* kService = "network_b";

AdNetworkBErrorInfo Error(int code) {
    switch (code) {
        case Code::NoFill:
            return {code, "No fill"};
        case Code::NoNetwork:
            return {code, "No network connection"};
        case Code::NetworkTimeout:
            return {code, "Network timeout"};
        case Code::NotInitialized:
            return {code, "SDK not initialized"};
        case Code::InvalidUnit:
            return {code, "Invalid ad unit identifier"};
        case Code::Unspecified:
            return {code, "Unspecified error"};
        case Code::AdNotReady:
            return {code, "Ad not ready"};
        case Code::DisplayFailed:
            return {code, "Ad failed to display"};
        case Code::FullscreenAlreadyShowing:
            return {code, "Another full-screen ad is showing"};
    }
    return {code, "Unknown error"};
}

// Starts the event data of a failure; the failure methods add the unit id to it before emitting.
Json ErrorJson(const AdNetworkBErrorInfo& e) { return {{"code", e.code}, {"message", e.message}}; }

enum class Kind { Rewarded, Interstitial, Banner };
// Chooses the format name reported in the ad info. Anything that is neither rewarded nor
// interstitial counts as a banner.
const char* FormatOf(Kind k) { return k == Kind::Rewarded ? "REWARDED" : k == Kind::Interstitial ? "INTER" : "BANNER"; }

// The state of one unit id. loading lasts from an accepted request to its answer, also across a
// pending init, and ready from a successful load until the ad is shown or the banner is created
// anew. shown records that the banner is wanted on screen, which may be before it has loaded.
struct Unit {
    bool loading = false, ready = false;
    bool created = false, shown = false, top = false;  // banners
};

// Rewarded and interstitial calls differ only in their Kind and share Load, Show and Play; banners
// join them in AnswerLoadLocked. Methods ending in Locked need m_ held by the caller and do not
// lock it. Handlers are invoked from the functions given to Emit, which do not take m_ themselves,
// so a handler may call back into the service.
class LocalNetworkB final : public AdNetworkB, public runtime::Deliveries<LocalNetworkB> {
public:
    // ---- set-up ----
    void ShowMediationDebugger() override { runtime::Call(kService, "ShowMediationDebugger"); }

    void SetSdkKey(const std::string& sdkKey) override {
        runtime::AddSecret(sdkKey);
        runtime::Call(kService, "SetSdkKey", {{"sdk_key", sdkKey.empty() ? "empty" : "set"}});
        std::lock_guard lock(m_);
        // The last key counts, and an empty one withdraws an earlier key. It matters only up to
        // the first InitializeSdk, which reads the flag once.
        keySet_ = !sdkKey.empty();
    }

    void InitializeSdk() override {
        runtime::Call(kService, "InitializeSdk");
        std::lock_guard lock(m_);
        if (initRequested_) return;
        initRequested_ = true;
        // Fixed at the call, so a key set or a setting changed during the latency does not alter
        // the result. Since a second InitializeSdk is ignored, a failed init stays failed.
        const bool ok = keySet_ && !Settings().initFails;
        Later(runtime::Latency(Settings().initLatency), On::Main, [ok](LocalNetworkB& s) {
            {
                std::lock_guard lock2(s.m_);
                s.initialised_ = ok;
                s.initAnswered_ = true;
                // Units requested before the answer were only marked as loading; their latency
                // starts now. This happens after a failed init too: AnswerLoadLocked's delayed
                // step then finds initialised_ false and reports NotInitialized for each of them.
                for (auto& [id, u] : s.units_)
                    if (u.loading) s.AnswerLoadLocked(id, s.kinds_[id]);
            }
            AdNetworkBSdkConfiguration config{ok, "US"};
            // Raised for failure as well as success, so handlers must look at the flag in the
            // configuration.
            s.Emit(kService, 0, On::Main, "SdkInitialized", {{"success", ok}},
                   [config](LocalNetworkB& s2) { s2.onSdkInitialized.Invoke(config); });
        });
    }

    bool IsInitialized() override {
        std::lock_guard lock(m_);
        return initialised_;
    }

    // ---- rewarded and interstitial ----
    void LoadRewardedAd(const std::string& unit) override { Load(unit, Kind::Rewarded, "LoadRewardedAd"); }
    bool IsRewardedAdReady(const std::string& unit) override { return Ready(unit); }
    void ShowRewardedAd(const std::string& unit, const std::string& placement) override {
        Show(unit, placement, Kind::Rewarded, "ShowRewardedAd");
    }
    void LoadInterstitial(const std::string& unit) override { Load(unit, Kind::Interstitial, "LoadInterstitial"); }
    bool IsInterstitialReady(const std::string& unit) override { return Ready(unit); }
    void ShowInterstitial(const std::string& unit, const std::string& placement) override {
        Show(unit, placement, Kind::Interstitial, "ShowInterstitial");
    }

    // ---- banner ----
    void CreateBanner(const std::string& unit, AdNetworkBBannerPosition position) override {
        runtime::Call(kService, "CreateBanner",
                      {{"unit", unit},
                       {"position", position == AdNetworkBBannerPosition::TopCenter ? "top_center" : "bottom_center"}});
        std::lock_guard lock(m_);
        Unit& u = units_[unit];
        kinds_[unit] = Kind::Banner;
        // Has to come before ready and top are changed: EraseBannerLocked hides the strip only for
        // a unit that is shown and ready, so clearing ready first would leave the old strip on
        // screen.
        EraseBannerLocked(u);  // a created banner loads anew
        u.created = true;
        u.ready = false;
        // shown is deliberately not reset by this method, so a banner that was on screen is drawn
        // again at its new edge once the new load succeeds.
        u.top = position == AdNetworkBBannerPosition::TopCenter;
        // A load already pending will answer for the new banner as well, so no second one is
        // started.
        if (u.loading) return;
        u.loading = true;
        if (initAnswered_) AnswerLoadLocked(unit, Kind::Banner);  // else when the init answers
    }
    void ShowBanner(const std::string& unit) override {
        runtime::Call(kService, "ShowBanner", {{"unit", unit}});
        std::lock_guard lock(m_);
        Unit& u = units_[unit];
        // An id that was never created stays hidden, although the lookup above does add an empty
        // entry for it.
        u.shown = u.created;
        if (u.shown && u.ready) DrawBannerLocked(u);  // else once it has loaded
    }
    void HideBanner(const std::string& unit) override {
        runtime::Call(kService, "HideBanner", {{"unit", unit}});
        std::lock_guard lock(m_);
        // Erased while shown is still set, because EraseBannerLocked returns early for a unit that
        // is not shown.
        EraseBannerLocked(units_[unit]);
        units_[unit].shown = false;
    }
    void DestroyBanner(const std::string& unit) override {
        runtime::Call(kService, "DestroyBanner", {{"unit", unit}});
        std::lock_guard lock(m_);
        // The strip goes first, while the unit's state can still be read. A load in flight is not
        // cancelled; when it is due, it finds no unit under this id and ends without an event.
        if (auto it = units_.find(unit); it != units_.end()) EraseBannerLocked(it->second);
        units_.erase(unit);
        kinds_.erase(unit);
    }

private:
    static AdNetworkSettings Settings() { return runtime::Settings()->networkB; }

    // The network shows one banner on screen at a time, whichever unit it belongs to.
    void DrawBannerLocked(const Unit& u) {
        drawn_ = true;
        runtime::ShowBanner({kService, "Network B", u.top});
    }
    void EraseBannerLocked(const Unit& u) {
        if (!u.shown || !u.ready || !drawn_) return;
        drawn_ = false;
        runtime::HideBanner(kService);
    }
    static AdKindSettings KindSettings(Kind k) {
        // Banners have no case of their own here and would get the interstitial settings, so
        // banner code reads Settings().banner for its latency and failure count instead.
        AdNetworkSettings n = Settings();
        return k == Kind::Rewarded ? n.rewarded : n.interstitial;
    }
    static AdNetworkBAdInfo Info(const std::string& unit, Kind k, const std::string& placement = "") {
        AdNetworkBAdInfo info;
        info.adUnitIdentifier = unit;
        info.adFormat = FormatOf(k);
        info.placement = placement;
        info.revenue = k == Kind::Banner ? 0.0001 : 0.002;
        return info;
    }

    bool Ready(const std::string& unit) {
        std::lock_guard lock(m_);
        // Uses find, so asking about an unknown id answers false without creating an entry.
        auto it = units_.find(unit);
        return it != units_.end() && it->second.ready;
    }

    void Load(const std::string& unit, Kind kind, const char* call) {
        runtime::Call(kService, call, {{"unit", unit}});
        std::lock_guard lock(m_);
        // An empty id is refused before it is looked up, so no entry is made for it.
        if (unit.empty()) return FailLoadLocked(unit, kind, Code::InvalidUnit, 0.1);
        Unit& u = units_[unit];
        // The kind is kept because a load waiting for the init is started from the loop in
        // InitializeSdk, which knows just the id.
        kinds_[unit] = kind;
        if (u.loading || u.ready) return;
        // Three cases: init never requested or failed, which is refused here; init requested but
        // unanswered, where the load is held through the loading flag; init succeeded, where it
        // starts at once.
        if (!initRequested_ || (initAnswered_ && !initialised_))
            return FailLoadLocked(unit, kind, Code::NotInitialized, 0.1);
        u.loading = true;
        if (initAnswered_) AnswerLoadLocked(unit, kind);  // else when the init answers
    }

    // Schedules the answer to a load whose unit is already marked as loading. Settings for the
    // outcome are read again inside the delayed step, so a change during the latency still counts;
    // the latency itself is fixed here.
    void AnswerLoadLocked(const std::string& unit, Kind kind) {
        const bool banner = kind == Kind::Banner;
        const AdKindSettings k = KindSettings(kind);
        if (!banner && k.neverAnswerLoad) return;  // stays loading: later loads of the unit are ignored
        const double latency = banner ? Settings().banner.loadLatency : k.loadLatency;
        Later(runtime::Latency(latency), On::Main, [unit, kind](LocalNetworkB& s) {
            std::lock_guard lock(s.m_);
            auto it = s.units_.find(unit);
            if (it == s.units_.end() || !it->second.loading) return;  // destroyed meanwhile
            // Cleared for every outcome, so the unit can be requested again after a failure.
            it->second.loading = false;
            const bool banner = kind == Kind::Banner;
            const AdKindSettings k = KindSettings(kind);
            // The first matching reason wins, in the order below, and 0 means loaded. Banners skip
            // the forced failure and the fill chance and use their failure count instead. With
            // failCount 1, the first banner load sees 0 < 1 and gets no fill; the next sees 1 < 1,
            // which is false, and goes on to the network check.
            int code = 0;
            if (!s.initialised_)
                code = Code::NotInitialized;
            else if (banner && s.bannerFailures_ < Settings().banner.failCount)
                code = Code::NoFill;
            else if (!runtime::Online())
                code = Code::NoNetwork;
            else if (!banner && k.loadFails)
                code = Code::Unspecified;
            else if (!banner && !runtime::Chance(k.fillRate))
                code = Code::NoFill;
            if (code) {
                // One count serves all banner units, so failures of one id use up the configured
                // number for the others too.
                if (banner) ++s.bannerFailures_;
                return s.FailLoadLocked(unit, kind, code, 0);
            }
            it->second.ready = true;
            // Completes a ShowBanner that came before the load. ready has to be set first, or a
            // later hide would not find the strip to remove.
            if (banner && it->second.shown) s.DrawBannerLocked(it->second);
            const AdNetworkBAdInfo info = Info(unit, kind);
            const char* name = banner                   ? "BannerLoaded"
                               : kind == Kind::Rewarded ? "RewardedAdLoaded"
                                                        : "InterstitialLoaded";
            s.Emit(kService, 0, On::Main, name, {{"unit", unit}}, [unit, kind, info](LocalNetworkB& s2) {
                if (kind == Kind::Banner)
                    s2.onBannerLoaded.Invoke(unit, info);
                else if (kind == Kind::Rewarded)
                    s2.onRewardedAdLoaded.Invoke(unit, info);
                else
                    s2.onInterstitialLoaded.Invoke(unit, info);
            });
        });
    }

    // Raises the failure event that fits the kind and leaves the unit's flags alone; a caller that
    // had marked the unit as loading clears that first. The delay is 0.1 for a call refused at
    // once and 0 for a load whose latency has passed.
    void FailLoadLocked(const std::string& unit, Kind kind, int code, double delay) {
        const AdNetworkBErrorInfo e = Error(code);
        const char* name = kind == Kind::Banner     ? "BannerLoadFailed"
                           : kind == Kind::Rewarded ? "RewardedAdLoadFailed"
                                                    : "InterstitialLoadFailed";
        Json args = ErrorJson(e);
        args["unit"] = unit;
        Emit(kService, delay, On::Main, name, args, [unit, kind, e](LocalNetworkB& s) {
            if (kind == Kind::Banner)
                s.onBannerLoadFailed.Invoke(unit, e);
            else if (kind == Kind::Rewarded)
                s.onRewardedAdLoadFailed.Invoke(unit, e);
            else
                s.onInterstitialLoadFailed.Invoke(unit, e);
        });
    }

    // Treats everything but rewarded as an interstitial, which holds because only Show and Play
    // call it, and banners do not go through them.
    void FailDisplayLocked(const std::string& unit, const std::string& placement, Kind kind, int code, double delay) {
        const AdNetworkBErrorInfo e = Error(code);
        const AdNetworkBAdInfo info = Info(unit, kind, placement);
        Json args = ErrorJson(e);
        args["unit"] = unit;
        Emit(kService, delay, On::Main,
             kind == Kind::Rewarded ? "RewardedAdDisplayFailed" : "InterstitialDisplayFailed", args,
             [unit, kind, e, info](LocalNetworkB& s) {
                 if (kind == Kind::Rewarded)
                     s.onRewardedAdDisplayFailed.Invoke(unit, e, info);
                 else
                     s.onInterstitialDisplayFailed.Invoke(unit, e, info);
             });
    }

    void Show(const std::string& unit, const std::string& placement, Kind kind, const char* call) {
        runtime::Call(kService, call, {{"unit", unit}, {"placement", placement}});
        std::lock_guard lock(m_);
        const AdKindSettings k = KindSettings(kind);
        auto it = units_.find(unit);
        // A running ad of either kind blocks the show. If the unit is not ready either, the
        // running ad is the reason given, and the refused unit keeps its loaded ad.
        if (showing_ || it == units_.end() || !it->second.ready)
            return FailDisplayLocked(unit, placement, kind,
                                     showing_ ? Code::FullscreenAlreadyShowing : Code::AdNotReady, k.showLatency);
        // The ad is spent when the show is accepted, even if it then fails to display. The unit
        // may be loaded again from this moment, while its old ad is still up; nothing reloads it
        // automatically.
        it->second.ready = false;
        showing_ = true;
        Later(k.showLatency, On::Main, [unit, placement, kind](LocalNetworkB& s) { s.Play(unit, placement, kind); });
    }

    void Play(const std::string& unit, const std::string& placement, Kind kind) {
        const AdKindSettings k = KindSettings(kind);
        const bool rewarded = kind == Kind::Rewarded;
        if (k.showFails) {
            std::lock_guard lock(m_);
            // No closed callback follows a failed display, so the flag must be released here, or
            // both kinds would stay blocked.
            showing_ = false;
            return FailDisplayLocked(unit, placement, kind, Code::DisplayFailed, 0);
        }
        const AdNetworkBAdInfo info = Info(unit, kind, placement);
        Emit(kService, 0, On::Main, rewarded ? "RewardedAdDisplayed" : "InterstitialDisplayed", {{"unit", unit}},
             [unit, rewarded, info](LocalNetworkB& s) {
                 if (rewarded)
                     s.onRewardedAdDisplayed.Invoke(unit, info);
                 else
                     s.onInterstitialDisplayed.Invoke(unit, info);
             });
        // Filled by position in the field order of FullScreenAd. An interstitial gets -1 as its
        // reward time, the value for no reward.
        FullScreenAd ad{kService,
                        rewarded ? "rewarded" : "interstitial",
                        unit,
                        k.duration,
                        rewarded ? k.rewardTime : -1,
                        k.earlyClose,
                        k.rewardAfterClose,
                        k.click};
        // Weak, so the presenter's callbacks do not extend the service's life; after it is gone
        // they do nothing.
        std::weak_ptr<LocalNetworkB> weak = weak_from_this();
        FullScreenCallbacks cb;
        cb.clicked = [weak, unit, rewarded, info] {
            if (auto s = weak.lock())
                s->Emit(kService, 0, On::Main, rewarded ? "RewardedAdClicked" : "InterstitialClicked", {{"unit", unit}},
                        [unit, rewarded, info](LocalNetworkB& s2) {
                            if (rewarded)
                                s2.onRewardedAdClicked.Invoke(unit, info);
                            else
                                s2.onInterstitialClicked.Invoke(unit, info);
                        });
        };
        if (rewarded)
            cb.rewarded = [weak, unit, info] {
                // The label and amount are the defaults of AdNetworkBReward; neither the unit nor
                // the placement changes them.
                AdNetworkBReward reward;
                if (auto s = weak.lock())
                    s->Emit(kService, 0, On::Worker, "RewardedAdReceivedReward",
                            {{"unit", unit}, {"label", reward.label}, {"amount", reward.amount}},
                            [unit, reward, info](LocalNetworkB& s2) {
                                s2.onRewardedAdReceivedReward.Invoke(unit, reward, info);
                            });
            };
        cb.closed = [weak, unit, rewarded, info] {
            if (auto s = weak.lock()) {
                {
                    std::lock_guard lock(s->m_);
                    // Released before the hidden event is emitted, so a handler can show another
                    // loaded unit straight away. The lock is dropped before Emit as well.
                    s->showing_ = false;
                }
                s->Emit(kService, 0, On::Main, rewarded ? "RewardedAdHidden" : "InterstitialHidden", {{"unit", unit}},
                        [unit, rewarded, info](LocalNetworkB& s2) {
                            if (rewarded)
                                s2.onRewardedAdHidden.Invoke(unit, info);
                            else
                                s2.onInterstitialHidden.Invoke(unit, info);
                        });
            }
        };
        runtime::Present(ad, std::move(cb));
    }

    std::mutex m_;
    bool keySet_ = false, initRequested_ = false, initAnswered_ = false, initialised_ = false, showing_ = false;
    // One flag for the whole network, matching the single strip that the presenter keeps per
    // service.
    bool drawn_ = false;  // a banner strip is on screen
    int bannerFailures_ = 0;
    std::map<std::string, Unit> units_;
    // Load and CreateBanner write the kind before they mark a unit as loading, and DestroyBanner
    // removes both entries. A loading unit therefore has its kind here, which the init loop
    // depends on. Units touched only by ShowBanner or HideBanner have none.
    std::map<std::string, Kind> kinds_;
};

}  // namespace

// Shared ownership is required, since Play takes weak_from_this for the presenter's callbacks.
std::shared_ptr<AdNetworkB> local::MakeNetworkB() { return std::make_shared<LocalNetworkB>(); }

}  // namespace sdk
