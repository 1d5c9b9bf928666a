#pragma once
// The attribution service: named events with text values and the device's attribution id. Events sent before
// the SDK is started are held and go out when it starts (or at once when the settings say it is started).
// Threads: any.
#include <map>
#include <string>

namespace sdk {

class AttributionService {
public:
    virtual ~AttributionService() = default;
    virtual void InitSDK(const std::string& devKey, const std::string& appId) = 0;  // the key is never logged
    virtual void StartSDK() = 0;
    virtual bool IsStarted() = 0;
    virtual void SetIsDebug(bool debug) = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;
    virtual std::string GetAttributionId() = 0;
};

}  // namespace sdk
