#pragma once
// Least form of the analytics and remote-configuration facade until the services land: the naming rules of
// events, the statuses and the typed getters the game core relies on. Events and user properties are appended
// to analytics.jsonl in the data folder; the remote values come from remote_config.json there.
#include <any>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/routine/Routine.h"

enum class FirebaseStatus {
    UnAvailable = 0,
    Checking = 1,
    Available = 2,
    Initialing = 3,
    Initialized = 4,
    Getting = 5,
    Completed = 6,
    Faulted = 7,
    Canceled = 8,
    TimeOut = 9,
    NoInternet = 10,
    UnkownError = 11,
    Success = 12,
    Fetching = 13,
    Pending = 14,
};
const char* FirebaseStatusName(FirebaseStatus s);

class FirebaseHelper {
public:
    using Parameters = std::vector<std::pair<std::string, std::any>>;

    static inline Parameters defaultRemoteConfig;
    static inline FirebaseStatus analyticStatus = FirebaseStatus::UnAvailable;
    static inline FirebaseStatus remoteStatus = FirebaseStatus::UnAvailable;

    static engine::Routine DoCheckStatus(bool initRemote = false, float timeOut = 2.5f);
    static engine::Routine DoFetchRemoteData(std::function<void(FirebaseStatus)> status, int cacheExpirationHours = 12,
                                             float timeOut = 2.5f);
    static std::string RemoteGetValueString(const std::string& title);
    static int RemoteGetValueInt(const std::string& title);
    static float RemoteGetValueFloat(const std::string& title);
    static void SetUser(const std::string& title, const std::string& property);
    static void LogEvent(const std::string& eventName, const Parameters& parameters = {});

    // The name and value rules of the analytics service.
    static std::string EventName(const std::string& name);   // first 32 characters, lower case
    static std::string StringValue(const std::string& v);    // CamelCase to snake_case unless it holds "_"

    static void ResetForTests();

private:
    static inline std::map<std::string, std::string> activeValues_;
};
