#pragma once
// Remote configuration: defaults set by the game, values fetched from the "server" (remote_config.json in the
// data folder: an object of key to text), activated on request and read back typed.
//
// Threads: calls from any thread. SetDefaultsAsync, FetchAsync and ActivateAsync finish on the main thread
// (in the input phase), so ContinueWith there runs on the main thread too.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/platform/DateTime.h"
#include "sdk/Task.h"

namespace sdk {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };  // Invalid: no failure, or one of another kind
const char* ToString(LastFetchStatus status);
const char* ToString(FetchFailureReason reason);

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    engine::DateTime fetchTime;         // UTC time of the last successful fetch (MinValue before any)
    engine::DateTime throttledEndTime;  // UTC time until which fetches are refused (MinValue when not throttled)
};

// The "server" file's text: an object of key to text (numbers and booleans are taken as their text; nulls, lists
// and objects are skipped). False with the reason in `why` when the text is not a JSON object.
bool ParseRemoteConfigFile(const std::string& text, std::map<std::string, std::string>& out, std::string& why);

enum class ValueSource { StaticValue, DefaultValue, RemoteValue };

// One value as the service holds it: text, read in several ways.
struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::StaticValue;
    const std::string& StringValue() const { return text; }
    int64_t LongValue() const;   // the text as a whole number (a decimal number is truncated); 0 when it is none
    double DoubleValue() const;  // 0 when the text is no number
    bool BooleanValue() const;   // "true", "1", "yes", "on" (any case)
    std::vector<uint8_t> ByteArrayValue() const { return {text.begin(), text.end()}; }
};

using ConfigDefault = std::variant<bool, int64_t, double, std::string>;

class RemoteConfigService {
public:
    virtual ~RemoteConfigService() = default;
    // The configuration instance exists once the dependency check answered Available.
    virtual bool Exists() = 0;
    virtual Task<Unit> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults) = 0;
    // Fetches unless the last good fetch is younger than cacheExpiration (then the cached values are kept and the
    // fetch succeeds at once). Failures fault the task; the outcome is in Info() either way.
    virtual Task<Unit> FetchAsync(engine::TimeSpan cacheExpiration) = 0;
    // Makes the fetched values the active ones; true when that changed anything.
    virtual Task<bool> ActivateAsync() = 0;
    virtual ConfigInfo Info() = 0;
    virtual std::vector<std::string> Keys() = 0;  // defaults and active values, sorted
    // Active value, else the default, else an empty StaticValue.
    virtual ConfigValue GetValue(const std::string& key) = 0;
};

}  // namespace sdk
