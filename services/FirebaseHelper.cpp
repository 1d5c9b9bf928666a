/*
 * Starts analytics, remote config and messaging in turn, then serves as the gate through which
 * events, user properties and remote values pass. DoCheckStatus runs first and moves each
 * service's status forward; DoFetchRemoteData waits for the remote defaults it sets, then fetches
 * and activates newer values. The static statuses are the link between the routines and the task
 * callbacks: the routines poll them once a frame and give up after a timeout. Analytics calls made
 * before AnalyticStatus is Initialized are dropped with a warning, not queued.
 */
#include "services/FirebaseHelper.h"

#include <cctype>
#include <cstdio>
#include <map>

#include <nlohmann/json.hpp>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "sdk/AdNetworkA.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "sdk/Device.h"
#include "sdk/RemoteConfig.h"
#include "sdk/Services.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

// The switch has no default branch; a value outside the enumerators falls through to the text at
// the end.
const char* FirebaseStatusName(FirebaseStatus s) {
    switch (s) {
        case FirebaseStatus::UnAvailable: return "UnAvailable";
        case FirebaseStatus::Checking: return "Checking";
        case FirebaseStatus::Available: return "Available";
        case FirebaseStatus::Initialing: return "Initialing";
        case FirebaseStatus::Initialized: return "Initialized";
        case FirebaseStatus::Getting: return "Getting";
        case FirebaseStatus::Completed: return "Completed";
        case FirebaseStatus::Faulted: return "Faulted";
        case FirebaseStatus::Canceled: return "Canceled";
        case FirebaseStatus::TimeOut: return "TimeOut";
        case FirebaseStatus::NoInternet: return "NoInternet";
        case FirebaseStatus::UnkownError: return "UnkownError";
        case FirebaseStatus::Success: return "Success";
        case FirebaseStatus::Fetching: return "Fetching";
        case FirebaseStatus::Pending: return "Pending";
    }
    return "UnAvailable";
}

// Turns a finished task into a status and logs it. Canceled and faulted are asked first, so a task
// that ended badly is not reported as Completed. A null or still running task gives Initialing,
// which is the value the polling loops wait on, so they carry on until their timeout.
template <class T>
FirebaseStatus FirebaseHelper::LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation) {
    if (!task) return FirebaseStatus::Initialing;
    if (task.IsCanceled()) {
        Log::Info(operation + " Canceled");
        return FirebaseStatus::Canceled;
    }
    if (task.IsFaulted()) {
        Log::Info(operation + " Encounted an error");
        for (const sdk::TaskError& e : task.Errors())
            Log::Error((e.serviceError ? "Error." + e.codeName + ": " : std::string()) + e.ToString());
        return FirebaseStatus::Faulted;
    }
    if (task.IsCompleted()) {
        Log::Info(operation + " Completed");
        return FirebaseStatus::Completed;
    }
    return FirebaseStatus::Initialing;
}

FirebaseHelper* FirebaseHelper::instance() { return instance_.get(); }
// Without an instance the answer is Faulted, which also ends the Checking loop in DoCheckStatus if
// the object goes away during the wait.
FirebaseStatus FirebaseHelper::Status() { return instance_ ? instance_->status_.load() : FirebaseStatus::Faulted; }
// Without an instance the new status is dropped, so a late worker callback does no harm after the
// object's end.
void FirebaseHelper::SetStatus(FirebaseStatus s) {
    if (FirebaseHelper* f = instance_.get()) f->status_ = s;
}

// The first object wins: a second one does not replace it while it lives, and its OnDestroy leaves
// the reference alone.
void FirebaseHelper::Awake() {
    if (!instance_) instance_ = this;
}
void FirebaseHelper::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

bool FirebaseHelper::isDebugMode() { return DebugMode::IsDebugMode(); }

bool FirebaseHelper::IsConnected() {
    auto r = sdk::Services::Device().InternetReachability();
    return r == sdk::NetworkReachability::ReachableViaCarrierDataNetwork ||
           r == sdk::NetworkReachability::ReachableViaLocalAreaNetwork;
}

