// The analytics service's stand-in: dependency check, analytics, remote configuration and messaging, sharing one
// state (nothing works before a check that answered Available).
//
// Sections: names and values, the stand-in (dependency check, analytics, remote configuration, messaging).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "sdk/Analytics.h"
#include "sdk/LocalServices.h"
#include "sdk/Messaging.h"
#include "sdk/RemoteConfig.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {

// ---------------------------------------------------------------------------------------------------------------
// Names and values
// ---------------------------------------------------------------------------------------------------------------
namespace {
// A name's position is the number of its DependencyStatus value, because ToString and
// ParseDependencyStatus cast between index and enum. Reordering the names, or adding one without
// raising the literal 8 in both functions, breaks that mapping.
constexpr const char* kDependencyNames[] = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavailableMissing",  "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther",
};
}  // namespace

const char* ToString(DependencyStatus status) {
    const int i = (int)status;
    return i >= 0 && i < 8 ? kDependencyNames[i] : "UnavailableOther";
}

// The match is exact and case-sensitive. On failure out keeps what it held, and
// CheckAndFixDependenciesAsync relies on that by presetting its fallback.
bool ParseDependencyStatus(const std::string& name, DependencyStatus& out) {
    for (int i = 0; i < 8; ++i)
        if (name == kDependencyNames[i]) {
            out = (DependencyStatus)i;
            return true;
        }
    return false;
}

const char* ToString(LastFetchStatus status) {
    switch (status) {
        case LastFetchStatus::Success:
            return "Success";
        case LastFetchStatus::Failure:
            return "Failure";
        case LastFetchStatus::Pending:
            return "Pending";
    }
    // Reached only by a number cast to the enum that matches none of its enumerators.
    return "Unknown";
}

// Merges into out without clearing it, and touches it only once the text has parsed as an object.
// On failure why holds the reason.
bool ParseRemoteConfigFile(const std::string& text, std::map<std::string, std::string>& out, std::string& why) {
    // The two flags turn exceptions off, so bad text comes back as a discarded value, and let the
    // file contain comments.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false, true);
    if (j.is_discarded()) return why = "not JSON", false;
    if (!j.is_object()) return why = "not an object of key to text", false;
    // Everything is kept as text: 5 becomes "5" and true becomes "true". Nulls, arrays and nested
    // objects are skipped without failing the file.
    for (auto& [k, v] : j.items()) {
        if (v.is_string())
            out[k] = v.get<std::string>();
        else if (v.is_primitive() && !v.is_null())
            out[k] = v.dump();
    }
    return true;
}

const char* ToString(FetchFailureReason reason) {
    switch (reason) {
        case FetchFailureReason::Invalid:
            return "Invalid";
        case FetchFailureReason::Throttled:
            return "Throttled";
        case FetchFailureReason::Error:
            return "Error";
    }
    return "Unknown";
}

// Tries a whole-text integer first, which keeps large values exact, then falls back to DoubleValue
// and cuts toward zero. "42" is read directly; "2.9" stops at the dot and becomes 2; "1e3" stops
// at the e and becomes 1000.
int64_t ConfigValue::LongValue() const {
    int64_t v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, v);
    if (r.ec == std::errc() && r.ptr == e) return v;
    const double d = DoubleValue();
    // Casting a double outside the int64_t range is undefined, so the bound sits just below 2^63,
    // about 9.223e18. Infinity and NaN, which strtod accepts as text, are stopped here too and
    // give 0.
    if (std::isfinite(d) && std::fabs(d) < 9.2e18) return (int64_t)d;
    return 0;
}

double ConfigValue::DoubleValue() const {
    if (text.empty()) return 0.0;
    char* end = nullptr;
    const double d = std::strtod(text.c_str(), &end);
    // The number must reach the end of the text: "12" gives 12, while "12px" leaves end at the p
    // and gives 0.
    return end && *end == 0 ? d : 0.0;
}

