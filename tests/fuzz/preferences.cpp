// The preferences file as the bytes of prefs.json.
// Oracle: a refused file is kept aside byte for byte and the store starts empty; an accepted file's settings
// survive a save and a load unchanged, and the saved file is stable.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/platform/Preferences.h"

using engine::Preferences;

namespace {

// Every key the file names, with what the store answers for it in each type.
struct Answers {
    std::vector<std::tuple<std::string, int, uint32_t, std::string, bool>> keys;
    bool operator==(const Answers&) const = default;
};

uint32_t Bits(float f) {
    if (std::isnan(f)) return 0x7fc00000u;  // any NaN is the same setting
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

Answers Ask(const nlohmann::json& doc) {
    Answers a;
    for (const char* section : {"ints", "floats", "strings"}) {
        auto it = doc.find(section);
        if (it == doc.end() || !it->is_object()) continue;
        for (const auto& [key, v] : it->items())
            a.keys.emplace_back(key, Preferences::GetInt(key, -7), Bits(Preferences::GetFloat(key, -7.5f)),
                                Preferences::GetString(key, "-"), Preferences::HasKey(key));
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    fuzz::EmptyDataFolder();
    const std::string path = Preferences::FilePath();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(engine::AtomicFile::Write(path, bytes));
    Preferences::SetInt("left over", 1);
    Preferences::Load();
    if (!engine::AtomicFile::Exists(path)) {
        FUZZ_CHECK(fuzz::ReadOrEmpty(path + ".bad.1") == bytes);
        FUZZ_CHECK(!Preferences::HasKey("left over"));
        return 0;
    }
    const nlohmann::json doc = nlohmann::json::parse(bytes);  // an accepted file is JSON
    const Answers loaded = Ask(doc);
    FUZZ_CHECK(Preferences::Save());
    const std::string saved = fuzz::ReadOrEmpty(path);
    Preferences::DeleteAll();
    Preferences::Load();
    FUZZ_CHECK(engine::AtomicFile::Exists(path));
    FUZZ_CHECK(Ask(doc) == loaded);
    FUZZ_CHECK(Preferences::Save());
    FUZZ_CHECK(fuzz::ReadOrEmpty(path) == saved);
    return 0;
}