// Runs the services in order: dependencies, analytics, remote config if asked, messaging. Each
// wait has its own timeOut, as elapsed is set back to 0 between them. With timeOut 5 and remote
// config on, the four waits can add up to about 20 s. A failure in analytics or remote config does
// not stop the steps after it, but unavailable dependencies end the routine.
Routine FirebaseHelper::DoCheckStatus(bool initRemote, float timeOut) {
    FirebaseHelper* self = instance_.get();
    if (!self) {
        Log::Error("[Firebase] NULL");
        co_return;
    }
    float elapsed = 0;
    // Set before the check starts, because the loop below runs only while the status is Checking
    // and the callback may answer quickly.
    SetStatus(FirebaseStatus::Checking);
    Log::Info("[Firebase] CheckDependencies: Checking");
    auto check = sdk::Services::App().CheckAndFixDependenciesAsync();
    if (!check) {
        Log::Error("[Firebase] CheckDependencies: task NULL");
    } else {
        // Worker thread: only the status field here; the toast goes to the main thread.
        check.ContinueWith([](sdk::Task<sdk::DependencyStatus> t) {
            sdk::DependencyStatus r = t.Result();
            if (t.IsCompletedSuccessfully() && r == sdk::DependencyStatus::Available) {
                SetStatus(FirebaseStatus::Available);
                Log::Info(std::string("[Firebase] CheckDependencies: ") + sdk::ToString(r));
            } else {
                std::string name = sdk::ToString(r);
                Log::Error("[Firebase] CheckDependencies: " + name);
                Platform::PostToMainThread(
                    [name] { UIToast::ShowError("Could not resolve all Firebase dependencies: " + name); });
            }
        });
    }
    // Polls once a frame and leaves as soon as the worker callback changes the status.
    while (Status() == FirebaseStatus::Checking && elapsed < timeOut) {
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
    // A check that timed out is still Checking here, so it ends the routine just like a failure;
    // analytics then never reaches Initialized in this run.
    if (Status() != FirebaseStatus::Available) co_return;

    try {
        AnalyticStatus = FirebaseStatus::Initialing;
        Log::Info("[Firebase] Analytics Initialing");
        sdk::Services::Analytics().SetAnalyticsCollectionEnabled(true);
        // Opens the gate for LogEvent, SetUser and the calls guarded by AnalyticsReady. It is set
        // after collection is enabled, so an exception there leaves the gate closed.
        AnalyticStatus = FirebaseStatus::Initialized;
        Log::Info("[Firebase] Analytics Initialized");
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] Analytics Initialized ") + e.what() + "\n");
        AnalyticStatus = FirebaseStatus::UnkownError;
    }

    if (initRemote) {
        elapsed = 0;
        RemoteStatus = FirebaseStatus::Initialing;
        Log::Info("[Firebase] RemoteConfig Initialing");
        auto& rc = sdk::Services::RemoteConfig();
        if (!rc.Exists()) {
            Log::Info("[Firebase] RemoteConfig DefaultInstance NULL");
            // The config service may come into being some frames later, so its existence is polled
            // before the defaults are handed over.
            while (!rc.Exists() && elapsed < timeOut) {
                elapsed += Time::deltaTime;
                co_await nullptr;
            }
        }
        try {
            // The caller must fill defaultRemoteConfig before this routine gets here. Faulted also
            // lets the wait further down end at once.
            if (defaultRemoteConfig.empty()) {
                RemoteStatus = FirebaseStatus::Faulted;
                Log::Error(
                    "[Firebase] RemoteConfig defaultRemoteConfig NULL or EMPTY! Please set defaultRemoteConfig befor "
                    "call Init");
            } else if (rc.Exists()) {
                std::map<std::string, sdk::ConfigDefault> defaults;
                for (auto& [k, v] : defaultRemoteConfig) {
                    // any_cast by pointer matches the exact stored type. An int such as 30 is
                    // widened to int64_t and a float to double, while a type not listed becomes an
                    // empty string. A plain literal stored in the any is a const char*, so text
                    // must be stored as std::string to keep its value.
                    if (auto* s = std::any_cast<std::string>(&v)) defaults[k] = *s;
                    else if (auto* i = std::any_cast<int>(&v)) defaults[k] = (int64_t)*i;
                    else if (auto* f = std::any_cast<float>(&v)) defaults[k] = (double)*f;
                    else if (auto* d = std::any_cast<double>(&v)) defaults[k] = *d;
                    else if (auto* b = std::any_cast<bool>(&v)) defaults[k] = *b;
                    else defaults[k] = std::string();
                }
                // Completed, set here when the defaults are in place, is the status
                // DoFetchRemoteData waits for before it fetches.
                rc.SetDefaultsAsync(defaults).ContinueWithOnMainThread([](sdk::Task<sdk::Unit> t) {
                    RemoteStatus = LogTaskCompletion(t, "[Firebase] RemoteConfig SetDefaultsAsync");
                });
            }
        } catch (const std::exception& e) {
            RemoteStatus = FirebaseStatus::Faulted;
            Log::Error(std::string("[Firebase] RemoteConfig Initialized ") + e.what() + "\n");
        }
        elapsed = 0;
        while (RemoteStatus == FirebaseStatus::Initialing && elapsed < timeOut) {
            elapsed += Time::deltaTime;
            co_await nullptr;
        }
    }

    try {
        MessageStatus = FirebaseStatus::Initialing;
        Log::Info("[Firebase] Messaging Initialing");
        auto& m = sdk::Services::Messaging();
        // The handlers are attached before permission is requested, so a token that arrives during
        // the request already finds its receiver.
        m.onTokenReceived += sdk::SdkEvent<std::string>::Handler(&FirebaseHelper::OnTokenReceived);
        m.onMessageReceived += sdk::SdkEvent<sdk::CloudMessage>::Handler(&FirebaseHelper::OnMessageReceived);
        m.RequestPermissionAsync().ContinueWith([](sdk::Task<sdk::Unit> t) {
            MessageStatus = LogTaskCompletion(t, "[Firebase] Messaging RequestPermissionAsync");
        });
        Log::Info("[Firebase] Messaging Initialized");
    } catch (const std::exception& e) {
        MessageStatus = FirebaseStatus::Faulted;
        Log::Error(std::string("[Firebase] Messaging Initialized ") + e.what() + "\n");
    }
    elapsed = 0;
    // Nothing follows this wait; it only keeps the routine running until the permission answer or
    // the timeout, so a caller waiting on the routine knows messaging has had its turn.
    while (MessageStatus == FirebaseStatus::Initialing && elapsed < timeOut) {
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
}

// Reports the outcome through the optional callback: Faulted without an instance, NoInternet
// without a connection, the fetch result, or TimeOut. The wait for the defaults and the wait for
// the fetch each get the full timeOut, so with 10 the answer can take about 20 s.
Routine FirebaseHelper::DoFetchRemoteData(std::function<void(FirebaseStatus)> status, int cacheExpirationHours,
                                          float timeOut) {
    Log::Info("[Firebase] DoFetchRemoteData");
    if (!instance_) {
        Log::Error("[Firebase] NULL");
        if (status) status(FirebaseStatus::Faulted);
        co_return;
    }
    float elapsed = 0;
    // Only Completed ends this wait early. With any other status the whole timeOut passes, and the
    // fetch is then tried all the same.
    while (elapsed < timeOut && RemoteStatus != FirebaseStatus::Completed) {
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
    // Asked after the wait, so it reflects the connection at the moment of the fetch.
    if (!IsConnected()) {
        Log::Error("[Firebase] DoFetchRemoteData NoInternet");
        RemoteStatus = FirebaseStatus::NoInternet;
        if (status) status(FirebaseStatus::NoInternet);
        co_return;
    }
    elapsed = 0;
    // Must be set before FetchAsync, as the callback ignores answers unless the status is
    // Fetching.
    RemoteStatus = FirebaseStatus::Fetching;
    // The guard: only the first answer while still fetching counts; a late one is dropped.
    FetchAsync(
        [status](FirebaseStatus s) {
            if (RemoteStatus != FirebaseStatus::Fetching) return;
            RemoteStatus = s;
            if (status) status(s);
        },
        cacheExpirationHours);
    while (elapsed < timeOut && RemoteStatus == FirebaseStatus::Fetching) {
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
    // Still Fetching means no answer came. Changing the status to TimeOut before telling the
    // caller makes the guard drop an answer that arrives afterwards, so the caller does not hear
    // two outcomes.
    if (RemoteStatus == FirebaseStatus::Fetching) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", elapsed);
        Log::Error(std::string("[Firebase] DoFetchRemoteData TimeOut ") + b);
        RemoteStatus = FirebaseStatus::TimeOut;
        if (status) status(FirebaseStatus::TimeOut);
    }
}

// Fetches and, on success, activates the values before reporting. The outcome is read from the
// service's Info and not from the finished task, so the log line about completion says only that
// the task ended.
void FirebaseHelper::FetchAsync(std::function<void(FirebaseStatus)> callback, int cacheExpirationHours) {
    auto& rc = sdk::Services::RemoteConfig();
    // In debug mode the cache counts as expired at once, so each fetch asks the service for
    // current values.
    int hours = isDebugMode() ? 0 : cacheExpirationHours;
    rc.FetchAsync(TimeSpan::FromHours(hours)).ContinueWithOnMainThread([callback](sdk::Task<sdk::Unit>) {
        try {
            auto& r = sdk::Services::RemoteConfig();
            Log::Info("[Firebase] DoFetchRemoteData Fetch completed successfully!");
            sdk::ConfigInfo info = r.Info();
            switch (info.lastFetchStatus) {
                case sdk::LastFetchStatus::Success: {
                    // If the caller has already been told TimeOut, the fetched values are not
                    // activated, so the configuration does not change behind its back.
                    if (RemoteStatus != FirebaseStatus::Fetching) return;
                    // Success is reported once the values are active, so the caller copies the fetched ones.
                    r.ActivateAsync().ContinueWithOnMainThread([callback, info](sdk::Task<bool>) {
                        auto& rc = sdk::Services::RemoteConfig();
                        Log::Info("[Firebase] DoFetchRemoteData Remote data loaded and ready (last fetch time " +
                                  info.fetchTime.ToString() + ").");
                        std::string all = "[Firebase] DoFetchRemoteData";
                        for (auto& k : rc.Keys()) all += "\n" + k + ": " + rc.GetValue(k).StringValue();
                        Log::Info(all);
                        callback(FirebaseStatus::Success);
                    });
                    break;
                }
                // Throttled is reported as TimeOut, since trying again later can help; a plain
                // error becomes UnkownError and the remaining reasons UnAvailable.
                case sdk::LastFetchStatus::Failure:
                    if (info.lastFetchFailureReason == sdk::FetchFailureReason::Throttled) {
                        Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until " +
                                   info.throttledEndTime.ToString());
                        callback(FirebaseStatus::TimeOut);
                    } else if (info.lastFetchFailureReason == sdk::FetchFailureReason::Error) {
                        Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason");
                        callback(FirebaseStatus::UnkownError);
                    } else {
                        Log::Error(std::string("[Firebase] DoFetchRemoteData LastFetchStatus.Failure: ") +
                                   sdk::ToString(info.lastFetchFailureReason));
                        callback(FirebaseStatus::UnAvailable);
                    }
                    break;
                case sdk::LastFetchStatus::Pending:
                    Log::Error("[Firebase] DoFetchRemoteData Latest Fetch call still pending.");
                    callback(FirebaseStatus::Pending);
                    break;
            }
        } catch (const std::exception& e) {
            // If the callback itself threw, it had already changed RemoteStatus, so the guard in
            // DoFetchRemoteData turns this second call away.
            Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
            callback(FirebaseStatus::UnkownError);
        }
    });
}

// Tells an absent key from one with an empty value. It fetches the key list and searches it from
// the start on each call, so read values once and keep them instead of asking every frame.
static bool HasKey(const std::string& key) {
    auto keys = sdk::Services::RemoteConfig().Keys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// An absent key and a key with an empty value both give an empty string.
std::string FirebaseHelper::RemoteGetValueString(const std::string& key) {
    if (!HasKey(key)) return "";
    return sdk::Services::RemoteConfig().GetValue(key).StringValue();
}

// -9999 marks an absent key, so it cannot serve as a real value. Larger numbers keep their low 32
// bits: 4294967297 comes back as 1, and 2147483648 as -2147483648.
int FirebaseHelper::RemoteGetValueInt(const std::string& key) {
    if (!HasKey(key)) return -9999;
    return (int)(uint32_t)(uint64_t)sdk::Services::RemoteConfig().GetValue(key).LongValue();
}

// Reads the text by hand. -9999 stands for an absent key as well as for text that is no plain
// number, so "-3", "1e3", "1,5" and "1.2.3" all give it, while ".5" gives 0.5 and "5." gives 5.
float FirebaseHelper::RemoteGetValueFloat(const std::string& key) {
    if (!HasKey(key)) return -9999.0f;
    const std::string t = sdk::Services::RemoteConfig().GetValue(key).StringValue();
    // Digits and one decimal point only, the same whatever the locale.
    bool dot = false, digit = false;
    for (char c : t) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !dot) dot = true;
        else return -9999.0f;
    }
    // Catches the empty text and a lone ".", which pass the character test without holding a
    // digit.
    if (!digit) return -9999.0f;
    double whole = 0, frac = 0, scale = 1;
    bool after = false;
    for (char c : t) {
        if (c == '.') {
            after = true;
            continue;
        }
        // For "3.25" whole becomes 3, then scale goes to 0.1 and adds 0.2, then to 0.01 and adds
        // 0.05. The sum is made in double and narrowed once at the end.
        if (after) {
            scale /= 10;
            frac += (c - '0') * scale;
        } else {
            whole = whole * 10 + (c - '0');
        }
    }
    return (float)(whole + frac);
}