// Case is ignored, but the whole text must be one of these words; anything else, such as "2" or
// "1.0", is false.
bool ConfigValue::BooleanValue() const {
    std::string t = text;
    // The unsigned char parameter matters, because tolower is undefined for negative char values
    // such as UTF-8 bytes where char is signed.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return t == "true" || t == "1" || t == "yes" || t == "on" || t == "y" || t == "t";
}

namespace {

using runtime::Json;
using runtime::On;
constexpr const char* kApp = "analytics_app";
constexpr const char* kAnalytics = "analytics";
constexpr const char* kRemote = "remote_config";
constexpr const char* kMessaging = "messaging";
// Converts seconds to hours for the call record, and is also the length of the sliding window in
// which AnswerFetch counts server fetches.
constexpr double kHour = 3600.0;

// The service's own naming rule: a letter first, then letters, digits and underscores, at most 40 characters,
// and none of the reserved prefixes.
const char* NameProblem(const std::string& name) {
    if (name.empty()) return "empty name";
    // Exactly 40 characters still pass; 41 are rejected.
    if (name.size() > 40) return "longer than 40 characters";
    if (!std::isalpha((unsigned char)name[0])) return "does not start with a letter";
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return "has a character other than a letter, digit or underscore";
    for (const char* p : {"firebase_", "google_", "ga_"})
        if (name.rfind(p, 0) == 0) return "uses a reserved prefix";
    return nullptr;
}

// Defaults are flattened to text so that they sit in the same kind of map as remote values and are
// read back through the same ConfigValue conversions.
std::string TextOf(const ConfigDefault& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) {
        char buf[64];
        // Writes the shortest text that reads back as the same double, whatever the locale: 0.1
        // gives "0.1" and 3.0 gives "3". The longest such text is well under 64 characters.
        auto r = std::to_chars(buf, buf + sizeof buf, *d);
        return std::string(buf, r.ptr);
    }
    return std::get<std::string>(v);
}

