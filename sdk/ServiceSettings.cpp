/*
 * Turns the service settings into JSON text and back. ToJson and FromJson each hand a visitor,
 * Writer or Reader, to the Visit functions, which name the fields of a struct once with their JSON
 * keys; nested structs, lists and optional values get a visitor of their own, and Visit is called
 * again for them. Reader lays what it finds over the values already in the struct, so FromJson
 * first resets its target to the defaults. A value of the wrong type is noted in the error list
 * and does not stop the walk; text that is not a JSON object does.
 */
#include "sdk/ServiceSettings.h"

#include <nlohmann/json.hpp>

namespace sdk {
namespace {

using json = nlohmann::json;

// One visitor walks every struct for both directions, so reading and writing cannot drift apart.
struct Writer {
    json& j;
    void operator()(const char* k, double& v) { j[k] = v; }
    void operator()(const char* k, bool& v) { j[k] = v; }
    void operator()(const char* k, int& v) { j[k] = v; }
    void operator()(const char* k, int64_t& v) { j[k] = v; }
    void operator()(const char* k, uint64_t& v) { j[k] = v; }
    void operator()(const char* k, std::string& v) { j[k] = v; }
    void operator()(const char* k, std::map<std::string, std::string>& v) { j[k] = v; }
    // The overloads for exact types win over this template, which is left with the settings
    // structs. A field of a new plain type, say float, needs its own overload, or the Visit call
    // inside will not compile.
    template <class S>
    void operator()(const char* k, S& s);
    template <class S>
    void operator()(const char* k, std::vector<S>& list);
    template <class S>
    void operator()(const char* k, std::optional<S>& opt);
};

struct Reader {
    const json& j;
    // Where this object sits in the file, with a trailing dot: "network_a.rewarded." and the key
    // "fill_rate" make the name that Bad reports.
    std::string path;
    std::vector<std::string>* errors;