std::vector<uint8_t> FirebaseHelper::RemoteGetValueArray(const std::string& key) {
    if (!HasKey(key)) return {};
    return sdk::Services::RemoteConfig().GetValue(key).ByteArrayValue();
}

// Cuts the name to 32 characters and lowers it. The end of a long name is lost:
// "Ad_Open_Show_Failed_" takes 20 characters, so 12 remain for the placement, and two placements
// that differ only after that share one event.
std::string FirebaseHelper::EventName(const std::string& name) {
    // Characters, not bytes: count UTF-8 lead bytes.
    size_t end = 0;
    int chars = 0;
    while (end < name.size() && chars < 32) {
        unsigned char c = (unsigned char)name[end];
        // The top bits of the lead byte give the length: 0xC3 shifted by 5 is 6, so two bytes
        // count as one character and the cut does not split it. A byte that starts no sequence
        // counts as one.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        end += len;
        ++chars;
    }
    // A sequence broken off at the end of the text can push end past the size, hence the min.
    std::string n = name.substr(0, std::min(end, name.size()));
    for (char& ch : n) ch = (char)std::tolower((unsigned char)ch);
    return n;
}

// Brings text values into one style: "RebornCash" becomes "reborn_cash" and "HPBar" becomes
// "h_p_bar". A capital after a space gets no underscore, so "Big Cash" becomes "big cash". Text
// that already holds an underscore is returned untouched, capitals included.
std::string FirebaseHelper::StringValue(const std::string& v) {
    if (v.find('_') != std::string::npos) return v;
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char c = (unsigned char)v[i];
        bool prevWord = i > 0 && std::isalnum((unsigned char)v[i - 1]);
        if (c >= 'A' && c <= 'Z' && prevWord) out += '_';
        out += (char)std::tolower(c);
    }
    return out;
}

