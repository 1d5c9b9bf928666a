/*
 * Keeps typed preferences in one in-memory map and converts the whole map to and from a JSON file.
 * Getters and setters touch only the map, under a short lock; Load and Save also take a second
 * lock that spans the file work. Load decodes into a separate map and swaps it in at the end, so
 * readers see either the old values or the new ones. Save encodes a snapshot and writes it after
 * releasing the map, so disk access does not hold up the getters.
 */
#include "engine/platform/Preferences.h"

#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PersistentData.h"

namespace engine {
namespace {

// File layout: {"format": kFormat, "version": 1, "ints": {...}, "floats": {...}, "strings": {...}}.
// Floats that JSON cannot hold (NaN, infinities) are written as the strings below.
constexpr const char* kFormat = "elimination-preferences";
constexpr int kVersion = 1;
constexpr const char* kTag = "[Platform]";

using Value = std::variant<int, float, std::string>;
using Store = std::map<std::string, Value, std::less<>>;

// Lock order is saveMutex, then mutex. Code that already holds mutex must not call Load or Save:
// they would lock it again, and the order would be reversed.
struct PrefsState {
    std::mutex mutex;
    std::mutex saveMutex;  // keeps whole saves in order
    Store values;
};

// Built on first use, which the language makes thread-safe, so it does not depend on the order in
// which global objects are initialized.
PrefsState& State() {
    static PrefsState s;
    return s;
}

nlohmann::json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // Widening to double is exact, so a finite float comes back from the file as the same value.
    return (double)f;
}

bool FloatFromJson(const nlohmann::json& j, float& out) {
    if (j.is_number()) {
        const double d = j.get<double>();
        // A number can fit a double but not a float: 1e39 is above the float maximum of about
        // 3.4e38, and converting it would be undefined behaviour.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = (float)d;
        return true;
    }
    if (!j.is_string()) return false;
    const auto& s = j.get_ref<const std::string&>();
    if (s == "NaN")
        out = std::numeric_limits<float>::quiet_NaN();
    else if (s == "Infinity")
        out = std::numeric_limits<float>::infinity();
    else if (s == "-Infinity")
        out = -std::numeric_limits<float>::infinity();
    else
        return false;
    return true;
}

// Every value is checked; one wrong entry rejects the file, since a file we wrote never holds one.
bool Decode(const std::string& text, Store& out, std::string& why) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return why = "not JSON", false;
    if (!doc.is_object()) return why = "not an object", false;
    auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat)
        return why = "not a preferences file", false;
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion)
        return why = "unknown version", false;
    // Filled here and moved to out only after the last check, so a rejected file leaves out
    // untouched.
    Store values;
    auto section = [&](const char* name, auto&& take) {
        auto it = doc.find(name);
        // An absent section counts as empty; one that is present but not an object rejects the
        // file.
        if (it == doc.end()) return true;
        if (!it->is_object()) return false;
        for (auto& [key, v] : it->items())
            if (!take(key, v)) return false;
        return true;
    };
    // The sections share one map and are read in this order, so a key found in several keeps the
    // last: a string replaces a float, which replaces an int.
    const bool ok = section("ints",
                            [&](const std::string& k, const nlohmann::json& v) {
                                if (!v.is_number_integer()) return false;
                                // Non-negative numbers are parsed as unsigned and must be compared
                                // as such: 18446744073709551615 read as int64_t would become -1
                                // and pass the range check below.
                                if (v.is_number_unsigned()) {
                                    if (v.get<uint64_t>() > (uint64_t)std::numeric_limits<int>::max()) return false;
                                } else {
                                    const int64_t i = v.get<int64_t>();
                                    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
                                        return false;
                                }
                                values[k] = (int)v.get<int64_t>();
                                return true;
                            }) &&
                    section("floats",
                            [&](const std::string& k, const nlohmann::json& v) {
                                float f;
                                if (!FloatFromJson(v, f)) return false;
                                values[k] = f;
                                return true;
                            }) &&
                    section("strings", [&](const std::string& k, const nlohmann::json& v) {
                        if (!v.is_string()) return false;
                        values[k] = v.get<std::string>();
                        return true;
                    });
    if (!ok) return why = "a value of the wrong type", false;
    out = std::move(values);
    return true;
}