    // An absent key is not an error: the field stays as it was, so a file may list just a few
    // settings. The pointer handed out points into the parsed document.
    bool Find(const char* k, const json*& out) {
        auto it = j.find(k);
        if (it == j.end()) return false;
        out = &*it;
        return true;
    }
    void Bad(const char* k, const char* want) {
        if (errors) errors->push_back(path + k + ": expected " + want + ", the default is used");
    }
    void operator()(const char* k, double& v) {
        const json* x;
        if (!Find(k, x)) return;
        if (x->is_number())
            v = x->get<double>();
        else
            Bad(k, "a number");
    }
    void operator()(const char* k, bool& v) {
        const json* x;
        if (!Find(k, x)) return;
        if (x->is_boolean())
            v = x->get<bool>();
        else
            Bad(k, "true or false");
    }
    void operator()(const char* k, int& v) {
        const json* x;
        if (!Find(k, x)) return;
        // The range is checked on the 64-bit value before narrowing: 3000000000 is above
        // INT32_MAX, so it is reported and not cut down. 5.0 is a float to the parser and is
        // refused too.
        if (x->is_number_integer() && x->get<int64_t>() >= INT32_MIN && x->get<int64_t>() <= INT32_MAX)
            v = x->get<int>();
        else
            Bad(k, "a whole number");
    }
    void operator()(const char* k, int64_t& v) {
        const json* x;
        if (!Find(k, x)) return;
        if (x->is_number_integer())
            v = x->get<int64_t>();
        else
            Bad(k, "a whole number");
    }
    void operator()(const char* k, uint64_t& v) {
        const json* x;
        if (!Find(k, x)) return;
        // The parser stores whole numbers without a minus sign as unsigned, so 7 passes here while
        // -1 and 7.0 are reported.
        if (x->is_number_unsigned())
            v = x->get<uint64_t>();
        else
            Bad(k, "a whole number of zero or more");
    }
    void operator()(const char* k, std::string& v) {
        const json* x;
        if (!Find(k, x)) return;
        if (x->is_string())
            v = x->get<std::string>();
        else
            Bad(k, "a text");
    }
    void operator()(const char* k, std::map<std::string, std::string>& v) {
        const json* x;
        if (!Find(k, x)) return;
        if (!x->is_object()) return Bad(k, "an object of texts");
        // Collected aside and moved in at the end, so one value that is not a string leaves the
        // map at its default and not half filled. A valid map replaces the default; the two are
        // not merged.
        std::map<std::string, std::string> m;
        for (auto& [key, val] : x->items()) {
            if (!val.is_string()) return Bad(k, "an object of texts");
            m[key] = val.get<std::string>();
        }
        v = std::move(m);
    }
    template <class S>
    void operator()(const char* k, S& s);
    template <class S>
    void operator()(const char* k, std::vector<S>& list);
    template <class S>
    void operator()(const char* k, std::optional<S>& opt);
};

// The key strings are the file format: once a key is renamed, a value under the old name is passed
// over without a report. The order of the calls decides the order of the reports, not of the
// written file, because nlohmann::json sorts object keys.
template <class V>
void Visit(V& v, AdKindSettings& s) {
    v("fill_rate", s.fillRate);
    v("load_latency", s.loadLatency);
    v("load_fails", s.loadFails);
    v("never_answer_load", s.neverAnswerLoad);
    v("show_latency", s.showLatency);
    v("show_fails", s.showFails);
    v("duration", s.duration);
    v("reward_time", s.rewardTime);
    v("early_close", s.earlyClose);
    v("reward_after_close", s.rewardAfterClose);
    v("click", s.click);
    v("retry_delay", s.retryDelay);
}
template <class V>
void Visit(V& v, BannerSettings& s) {
    v("load_latency", s.loadLatency);
    v("fail_count", s.failCount);
}
template <class V>
void Visit(V& v, AdNetworkSettings& s) {
    v("init_latency", s.initLatency);
    v("init_fails", s.initFails);
    v("rewarded", s.rewarded);
    v("interstitial", s.interstitial);
    v("banner", s.banner);
}
template <class V>
void Visit(V& v, AppOpenSettings& s) {
    v("ad", s.ad);
    v("paid_currency", s.paidCurrency);
    v("paid_value_micros", s.paidValueMicros);
}
template <class V>
void Visit(V& v, AnalyticsSettings& s) {
    v("dependency_result", s.dependencyResult);
    v("dependency_latency", s.dependencyLatency);
}
template <class V>
void Visit(V& v, RemoteConfigSettings& s) {
    v("fetch_result", s.fetchResult);
    v("fetch_latency", s.fetchLatency);
    v("task_latency", s.taskLatency);
    v("throttle_fetches", s.throttleFetches);
    v("throttle_seconds", s.throttleSeconds);
}
template <class V>
void Visit(V& v, MessageSettings& s) {
    v("at", s.at);
    v("from", s.from);
    v("title", s.title);
    v("body", s.body);
    v("link", s.link);
    v("channel_id", s.channelId);
    v("data", s.data);
}
template <class V>
void Visit(V& v, MessagingSettings& s) {
    v("permission", s.permission);
    v("permission_latency", s.permissionLatency);
    v("token_latency", s.tokenLatency);
    v("token", s.token);
    v("messages", s.messages);
}
template <class V>
void Visit(V& v, AttributionSettings& s) {
    v("started", s.started);
    v("attribution_id", s.attributionId);
}
template <class V>
void Visit(V& v, LaunchIntentSettings& s) {
    v("id", s.id);
    v("channel", s.channel);
    v("title", s.title);
    v("text", s.text);
    v("data", s.data);
}
template <class V>
void Visit(V& v, NotificationSettings& s) {
    v("launch_intent", s.launchIntent);
    v("desktop", s.desktop);
}
template <class V>
void Visit(V& v, DeviceSettings& s) {
    v("online", s.online);
    v("network_type", s.networkType);
    v("platform", s.platform);
    v("operating_system", s.operatingSystem);
    v("operating_system_family", s.operatingSystemFamily);
    v("model", s.model);
    v("language", s.language);
    v("gpu_name", s.gpuName);
    v("gpu_vendor", s.gpuVendor);
    v("gpu_version", s.gpuVersion);
    v("memory_mb", s.memoryMB);
    v("device_id", s.deviceId);
    v("advertising_id", s.advertisingId);
    v("advertising_id_latency", s.advertisingIdLatency);
}
template <class V>
void Visit(V& v, KeySettings& s) {
    v("network_a_app_key_android", s.networkAAppKeyAndroid);
    v("network_a_app_key_iphone", s.networkAAppKeyIphone);
    v("network_b_sdk_key", s.networkBSdkKey);
    v("network_b_interstitial_unit", s.networkBInterstitialUnit);
    v("network_b_rewarded_unit", s.networkBRewardedUnit);
    v("network_b_banner_unit", s.networkBBannerUnit);
    v("app_open_unit_android", s.appOpenUnitAndroid);
    v("app_open_unit_iphone", s.appOpenUnitIphone);
    v("attribution_dev_key", s.attributionDevKey);
    v("attribution_app_id", s.attributionAppId);
}
template <class V>
void Visit(V& v, ServiceSettings& s) {
    v("seed", s.seed);
    v("latency_jitter", s.latencyJitter);
    v("network_a", s.networkA);
    v("network_b", s.networkB);
    v("app_open", s.appOpen);
    v("analytics", s.analytics);
    v("remote_config", s.remoteConfig);
    v("messaging", s.messaging);
    v("attribution", s.attribution);
    v("notifications", s.notifications);
    v("device", s.device);
    v("keys", s.keys);
}

template <class S>
void Writer::operator()(const char* k, S& s) {
    json sub = json::object();
    Writer w{sub};
    Visit(w, s);
    j[k] = std::move(sub);
}
template <class S>
void Writer::operator()(const char* k, std::vector<S>& list) {
    json arr = json::array();
    for (auto& item : list) {
        json sub = json::object();
        Writer w{sub};
        Visit(w, item);
        arr.push_back(std::move(sub));
    }
    j[k] = std::move(arr);
}
template <class S>
void Writer::operator()(const char* k, std::optional<S>& opt) {
    if (!opt) {
        // Written as null and not left out, so the key still shows in the file and Reader turns it
        // back into an empty value.
        j[k] = nullptr;
        return;
    }
    (*this)(k, *opt);
}

// Reads into the struct in place, so fields the nested object leaves out keep their owner's
// defaults: "network_b": {"init_fails": true} still has the init latency of 1.5 set by the
// constructor.
template <class S>
void Reader::operator()(const char* k, S& s) {
    const json* x;
    if (!Find(k, x)) return;
    if (!x->is_object()) return Bad(k, "an object");
    Reader r{*x, path + k + ".", errors};
    Visit(r, s);
}
template <class S>
void Reader::operator()(const char* k, std::vector<S>& list) {
    const json* x;
    if (!Find(k, x)) return;
    if (!x->is_array()) return Bad(k, "a list");
    std::vector<S> out;
    for (size_t i = 0; i < x->size(); ++i) {
        const json& item = (*x)[i];
        if (!item.is_object()) {
            // This entry is dropped and the others are kept. The index still counts it, so a later
            // report such as messaging.messages[2].at names the position in the file.
            Bad(k, "a list of objects");
            continue;
        }
        S s{};
        Reader r{item, path + k + "[" + std::to_string(i) + "].", errors};
        Visit(r, s);
        out.push_back(std::move(s));
    }
    list = std::move(out);
}
template <class S>
void Reader::operator()(const char* k, std::optional<S>& opt) {
    const json* x;
    if (!Find(k, x)) return;
    // An absent key leaves the value alone, null clears it, and an object sets it, with the fields
    // it leaves out at the defaults of S.
    if (x->is_null()) {
        opt.reset();
        return;
    }
    if (!x->is_object()) return Bad(k, "an object or null");
    S s{};
    Reader r{*x, path + k + ".", errors};
    Visit(r, s);
    opt = std::move(s);
}

}  // namespace

ServiceSettings::ServiceSettings() {
    // Rewarded videos play about 15 s and grant the reward at their end; interstitials can be closed after 5 s.
    for (AdNetworkSettings* n : {&networkA, &networkB}) {
        // The reward at 15.0 must not come after the close at 15.5, because PresentHeadless gives
        // no reward for a later time.
        n->rewarded.duration = 15.5;
        n->rewarded.rewardTime = 15.0;
        n->interstitial.duration = 5.0;
    }
    networkB.initLatency = 1.5;
    appOpen.ad.loadLatency = 1.5;
    appOpen.ad.duration = 5.0;
}

std::string ServiceSettings::ToJson() const {
    json j = json::object();
    Writer w{j};
    // Visit takes a non-const reference because Reader writes through it; Writer only copies
    // values out, so nothing is changed through the cast.
    Visit(w, const_cast<ServiceSettings&>(*this));
    return j.dump(2) + "\n";
}

bool ServiceSettings::FromJson(const std::string& text, ServiceSettings& out, std::vector<std::string>* errors) {
    // Reset first, so values from an earlier use of `out` do not survive and a failed parse leaves
    // the defaults.
    out = ServiceSettings();
    // Without exceptions a syntax error gives a discarded value, tested next. Comments in the file
    // are accepted, but ToJson does not write them back.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (j.is_discarded() || !j.is_object()) {
        if (errors) errors->push_back(j.is_discarded() ? "not valid JSON" : "not a JSON object");
        return false;
    }
    Reader r{j, "", errors};
    Visit(r, out);
    return true;
}

}  // namespace sdk