// Sends one event, or drops it with a warning when there is no instance, analytics is not ready or
// the name is empty. Exceptions are caught and logged, so game code can call it anywhere without
// guarding the call.
void FirebaseHelper::LogEvent(const std::string& eventName, const Parameters& parameters) {
    try {
        if (!instance_) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        if (AnalyticStatus != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(AnalyticStatus) + " " +
                         eventName);
            return;
        }
        if (eventName.empty()) {
            Log::Warning("eventName IsNullOrEmpty");
            return;
        }
        // In debug mode nothing is sent, so test play stays out of the statistics. It comes after
        // the checks above, whose warnings therefore still appear in debug mode.
        if (isDebugMode()) return;
        std::string name = EventName(eventName);
        auto& analytics = sdk::Services::Analytics();
        if (parameters.empty()) {
            analytics.LogEvent(name);
        } else {
            std::vector<sdk::AnalyticsParameter> ps;
            // Keys are lowered, and text values pass through StringValue. Only float, int64_t,
            // int, std::string and const char* carry their value; another type, such as double or
            // bool, is sent as an empty string, so convert it before the call. A null const char*
            // is sent as empty text.
            for (auto& [k, v] : parameters) {
                std::string key = k;
                for (char& c : key) c = (char)std::tolower((unsigned char)c);
                if (auto* f = std::any_cast<float>(&v)) ps.emplace_back(key, (double)*f);
                else if (auto* l = std::any_cast<int64_t>(&v)) ps.emplace_back(key, *l);
                else if (auto* i = std::any_cast<int>(&v)) ps.emplace_back(key, (int64_t)*i);
                else if (auto* s = std::any_cast<std::string>(&v)) ps.emplace_back(key, StringValue(*s));
                else if (auto* c = std::any_cast<const char*>(&v)) ps.emplace_back(key, StringValue(*c ? *c : ""));
                else ps.emplace_back(key, std::string());
            }
            analytics.LogEvent(name, ps);
        }
        Log::Info("[Firebase] LogEvent: " + name);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] LogEvent: ") + e.what());
    }
}

