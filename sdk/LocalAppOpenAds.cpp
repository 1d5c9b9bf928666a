// App-open ads' stand-in. Every answer and ad event is raised on the worker thread, as the mobile-ads SDK does.
#include <mutex>

#include "sdk/AppOpenAds.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using runtime::Json;
using runtime::On;
// Simulates an app-open ad from load to close. Load logs the request and, after a delay, answers
// with an error or a one-show ad object; Show spends that object and schedules Play on the main
// thread, which hands the ad to the full-screen presenter. Ad events go through Raise, which logs
// them and invokes their handlers on the worker. The settings decide delays, failures, fill and
// paid value, and are read anew at each stage.
constexpr const char* kService = "app_open";

AdError Error(int code) {
    AdError e;
    e.code = code;
    // InternalError has no case of its own and takes the default message, as would a code added
    // without a case here.
    switch (code) {
        case AppOpenErrorCode::InvalidRequest:
            e.message = "Invalid request: empty ad unit id";
            break;
        case AppOpenErrorCode::NetworkError:
            e.message = "Network error";
            break;
        case AppOpenErrorCode::NoFill:
            e.message = "No fill";
            break;
        case AppOpenErrorCode::AlreadyShown:
            e.message = "The ad has already been shown";
            break;
        case AppOpenErrorCode::ShowFailed:
            e.message = "The ad failed to show";
            break;
        default:
            e.message = "Internal error";
            break;
    }
    return e;
}

class LocalAppOpenAd final : public AppOpenAd, public std::enable_shared_from_this<LocalAppOpenAd> {
public:
    explicit LocalAppOpenAd(std::string unit) : unit_(std::move(unit)) {}

    bool CanShowAd() override {
        std::lock_guard lock(m_);
        return !used_;
    }

    void Show() override {
        runtime::Call(kService, "Show", {{"unit", unit_}});
        const AdKindSettings k = runtime::Settings()->appOpen.ad;
        // Testing and setting used_ under one lock lets just one of two simultaneous Show calls
        // through. Raise may be called with the lock held because it queues the handlers instead
        // of running them here.
        std::lock_guard lock(m_);
        if (used_) {
            const AdError e = Error(AppOpenErrorCode::AlreadyShown);
            Raise("AdFullScreenContentFailed", {{"code", e.code}, {"message", e.message}},
                  [e](LocalAppOpenAd& s) { s.onAdFullScreenContentFailed.Invoke(e); });
            return;
        }
        // Spent at the request, not at the opening: CanShowAd is already false during showLatency,
        // and an ad whose show then fails cannot be tried again.
        used_ = true;
        // The ad object must outlive its own show even when the game drops it at once.
        auto self = shared_from_this();
        runtime::After(k.showLatency, On::Main, [self] { self->Play(); });
    }

    void Destroy() override {
        runtime::Call(kService, "Destroy", {{"unit", unit_}});
        std::lock_guard lock(m_);
        // A destroyed ad shares this flag with a shown one, so a later Show raises
        // AdFullScreenContentFailed with AlreadyShown.
        used_ = true;
    }

private:
    // Raised on the SDK's thread; the event keeps the ad alive until it is delivered.
    void Raise(std::string name, Json args, std::function<void(LocalAppOpenAd&)> raise) {
        // shared_from_this needs a shared_ptr owner already in place, which the make_shared in
        // Load provides.
        auto self = shared_from_this();
        runtime::After(0, On::Worker, [self, name = std::move(name), args = std::move(args), raise = std::move(raise)] {
            runtime::Event(kService, name, args);
            raise(*self);
        });
    }

