#pragma once
// The analytics service and its application object: the dependency check that brings the service up, then events
// with parameters and user properties. Remote configuration and messaging belong to the same service
// (sdk/RemoteConfig.h, sdk/Messaging.h) and work only after a check that answered Available.
//
// Threads: calls from any thread. CheckAndFixDependenciesAsync finishes on the service's worker thread.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "sdk/Task.h"

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);  // the enumerator's name
bool ParseDependencyStatus(const std::string& name, DependencyStatus& out);

class AnalyticsApp {
public:
    virtual ~AnalyticsApp() = default;
    // Resolves the service's dependencies. Finishes on the worker thread with the result (or never, when the
    // settings say so).
    virtual Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
    // The last answer of the check, Available only after one said so.
    virtual bool IsAvailable() = 0;
};

// One event parameter: double, 64-bit integer or text.
struct AnalyticsParameter {
    std::string name;
    std::variant<double, int64_t, std::string> value;
    AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
};

// Standard event and parameter names of the service.
namespace AnalyticsNames {
constexpr const char* EventLevelUp = "level_up";
constexpr const char* EventEarnVirtualCurrency = "earn_virtual_currency";
constexpr const char* EventSpendVirtualCurrency = "spend_virtual_currency";
constexpr const char* ParameterLevel = "level";
constexpr const char* ParameterValue = "value";
constexpr const char* ParameterVirtualCurrencyName = "virtual_currency_name";
}  // namespace AnalyticsNames

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Events and properties are received only while collection is on and the dependency check said Available;
    // others are dropped (the services log says why). What is received goes to analytics.jsonl as it came.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void SetUserId(const std::string& id) = 0;  // the id itself is never logged
};

}  // namespace sdk