// Turns a property value into text for SetUser. "%g" keeps six significant digits, so 0.5 gives
// "0.5" but the float 1234567 gives "1.23457e+06"; pass large whole numbers as int or int64_t. A
// type not listed gives an empty string.
std::string FirebaseHelper::Text(const std::any& v) {
    if (auto* s = std::any_cast<std::string>(&v)) return *s;
    if (auto* c = std::any_cast<const char*>(&v)) return *c ? *c : "";
    if (auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    if (auto* l = std::any_cast<int64_t>(&v)) return std::to_string(*l);
    if (auto* f = std::any_cast<float>(&v)) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", *f);
        return b;
    }
    if (auto* d = std::any_cast<double>(&v)) {
        char b[32];
        std::snprintf(b, sizeof b, "%g", *d);
        return b;
    }
    if (auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
    return "";
}

void FirebaseHelper::SetUser(const std::string& title, const std::any& property) {
    try {
        if (!instance_) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        // An empty any is refused here too, so the warning may name the status Initialized when it
        // was the value that was missing.
        if (!property.has_value() || AnalyticStatus != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(AnalyticStatus));
            return;
        }
        std::string value = Text(property);
        // Title and value go out as they are, without the lowering and cutting that LogEvent
        // applies, and in debug mode as well.
        sdk::Services::Analytics().SetUserProperty(title, value);
        Log::Info("[Firebase] SetUser: " + title + " property: " + value);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUser: ") + e.what());
    }
}