// One object stands behind all four interfaces, so the answer of the dependency check gates
// analytics and fetches directly. Asynchronous methods record the call, make a task and hand the
// rest to Later, whose callback gets the object as its argument and finishes the task there.
class LocalAnalytics final : public AnalyticsApp,
                             public AnalyticsService,
                             public RemoteConfigService,
                             public MessagingService,
                             public runtime::Deliveries<LocalAnalytics> {
public:
    // ---- dependency check ----
    Task<DependencyStatus> CheckAndFixDependenciesAsync() override {
        runtime::Call(kApp, "CheckAndFixDependenciesAsync");
        auto task = Task<DependencyStatus>::Make();
        const AnalyticsSettings st = runtime::Settings()->analytics;
        // The call is recorded, but nothing is scheduled: the returned task stays unfinished and
        // available_ keeps its earlier value.
        if (st.dependencyResult == "never") return task;
        DependencyStatus result = DependencyStatus::UnavailableOther;
        if (!ParseDependencyStatus(st.dependencyResult, result))
            engine::Log::Error("analytics.dependency_result '" + st.dependencyResult +
                                   "' is no dependency status; UnavailableOther is answered",
                               "[Services]");
        // The answer comes on the service's worker thread, as the real check's does.
        Later(runtime::Latency(st.dependencyLatency), On::Worker, [task, result](LocalAnalytics& s) {
            {
                // The flag is stored before the task finishes, so a continuation that asks
                // IsAvailable sees the new answer. The inner scope releases the lock first, since
                // m_ is not recursive and a continuation may call back in. A later check with
                // another result turns the flag off again.
                std::lock_guard lock(s.m_);
                s.available_ = result == DependencyStatus::Available;
            }
            runtime::Event(kApp, "DependencyCheckAnswered", {{"result", ToString(result)}});
            task.SetResult(result);
        });
        return task;
    }

    bool IsAvailable() override {
        std::lock_guard lock(m_);
        return available_;
    }

    // ---- analytics ----
    void SetAnalyticsCollectionEnabled(bool enabled) override {
        runtime::Call(kAnalytics, "SetAnalyticsCollectionEnabled", {{"enabled", enabled}});
        std::lock_guard lock(m_);
        // While this is false, events, user properties and user ids are dropped by Accepting; they
        // are not queued for later.
        collection_ = enabled;
    }

    void LogEvent(const std::string& name) override { LogEvent(name, {}); }

    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        // The parameters are built before any gate because the call itself is recorded even when
        // the event is then dropped or rejected.
        Json params = Json::array();
        for (const auto& p : parameters) {
            Json item = {{"name", p.name}};
            if (auto d = std::get_if<double>(&p.value))
                item["type"] = "double", item["value"] = *d;
            else if (auto i = std::get_if<int64_t>(&p.value))
                item["type"] = "int64", item["value"] = *i;
            else
                item["type"] = "string", item["value"] = std::get<std::string>(p.value);
            params.push_back(std::move(item));
        }
        runtime::Call(kAnalytics, "LogEvent", {{"name", name}, {"params", params}});
        // This gate comes before the name check, so a badly named event sent too early is reported
        // as Dropped, not as EventRejected.
        if (!Accepting("event", name)) return;
        if (const char* problem = NameProblem(name)) {
            runtime::Event(kAnalytics, "EventRejected", {{"name", name}, {"reason", problem}});
            return;
        }
        // ordered_json keeps insertion order, so the record reads type, name, params; the plain
        // json type would sort the keys.
        nlohmann::ordered_json record = {{"type", "event"}, {"name", name}};
        record["params"] = nlohmann::ordered_json(params);
        runtime::Analytics(record);
    }

    void SetUserProperty(const std::string& name, const std::string& value) override {
        runtime::Call(kAnalytics, "SetUserProperty", {{"name", name}, {"value", value}});
        if (!Accepting("user_property", name)) return;
        runtime::Analytics(nlohmann::ordered_json{{"type", "user_property"}, {"name", name}, {"value", value}});
    }

    void SetUserId(const std::string& id) override {
        // The id is registered before anything is recorded, and both records below say only
        // whether one was given, not what it is.
        runtime::AddSecret(id);
        runtime::Call(kAnalytics, "SetUserId", {{"user_id", id.empty() ? "empty" : "set"}});
        if (!Accepting("user_id", "user_id")) return;
        runtime::Analytics(nlohmann::ordered_json{{"type", "user_id"}, {"value", id.empty() ? "cleared" : "set"}});
    }

    // ---- remote configuration ----
    bool Exists() override { return IsAvailable(); }

    Task<Unit> SetDefaultsAsync(const std::map<std::string, ConfigDefault>& defaults) override {
        runtime::Call(kRemote, "SetDefaultsAsync", {{"keys", defaults.size()}});
        auto task = Task<Unit>::Make();
        std::map<std::string, std::string> texts;
        // Converted at the time of the call, so the delayed callback does not depend on the
        // caller's map still existing.
        for (const auto& [k, v] : defaults) texts[k] = TextOf(v);
        Later(runtime::Latency(runtime::Settings()->remoteConfig.taskLatency), On::Main,
              [task, texts = std::move(texts)](LocalAnalytics& s) {
                  {
                      std::lock_guard lock(s.m_);
                      // Replaces the whole set: a key given in an earlier call but missing from
                      // this one is no longer a default. Until this callback runs, GetValue still
                      // answers from the old set.
                      s.defaults_ = texts;
                  }
                  runtime::Event(kRemote, "DefaultsSet", {{"keys", texts.size()}});
                  task.SetResult({});
              });
        return task;
    }

    Task<Unit> FetchAsync(engine::TimeSpan cacheExpiration) override {
        // A negative expiration counts as 0, which makes the cache test in AnswerFetch fail, so
        // such a fetch goes on to the server checks.
        const double expiry = std::max(0.0, cacheExpiration.TotalSeconds());
        runtime::Call(kRemote, "FetchAsync", {{"cache_expiration_hours", expiry / kHour}});
        auto task = Task<Unit>::Make();
        const RemoteConfigSettings st = runtime::Settings()->remoteConfig;
        if (st.fetchResult == "never") return task;
        // Only the expiry is fixed now. AnswerFetch reads the settings, clock and state again when
        // the answer is due, so of two overlapping fetches the second can be answered from the
        // first one's result.
        Later(runtime::Latency(st.fetchLatency), On::Main,
              [task, expiry](LocalAnalytics& s) { s.AnswerFetch(task, expiry); });
        return task;
    }

    // Fetched values become visible to GetValue only here. The task's result tells whether the
    // active set really changed.
    Task<bool> ActivateAsync() override {
        runtime::Call(kRemote, "ActivateAsync");
        auto task = Task<bool>::Make();
        Later(runtime::Latency(runtime::Settings()->remoteConfig.taskLatency), On::Main, [task](LocalAnalytics& s) {
            bool changed = false;
            {
                std::lock_guard lock(s.m_);
                // Compared before the copy below, which would make the two equal. After fetching
                // a=1 over an empty active set the first activation gives true and a second one
                // false; with nothing fetched yet it is false.
                changed = s.hasFetched_ && s.fetched_ != s.active_;
                // A copy, not a move, because fetched_ is needed for later comparisons and for
                // cached answers. It replaces the set, so keys gone from the server disappear from
                // active_.
                if (s.hasFetched_) s.active_ = s.fetched_;
            }
            runtime::Event(kRemote, "Activated", {{"changed", changed}});
            task.SetResult(changed);
        });
        return task;
    }

    ConfigInfo Info() override {
        std::lock_guard lock(m_);
        return info_;
    }

    // Lists defaults and activated values; values fetched but not yet activated are left out.
    std::vector<std::string> Keys() override {
        std::lock_guard lock(m_);
        std::vector<std::string> keys;
        for (const auto& [k, v] : defaults_) keys.push_back(k);
        for (const auto& [k, v] : active_)
            if (!defaults_.count(k)) keys.push_back(k);
        // Two sorted runs were appended, so the result needs sorting: defaults b, d and active a,
        // b give b, d, a, and then a, b, d.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // An activated value wins over a default for the same key. A key in neither map is no error;
    // its source is StaticValue.
    ConfigValue GetValue(const std::string& key) override {
        std::lock_guard lock(m_);
        if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
        if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
        return {"", ValueSource::StaticValue};
    }

    // ---- messaging ----
    Task<Unit> RequestPermissionAsync() override {
        runtime::Call(kMessaging, "RequestPermissionAsync");
        auto task = Task<Unit>::Make();
        const MessagingSettings st = runtime::Settings()->messaging;
        bool first = false;
        {
            std::lock_guard lock(m_);
            // Read and set under one lock, so of several simultaneous calls only one starts the
            // token delivery.
            first = !messagingStarted_;
            messagingStarted_ = true;
        }
        // The token and the configured messages follow the first request whatever the permission
        // answer is, even for "denied" or "never".
        if (first) Later(runtime::Latency(st.tokenLatency), On::Main, [](LocalAnalytics& s) { s.DeliverToken(); });
        if (st.permission == "never") return task;
        // Any setting other than "denied", or "never" above, counts as granted.
        const bool granted = st.permission != "denied";
        // The permission answer comes on the service's worker thread.
        Later(runtime::Latency(st.permissionLatency), On::Worker, [task, granted](LocalAnalytics&) {
            runtime::Event(kMessaging, "PermissionAnswered", {{"granted", granted}});
            if (granted)
                task.SetResult({});
            else
                task.SetError({{true, 1, "PermissionDenied", "The user did not allow notifications"}});
        });
        return task;
    }

private:
    // Takes m_ itself, so a caller must not hold it. When both reasons apply, the missing
    // dependency answer is the one reported.
    bool Accepting(const char* what, const std::string& name) {
        std::lock_guard lock(m_);
        const char* why = !available_    ? "the dependency check has not answered Available"
                          : !collection_ ? "collection is disabled"
                                         : nullptr;
        if (!why) return true;
        runtime::Event(kAnalytics, "Dropped", {{"what", what}, {"name", name}, {"reason", why}});
        return false;
    }

    // Works in three steps: choose the outcome under the lock, read the file without it, then
    // store the result under it again. The configured result is only a starting point that state
    // can override.
    void AnswerFetch(const Task<Unit>& task, double expiry) {
        const RemoteConfigSettings st = runtime::Settings()->remoteConfig;
        const double now = runtime::Now();
        std::string outcome = st.fetchResult;
        std::map<std::string, std::string> values;
        {
            std::lock_guard lock(m_);
            while (!serverFetches_.empty() && now - serverFetches_.front() >= kHour) serverFetches_.pop_front();
            // The order decides. Unavailability and a running throttle override every configured
            // result; the other tests apply only to "success". The cache comes before the quota,
            // so cached answers use none of it. With throttleFetches at 5, a sixth server fetch
            // within the hour is throttled; at 0, every fetch the cache cannot answer is.
            if (!available_)
                outcome = "error";
            else if (now < throttledUntil_)
                outcome = "throttled";
            else if (outcome == "success" && hasFetched_ && lastSuccess_ >= 0 && now - lastSuccess_ < expiry)
                outcome = "cached";
            else if (outcome == "success" && (int)serverFetches_.size() >= std::max(0, st.throttleFetches))
                outcome = "throttled";
            else if (outcome == "success" && !runtime::Online())
                outcome = "error";
        }
        // Read without the lock, so file access does not hold up GetValue and other callers. A
        // failed read turns the outcome into an error, and fetched_ keeps its earlier values.
        if (outcome == "success" && !ReadServer(values)) outcome = "error";

        // The task is finished outside the lock: its continuations may call back in.
        std::function<void()> finish;
        {
            std::lock_guard lock(m_);
            // Must run with m_ held, as it writes info_. It only prepares the error in finish; the
            // task is completed after the lock is gone.
            auto fail = [&](FetchFailureReason reason, const char* code) {
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = reason;
                runtime::Event(kRemote, "FetchAnswered", {{"status", "Failure"}, {"reason", ToString(reason)}});
                TaskError e{true, (int)reason, code, std::string("Fetch failed: ") + ToString(reason)};
                finish = [task, e] { task.SetError({e}); };
            };
            if (outcome == "success" || outcome == "cached") {
                // A cached answer skips this block, so age is counted from the last server answer.
                // With an expiry of 3600 and a success at 100, a fetch at 2000 is cached, but one
                // at 3700 goes on to the server checks.
                if (outcome == "success") {
                    fetched_ = std::move(values);
                    hasFetched_ = true;
                    lastSuccess_ = now;
                    serverFetches_.push_back(now);
                    info_.fetchTime = engine::DateTime::UtcNow();
                }
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::Invalid;
                runtime::Event(kRemote, "FetchAnswered",
                               {{"status", "Success"}, {"from_cache", outcome == "cached"}, {"keys", fetched_.size()}});
                finish = [task] { task.SetResult({}); };
            } else if (outcome == "throttled") {
                // A running throttle is not extended by further tries. Throttled at 100 for 60
                // seconds, the end is 160, and a fetch at 130 leaves it there.
                if (now >= throttledUntil_) throttledUntil_ = now + std::max(0.0, st.throttleSeconds);
                // Only the remaining seconds carry over from the runtime's clock to UTC, 30 in the
                // case of a fetch at 130 with the end at 160.
                info_.throttledEndTime = engine::DateTime::UtcNow().AddSeconds(throttledUntil_ - now);
                fail(FetchFailureReason::Throttled, "Throttled");
            } else if (outcome == "error") {
                fail(FetchFailureReason::Error, "Error");
            } else if (outcome == "pending") {
                info_.lastFetchStatus = LastFetchStatus::Pending;
                runtime::Event(kRemote, "FetchAnswered", {{"status", "Pending"}});
                // The task itself succeeds; that the fetch is still pending shows only in Info.
                finish = [task] { task.SetResult({}); };
            } else {
                // "other" is the accepted way to ask for an Invalid failure. Any other unknown
                // text fails alike, but is logged first as a settings mistake.
                if (outcome != "other")
                    engine::Log::Error("remote_config.fetch_result '" + outcome + "' is unknown; the fetch fails",
                                       "[Services]");
                fail(FetchFailureReason::Invalid, "Invalid");
            }
        }
        // Each branch above must have set finish, because calling an empty std::function throws.
        finish();
    }

    // The "server": remote_config.json in the data folder.
    static bool ReadServer(std::map<std::string, std::string>& out) {
        const std::string path = runtime::DataPath("remote_config.json");
        std::string text, why;
        std::error_code ec;
        // A missing file counts as success with no values, so activating after such a fetch
        // empties active_. The error_code form keeps exists from throwing.
        if (path.empty() || !std::filesystem::exists(path, ec)) return true;  // an empty server
        if (!engine::AtomicFile::Read(path, text, &why, 1u << 20)) {
            engine::Log::Error("remote_config.json could not be read (" + why + "); the fetch fails", "[Services]");
            return false;
        }
        if (!ParseRemoteConfigFile(text, out, why)) {
            engine::Log::Error("remote_config.json is damaged (" + why + "); the fetch fails", "[Services]");
            return false;
        }
        return true;
    }

    // Runs once, scheduled by the first permission request. Token subscribers are called before
    // any message is queued.
    void DeliverToken() {
        const std::string token = runtime::Ids().messagingToken;
        runtime::Event(kMessaging, "TokenReceived", {{"token", "set"}});
        onTokenReceived.Invoke(token);
        const MessagingSettings st = runtime::Settings()->messaging;
        int n = 0;
        for (const MessageSettings& m : st.messages) {
            CloudMessage msg;
            // Numbered from 1 in the order of the settings, which need not be the order of
            // arrival.
            msg.messageId = "local-" + std::to_string(++n);
            msg.from = m.from;
            msg.link = m.link;
            msg.data = m.data;
            // With neither title nor body the message carries data only, and notification stays
            // unset.
            if (!m.title.empty() || !m.body.empty()) {
                MessageNotification note{m.title, m.body, std::nullopt};
                if (!m.channelId.empty()) note.androidChannelId = m.channelId;
                msg.notification = note;
            }
            Emit(kMessaging, std::max(0.0, m.at), On::Main, "MessageReceived",
                 {{"message_id", msg.messageId}, {"from", msg.from}, {"title", m.title}},
                 [msg](LocalAnalytics& s) { s.onMessageReceived.Invoke(msg); });
        }
    }

    // Guards all the fields below. It is not recursive, so it must be released before finishing a
    // task or invoking a subscriber, either of which may call back into this object.
    std::mutex m_;
    bool available_ = false;
    bool collection_ = true;
    bool messagingStarted_ = false;
    // Remote values move from fetched_ to active_ on activation; defaults_ stays separate and
    // serves keys that active_ lacks.
    std::map<std::string, std::string> defaults_, fetched_, active_;
    // Tells a server that answered with no values from one that has not answered yet, which an
    // empty fetched_ alone could not.
    bool hasFetched_ = false;
    // Runtime clock time of the last server answer; -1 means there has been none.
    double lastSuccess_ = -1;
    double throttledUntil_ = -1;
    // Times of successful server fetches, oldest first, so expired ones can be dropped from the
    // front. Failed and cached fetches are not counted.
    std::deque<double> serverFetches_;
    ConfigInfo info_;
};

}  // namespace

local::AnalyticsSuite local::MakeAnalytics() {
    // All four pointers share this one object, which lives until the last of them is released.
    // Separate objects would each have their own available_, and a successful check would not open
    // the other services.
    auto impl = std::make_shared<LocalAnalytics>();
    return {impl, impl, impl, impl};
}

}  // namespace sdk
