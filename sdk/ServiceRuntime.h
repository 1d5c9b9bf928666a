#pragma once
// Internals shared by the SDK stand-ins: the engine-driven clock, timed deliveries on the main thread or the
// worker, the logs and the settings in force. Game code never includes this header; it uses sdk/Services.h.
//
// Time is the engine's real time (Time::realtimeSinceStartup, read once per frame), so a headless run on the
// manual clock is exact: a delivery is due when the engine time reaches it and runs in that frame's input phase.
// Worker deliveries run on the services' worker thread; on the manual clock the frame waits for each of them,
// so their order is as fixed as the main thread's.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "sdk/FullScreenPresenter.h"
#include "sdk/ServiceSettings.h"

namespace sdk::runtime {

using Json = nlohmann::json;

enum class On { Main, Worker };

// ---- clock and deliveries (any thread) ----
double Now();  // seconds of engine real time at the start of this frame
// Runs fn `delay` seconds from now (0: in the next input phase, or later in this one when called from a delivery).
uint64_t After(double delay, On thread, std::function<void()> fn);
void Cancel(uint64_t id);
bool OnWorker();  // the calling thread is the services' worker

// ---- settings and randomness (any thread) ----
std::shared_ptr<const ServiceSettings> Settings();
double Latency(double base);  // base with the settings' jitter; never below 0
bool Chance(double probability);
std::string RandomHex(int digits);
bool Online();

// ---- logs (any thread; buffered, flushed once per frame and at shutdown) ----
// One line in services.log: {"t", "service", "kind": "call"|"event", "name", "thread", "args"}.
void Call(const char* service, const std::string& name, Json args = Json::object());
void Event(const char* service, const std::string& name, Json args = Json::object());
// One line in analytics.jsonl: {"t", then the fields in their order}.
void Analytics(const nlohmann::ordered_json& fields);
// Identifiers that must never reach a log: any string value equal to one is written as "<redacted>".
void AddSecret(const std::string& value);
std::string DataPath(const std::string& fileName);  // empty when there is no data folder

// ---- identifiers (any thread): from the settings, else made up once per run; never logged ----
struct Identifiers {
    std::string deviceId, advertisingId, attributionId, messagingToken;
};
Identifiers Ids();

// ---- full-screen ads (main thread) ----
void Present(const FullScreenAd& ad, FullScreenCallbacks callbacks);
// ---- banners (any thread; the presenter hears of them in the next input phase) ----
void ShowBanner(const BannerAd& banner);
void HideBanner(const std::string& service);

// ---- base of the stand-ins: deliveries that are dropped once the stand-in is gone ----
template <class Self>
class Deliveries : public std::enable_shared_from_this<Self> {
protected:
    // Runs fn(self) after `delay` on the given thread, unless the stand-in was dropped meanwhile.
    uint64_t Later(double delay, On on, std::function<void(Self&)> fn) {
        std::weak_ptr<Self> weak = this->weak_from_this();
        return After(delay, on, [weak, fn = std::move(fn)] {
            if (auto self = weak.lock()) fn(*self);
        });
    }
    // Like Later, and logs the event in services.log when it is raised.
    uint64_t Emit(const char* service, double delay, On on, std::string name, Json args,
                  std::function<void(Self&)> raise) {
        return Later(delay, on,
                     [service, name = std::move(name), args = std::move(args), raise = std::move(raise)](Self& self) {
                         Event(service, name, args);
                         raise(self);
                     });
    }
};

}  // namespace sdk::runtime
