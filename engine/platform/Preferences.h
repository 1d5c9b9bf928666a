#pragma once
// The key-value preferences store: int, float and string values under string keys, kept in memory and written
// atomically to prefs.json in the data folder on Save() and at shutdown. Thread-safe.
#include <string>

namespace engine {

class Preferences {
public:
    // Reading: a missing key, or a key holding another type, answers the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);

    // Writing: a set replaces the key's value whatever its type was. Changes live in memory until Save().
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // File. Load() replaces what is in memory by the file (empty when there is none; a damaged or foreign file is
    // moved aside as prefs.json.bad.<n> (the newest few are kept), logged, and the store starts empty). Save()
    // returns false when the file could not be written; the values stay in memory.
    static void Load();
    static bool Save();
    static std::string FilePath();  // <data folder>/prefs.json

    static constexpr const char* FileName = "prefs.json";
};

}  // namespace engine