std::string Encode(const Store& values) {
    // Created as empty objects because a default json value is null: a section with no keys would
    // be written as null, and Decode would reject the file.
    nlohmann::json ints = nlohmann::json::object(), floats = nlohmann::json::object(),
                   strings = nlohmann::json::object();
    for (const auto& [key, v] : values) {
        if (auto* i = std::get_if<int>(&v))
            ints[key] = *i;
        else if (auto* f = std::get_if<float>(&v))
            floats[key] = FloatToJson(*f);
        else
            strings[key] = std::get<std::string>(v);
    }
    nlohmann::json doc = {{"format", kFormat},
                          {"version", kVersion},
                          {"ints", std::move(ints)},
                          {"floats", std::move(floats)},
                          {"strings", std::move(strings)}};
    // Bytes that are not UTF-8 would make the writer throw; they are stored as U+FFFD instead.
    return doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
}

// Returns a copy made under the lock, so the result stays valid when another thread then replaces
// or erases the key. Types are not converted: asking for a float where the int 3 is stored gives
// def, not 3.0.
template <class T>
T Get(const std::string& key, const T& def) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(key);
    if (it == s.values.end()) return def;
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return def;
}

template <class T>
void Set(const std::string& key, T value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values[key] = std::move(value);
}

}  // namespace

int Preferences::GetInt(const std::string& key, int def) { return Get<int>(key, def); }
float Preferences::GetFloat(const std::string& key, float def) { return Get<float>(key, def); }
std::string Preferences::GetString(const std::string& key, const std::string& def) {
    return Get<std::string>(key, def);
}

bool Preferences::HasKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.count(key) != 0;
}

void Preferences::SetInt(const std::string& key, int value) { Set<int>(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Set<float>(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Set<std::string>(key, value); }

void Preferences::DeleteKey(const std::string& key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.erase(key);
}

void Preferences::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    s.values.clear();
}

std::string Preferences::FilePath() { return PersistentData::Join(FileName); }

// Unsaved changes in memory are discarded, also when no file exists, because the map is replaced
// in both cases.
void Preferences::Load() {
    PrefsState& s = State();
    std::lock_guard saveLock(s.saveMutex);
    const std::string path = FilePath();
    Store values;
    std::string text, why;
    if (AtomicFile::Exists(path)) {
        bool ok = false;
        try {
            // Decode runs only if the read succeeded, so why describes the step that failed.
            ok = AtomicFile::Read(path, text, &why) && Decode(text, values, why);
        } catch (const std::exception& e) {  // the parser is run without exceptions; this is for bad_alloc & co.
            why = e.what();
        }
        if (!ok) {
            values.clear();
            std::string moveError, movedTo;
            // The damaged file has to leave this path, since the next Save writes to it and would
            // replace the only copy.
            const bool moved =
                AtomicFile::KeepAside(path, ".bad", AtomicFile::DamagedCopiesKept, &movedTo, &moveError);
            Log::Error("Preferences file " + path + " is damaged (" + why + "); " +
                           (moved ? "moved aside to " + movedTo : "could not move it aside: " + moveError) +
                           "; starting with empty preferences",
                       kTag);
        }
    }
    // Taken only for the swap; until then getters go on answering from the old map.
    std::lock_guard lock(s.mutex);
    s.values = std::move(values);
}

// saveMutex is held from the snapshot to the end of the write. Without it, two saves could write
// in the opposite order of their snapshots and leave the older values on disk.
bool Preferences::Save() {
    PrefsState& s = State();
    std::lock_guard saveLock(s.saveMutex);
    std::string text;
    {
        std::lock_guard lock(s.mutex);
        text = Encode(s.values);
    }
    // Checked after encoding; the values stay in memory either way.
    if (!PersistentData::Writable()) return false;  // already reported by the data folder
    std::string error;
    if (AtomicFile::Write(FilePath(), text, &error)) return true;
    Log::Error("Could not save preferences to " + FilePath() + ": " + error, kTag);
    return false;
}

}  // namespace engine
