#pragma once
// FirebaseHelper: brings up the analytics, remote-configuration and messaging service, fetches the remote
// configuration, and is the one path of analytics events and user properties (with the service's naming rules).
//
// Threads: everything on the main thread except the dependency-check and permission answers, which only write
// the status fields (atomic, polled by the routines once per frame).
#include <any>
#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "sdk/Messaging.h"
#include "sdk/Task.h"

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

class FirebaseHelper : public engine::Behaviour {
public:
    using Parameters = std::vector<std::pair<std::string, std::any>>;

    static FirebaseHelper* instance();
    static FirebaseStatus Status();  // Faulted without an instance
    static void SetStatus(FirebaseStatus s);
    static inline std::atomic<FirebaseStatus> AnalyticStatus{FirebaseStatus::Initialing};
    static inline std::atomic<FirebaseStatus> RemoteStatus{FirebaseStatus::Initialing};
    static inline std::atomic<FirebaseStatus> MessageStatus{FirebaseStatus::Initialing};
    static inline Parameters defaultRemoteConfig;  // the 18 remote keys with their current values
    static inline std::string FirebaseToken;        // never logged
    static inline std::string advertisingId;        // the device's advertising id once it came; never logged
    static inline sdk::CloudMessage firebaseMessage;
    static inline sdk::MessageNotification notification;

    static bool isDebugMode();
    static bool IsConnected();

    // ---- start-up (timed routines) ----
    static engine::Routine DoCheckStatus(bool initRemote = false, float timeOut = 2.5f);
    // Calls `status` exactly once per run with the final status of the fetch.
    static engine::Routine DoFetchRemoteData(std::function<void(FirebaseStatus)> status, int cacheExpirationHours = 12,
                                             float timeOut = 2.5f);
    static void FetchAsync(std::function<void(FirebaseStatus)> callback, int cacheExpirationHours);
    template <class T>
    static FirebaseStatus LogTaskCompletion(const sdk::Task<T>& task, const std::string& operation);

    // ---- remote values: "" / -9999 / -9999.0 / empty for an absent key ----
    static std::string RemoteGetValueString(const std::string& key);
    static int RemoteGetValueInt(const std::string& key);
    static float RemoteGetValueFloat(const std::string& key);
    static std::vector<uint8_t> RemoteGetValueArray(const std::string& key);

    // ---- analytics ----
    static void LogEvent(const std::string& eventName, const Parameters& parameters = {});
    static void SetUser(const std::string& title, const std::any& property);
    static void LogLevelUp(int level);
    static void LogEarnVirtualCurrency(int value, const std::string& name);
    static void LogSpendVirtualCurrency(int value, const std::string& name);
    static void LogATT() {}
    // The device's identifiers as user properties and one "set_user_property" event; the log names only which
    // were set. Nothing without a user record.
    static void SetUserId();
    void GetRemoteData();

    // The service's name and value rules.
    static std::string EventName(const std::string& name);  // first 32 characters, lower case
    static std::string StringValue(const std::string& v);   // CamelCase to snake_case unless it holds "_"

    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void OnTokenReceived(std::string token);
    static void OnMessageReceived(sdk::CloudMessage message);
    static std::string Text(const std::any& v);
    std::atomic<FirebaseStatus> status_{FirebaseStatus::UnAvailable};
    static inline engine::Ref<FirebaseHelper> instance_;
};