    void Play() {
        const AppOpenSettings st = runtime::Settings()->appOpen;
        if (st.ad.showFails) {
            const AdError e = Error(AppOpenErrorCode::ShowFailed);
            Raise("AdFullScreenContentFailed", {{"code", e.code}, {"message", e.message}},
                  [e](LocalAppOpenAd& s) { s.onAdFullScreenContentFailed.Invoke(e); });
            return;
        }
        // Opened, impression and paid are queued before Present receives the callbacks, so a click
        // or close cannot be queued ahead of them.
        Raise("AdFullScreenContentOpened", Json::object(),
              [](LocalAppOpenAd& s) { s.onAdFullScreenContentOpened.Invoke(); });
        Raise("AdImpressionRecorded", Json::object(), [](LocalAppOpenAd& s) { s.onAdImpressionRecorded.Invoke(); });
        const AdValue value{st.paidCurrency, st.paidValueMicros, 1};
        Raise("AdPaid", {{"currency", value.currencyCode}, {"value_micros", value.valueMicros}},
              [value](LocalAppOpenAd& s) { s.onAdPaid.Invoke(value); });
        FullScreenAd ad{kService, "app_open", unit_, st.ad.duration, -1, st.ad.earlyClose, false, st.ad.click};
        auto self = shared_from_this();  // kept until the close, whoever else lets go
        FullScreenCallbacks cb;
        cb.clicked = [self] {
            self->Raise("AdClicked", Json::object(), [](LocalAppOpenAd& s) { s.onAdClicked.Invoke(); });
        };
        cb.closed = [self] {
            self->Raise("AdFullScreenContentClosed", Json::object(),
                        [](LocalAppOpenAd& s) { s.onAdFullScreenContentClosed.Invoke(); });
        };
        runtime::Present(ad, std::move(cb));
    }

    std::mutex m_;
    std::string unit_;
    bool used_ = false;
};

class LocalAppOpenAds final : public AppOpenAds {
public:
    void Load(const std::string& unit, AdOrientation orientation, const AdRequest& request,
              LoadCallback callback) override {
        runtime::Call(kService, "Load",
                      {{"unit", unit},
                       {"orientation", orientation == AdOrientation::Portrait ? "portrait" : "landscape"},
                       {"extras", request.extras}});
        const AdKindSettings k = runtime::Settings()->appOpen.ad;
        // The call is already logged, but the callback will not run and the caller is left
        // waiting.
        if (k.neverAnswerLoad) return;
        // An empty unit skips the configured latency and its jitter and is refused after a fixed
        // 0.1 seconds.
        const double delay = unit.empty() ? 0.1 : runtime::Latency(k.loadLatency);
        // The answer comes once, on the SDK's thread.
        runtime::After(delay, On::Worker, [unit, callback] {
            // Read again when the answer is due: a load begun with loadFails off still fails if it
            // was switched on meanwhile.
            const AdKindSettings k = runtime::Settings()->appOpen.ad;
            // -1 stands for no failure, so the test below takes a code of 0 as an error too.
            int code = -1;
            // The first matching reason wins, so an empty unit while offline reports
            // InvalidRequest. Chance is drawn last, only for loads that passed the other checks;
            // with a fillRate of 0.25 about one in four of those gets an ad.
            if (unit.empty())
                code = AppOpenErrorCode::InvalidRequest;
            else if (!runtime::Online())
                code = AppOpenErrorCode::NetworkError;
            else if (k.loadFails)
                code = AppOpenErrorCode::InternalError;
            else if (!runtime::Chance(k.fillRate))
                code = AppOpenErrorCode::NoFill;
            if (code >= 0) {
                const AdError e = Error(code);
                runtime::Event(kService, "LoadFailed", {{"unit", unit}, {"code", e.code}, {"message", e.message}});
                if (callback) callback(nullptr, e);
                return;
            }
            runtime::Event(kService, "Loaded", {{"unit", unit}});
            if (callback) callback(std::make_shared<LocalAppOpenAd>(unit), std::nullopt);
        });
    }
};

}  // namespace

std::shared_ptr<AppOpenAds> local::MakeAppOpenAds() { return std::make_shared<LocalAppOpenAds>(); }

}  // namespace sdk
