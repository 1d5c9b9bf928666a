// The attribution service's stand-in: events are "sent" (logged) once the SDK is started, held before.
#include <mutex>
#include <vector>

#include "sdk/Attribution.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using runtime::Json;
// Logs attribution events in place of sending them. Before the start, SendEvent puts events in a
// list; StartSDK sets the flag, empties the list and logs its events as sent in their original
// order, and later events go straight to the log. The flag and the list share one mutex, and a
// setting can count the service as started without StartSDK.
constexpr const char* kService = "attribution";

class LocalAttribution final : public AttributionService {
public:
    void InitSDK(const std::string& devKey, const std::string& appId) override {
        runtime::AddSecret(devKey);
        // The log records only whether a key was given, not the key itself.
        runtime::Call(kService, "InitSDK", {{"dev_key", devKey.empty() ? "empty" : "set"}, {"app_id", appId}});
    }

    void StartSDK() override {
        runtime::Call(kService, "StartSDK");
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> held;
        {
            std::lock_guard lock(m_);
            started_ = true;
            // Swapping moves the events out so the logging below runs without the lock, and a
            // second StartSDK does not send them again.
            held.swap(held_);
        }
        for (auto& [name, values] : held) Sent(name, values);
    }

    bool IsStarted() override {
        std::lock_guard lock(m_);
        return started_ || runtime::Settings()->attribution.started;
    }

    void SetIsDebug(bool debug) override { runtime::Call(kService, "SetIsDebug", {{"debug", debug}}); }

    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override {
        runtime::Call(kService, "SendEvent", {{"name", name}, {"values", values}});
        // IsStarted locks m_ itself and std::mutex is not recursive, so it must be called before
        // the lock below is taken.
        if (!IsStarted()) {
            std::lock_guard lock(m_);
            held_.emplace_back(name, values);
            runtime::Event(kService, "EventHeld", {{"name", name}, {"reason", "not started"}});
            return;
        }
        Sent(name, values);
    }

    std::string GetAttributionId() override {
        runtime::Call(kService, "GetAttributionId");
        return runtime::Ids().attributionId;
    }

private:
    static void Sent(const std::string& name, const std::map<std::string, std::string>& values) {
        runtime::Event(kService, "EventSent", {{"name", name}, {"values", values}});
    }

    std::mutex m_;
    bool started_ = false;
    std::vector<std::pair<std::string, std::map<std::string, std::string>>> held_;
};

}  // namespace

std::shared_ptr<AttributionService> local::MakeAttribution() { return std::make_shared<LocalAttribution>(); }

}  // namespace sdk