// The gate for the calls that go straight to the analytics service instead of through LogEvent. It
// checks the instance and the status but not the debug mode.
static bool AnalyticsReady() {
    if (!FirebaseHelper::instance()) {
        Log::Warning("[Firebase] NULL");
        return false;
    }
    if (FirebaseHelper::AnalyticStatus != FirebaseStatus::Initialized) {
        Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(FirebaseHelper::AnalyticStatus));
        return false;
    }
    return true;
}

// Uses the service's own event and parameter names, so these must bypass LogEvent and its
// rewriting. The level is widened because integer parameters are passed as int64_t.
void FirebaseHelper::LogLevelUp(int level) {
    if (!AnalyticsReady()) return;
    sdk::Services::Analytics().LogEvent(sdk::AnalyticsNames::EventLevelUp,
                                        {{sdk::AnalyticsNames::ParameterLevel, (int64_t)level}});
}
// The currency name is sent exactly as given, so earning and spending must use the same spelling
// to be matched in the reports.
void FirebaseHelper::LogEarnVirtualCurrency(int value, const std::string& name) {
    if (!AnalyticsReady()) return;
    sdk::Services::Analytics().LogEvent(sdk::AnalyticsNames::EventEarnVirtualCurrency,
                                        {{sdk::AnalyticsNames::ParameterValue, (int64_t)value},
                                         {sdk::AnalyticsNames::ParameterVirtualCurrencyName, name}});
}
void FirebaseHelper::LogSpendVirtualCurrency(int value, const std::string& name) {
    if (!AnalyticsReady()) return;
    sdk::Services::Analytics().LogEvent(sdk::AnalyticsNames::EventSpendVirtualCurrency,
                                        {{sdk::AnalyticsNames::ParameterValue, (int64_t)value},
                                         {sdk::AnalyticsNames::ParameterVirtualCurrencyName, name}});
}

namespace {
// What the log may say of an identifier.
const char* Said(const std::string& id) { return id.empty() ? "none" : "set"; }
}  // namespace

