#include "services/FirebaseHelper.h"

#include <cctype>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/DebugMode.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/PersistentData.h"

using namespace engine;
using nlohmann::json;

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

namespace {
void Append(const json& line) {
    if (PersistentData::Path().empty() || !PersistentData::Writable()) return;
    std::ofstream out(PersistentData::Join("analytics.jsonl"), std::ios::app);
    out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
}

std::string AnyToText(const std::any& v) {
    if (!v.has_value()) return "";
    if (auto* s = std::any_cast<std::string>(&v)) return *s;
    if (auto* c = std::any_cast<const char*>(&v)) return *c ? *c : "";
    if (auto* i = std::any_cast<int>(&v)) return std::to_string(*i);
    if (auto* l = std::any_cast<int64_t>(&v)) return std::to_string(*l);
    if (auto* f = std::any_cast<float>(&v)) return std::to_string(*f);
    if (auto* d = std::any_cast<double>(&v)) return std::to_string(*d);
    if (auto* b = std::any_cast<bool>(&v)) return *b ? "True" : "False";
    return "";
}
}  // namespace

std::string FirebaseHelper::EventName(const std::string& name) {
    std::string n = name.substr(0, 32);
    for (char& c : n) c = (char)std::tolower((unsigned char)c);
    return n;
}

std::string FirebaseHelper::StringValue(const std::string& v) {
    if (v.find('_') != std::string::npos) return v;
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        unsigned char c = (unsigned char)v[i];
        if (std::isupper(c) && i > 0) out += '_';
        out += (char)std::tolower(c);
    }
    return out;
}

Routine FirebaseHelper::DoCheckStatus(bool initRemote, float) {
    analyticStatus = FirebaseStatus::Checking;
    co_await nullptr;
    analyticStatus = FirebaseStatus::Initialized;
    if (initRemote) {
        if (defaultRemoteConfig.empty()) {
            remoteStatus = FirebaseStatus::Faulted;
            Log::Error(
                "[Firebase] RemoteConfig defaultRemoteConfig NULL or EMPTY! Please set defaultRemoteConfig befor "
                "call Init");
        } else {
            activeValues_.clear();
            for (auto& [k, v] : defaultRemoteConfig) activeValues_[k] = AnyToText(v);
            remoteStatus = FirebaseStatus::Initialized;
        }
    }
}

Routine FirebaseHelper::DoFetchRemoteData(std::function<void(FirebaseStatus)> status, int, float timeOut) {
    float waited = 0;
    while (remoteStatus != FirebaseStatus::Initialized && waited < timeOut) {
        waited += Time::unscaledDeltaTime;
        co_await nullptr;
    }
    FirebaseStatus result = FirebaseStatus::Success;
    if (remoteStatus != FirebaseStatus::Initialized) {
        result = FirebaseStatus::TimeOut;
    } else if (!DeviceInfo::InternetReachable()) {
        result = FirebaseStatus::NoInternet;
    } else {
        std::string text;
        std::string path = PersistentData::Join("remote_config.json");
        if (AtomicFile::Exists(path)) {
            if (!AtomicFile::Read(path, text)) {
                result = FirebaseStatus::UnkownError;
            } else {
                json j = json::parse(text, nullptr, false);
                if (!j.is_object()) {
                    result = FirebaseStatus::Faulted;
                } else {
                    for (auto& [k, v] : j.items()) activeValues_[k] = v.is_string() ? v.get<std::string>() : v.dump();
                }
            }
        }
    }
    if (status) status(result);
}

std::string FirebaseHelper::RemoteGetValueString(const std::string& title) {
    auto it = activeValues_.find(title);
    return it == activeValues_.end() ? "" : it->second;
}

int FirebaseHelper::RemoteGetValueInt(const std::string& title) {
    auto it = activeValues_.find(title);
    if (it == activeValues_.end()) return -9999;
    try {
        return (int)std::stod(it->second);
    } catch (...) {
        return -9999;
    }
}

float FirebaseHelper::RemoteGetValueFloat(const std::string& title) {
    auto it = activeValues_.find(title);
    if (it == activeValues_.end()) return -9999.0f;
    // Invariant form: '.' as the decimal point whatever the locale.
    float v = 0;
    char tail = 0;
    if (std::sscanf(it->second.c_str(), "%f%c", &v, &tail) != 1) return -9999.0f;
    return v;
}

void FirebaseHelper::SetUser(const std::string& title, const std::string& property) {
    if (analyticStatus != FirebaseStatus::Initialized) {
        Log::Warning("[Firebase] SetUser: not initialised " + title);
        return;
    }
    Log::Info("[Firebase] SetUser: " + title + " " + property);
    Append({{"type", "user_property"}, {"name", title}, {"value", property}});
}

void FirebaseHelper::LogEvent(const std::string& eventName, const Parameters& parameters) {
    if (DebugMode::IsDebugMode()) return;
    if (analyticStatus != FirebaseStatus::Initialized) {
        Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(analyticStatus) + " " + eventName);
        return;
    }
    if (eventName.empty()) return;
    std::string name = EventName(eventName);
    json params = json::object();
    for (auto& [k, v] : parameters) {
        std::string key = k;
        for (char& c : key) c = (char)std::tolower((unsigned char)c);
        if (auto* f = std::any_cast<float>(&v)) params[key] = *f;
        else if (auto* d = std::any_cast<double>(&v)) params[key] = *d;
        else if (auto* l = std::any_cast<int64_t>(&v)) params[key] = *l;
        else if (auto* i = std::any_cast<int>(&v)) params[key] = *i;
        else if (auto* s = std::any_cast<std::string>(&v)) params[key] = StringValue(*s);
        else if (auto* c = std::any_cast<const char*>(&v)) params[key] = StringValue(*c ? *c : "");
        else params[key] = "";
    }
    Log::Info("[Firebase] LogEvent: " + name);
    Append({{"type", "event"}, {"name", name}, {"params", params}});
}

void FirebaseHelper::ResetForTests() {
    defaultRemoteConfig.clear();
    activeValues_.clear();
    analyticStatus = remoteStatus = FirebaseStatus::UnAvailable;
}