// Sends the device, attribution, advertising and ad network identifiers as user properties, then
// together in one event. It does nothing before the user data exists or while analytics is not
// ready.
void FirebaseHelper::SetUserId() {
    if (!DataManager::UserData()) return;
    try {
        if (!AnalyticsReady()) return;
        auto& analytics = sdk::Services::Analytics();
        const std::string userId = sdk::Services::Device().DeviceUniqueIdentifier();
        analytics.SetUserProperty("user_id", userId);
        const std::string attributionId = sdk::Services::Attribution().GetAttributionId();
        analytics.SetUserProperty("appsflyer_id", attributionId);
        // The advertising identifier comes through a callback. It is stored first, so it is kept
        // even if analytics is no longer ready, and readiness is checked again because time may
        // have passed. The event below carries whatever advertisingId holds at that point, which
        // is empty if no answer has come yet.
        sdk::Services::Device().RequestAdvertisingIdentifierAsync([](std::string id, bool, std::string) {
            advertisingId = id;
            if (!AnalyticsReady()) return;
            sdk::Services::Analytics().SetUserProperty("advertising_id", id);
            Log::Info(std::string("[Firebase] SetUserId: advertising_id: ") + Said(id));
        });
        const std::string ironId = sdk::Services::NetworkA().GetAdvertiserId();
        analytics.SetUserProperty("ironSource_id", ironId);
        // Straight to the service: the value rules of LogEvent would rewrite the capitals of an identifier.
        if (!isDebugMode())
            analytics.LogEvent("set_user_property", {{"user_id", userId},
                                                     {"appsflyer_id", attributionId},
                                                     {"advertising_id", advertisingId},
                                                     {"ironSource_id", ironId}});
        // The log tells only whether each identifier is present, not its value.
        Log::Info(std::string("SetUserId: user_id: ") + Said(userId) + " appsflyer_id: " + Said(attributionId) +
                  " advertising_id: " + Said(advertisingId) + " ironSource_id: " + Said(ironId));
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUserId: ") + e.what());
    }
}

// Keeps the latest token; a new one replaces the old. The log notes the arrival without the token
// itself.
void FirebaseHelper::OnTokenReceived(std::string token) {
    FirebaseToken = std::move(token);
    Log::Info("[Firebase] On Token Received:");
}

void FirebaseHelper::OnMessageReceived(sdk::CloudMessage message) {
    Log::Info("On Message Received");
    firebaseMessage = message;
    Log::Info("Received a new message");
    // notification is replaced only when the message brings one. After a message that carries only
    // data it still holds the previous notification, while firebaseMessage is always the latest
    // message.
    if (message.notification) {
        notification = *message.notification;
        Log::Info("Title: " + notification.title);
        Log::Info("Body: " + notification.body);
        if (notification.androidChannelId) Log::Info("ChannelId: " + *notification.androidChannelId);
    }
    if (!message.from.empty()) Log::Info("From: " + message.from);
    if (!message.link.empty()) Log::Info("Link: " + message.link);
    if (!message.data.empty()) {
        std::string d = "Data:";
        for (auto& [k, v] : message.data) d += "\n" + k + ": " + v;
        Log::Info(d);
    }
}

// Fetches nothing: it gathers the four statuses and, when a configuration is loaded, its JSON into
// one text and hands that to the share dialog. The statuses come first, so the text is useful even
// when start-up failed early.
void FirebaseHelper::GetRemoteData() {
    std::string text = "------------------";
    text += std::string("\nFirebase Status: ") + FirebaseStatusName(Status());
    text += std::string("\nAnalytic Status: ") + FirebaseStatusName(AnalyticStatus);
    text += std::string("\nRemote Status: ") + FirebaseStatusName(RemoteStatus);
    text += std::string("\nMessage Status: ") + FirebaseStatusName(MessageStatus);
    if (::GameConfig* c = DataManager::GameConfig()) text += "\n" + c->ToJson();
    UIManager::Share("LogData", "LogData", text, "", "image/png", "");
}

// Puts the three service statuses back to Initialing, which closes the analytics gate again. The
// instance, its own status and the last message stay as they are.
void FirebaseHelper::ResetForTests() {
    AnalyticStatus = RemoteStatus = MessageStatus = FirebaseStatus::Initialing;
    defaultRemoteConfig.clear();
    FirebaseToken.clear();
    advertisingId.clear();
}
