#pragma once
// What the fuzz targets share: one scratch data folder for the whole run, quiet logs, whole-file helpers and an
// oracle check that stops the run with the failing input kept by libFuzzer.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PersistentData.h"

namespace fuzz {

// The data folder of this process, made once and emptied before each case.
inline const std::string& DataFolder() {
    static const std::string folder = [] {
        engine::Log::SetLevel(engine::LogLevel::Off);
        const std::string dir = (std::filesystem::temp_directory_path() /
                                 ("elimination-fuzz-" + std::to_string((long)::getpid())))
                                    .string();
        engine::PersistentData::Init(dir);
        std::atexit([] { std::filesystem::remove_all(engine::PersistentData::Path()); });
        return engine::PersistentData::Path();
    }();
    return folder;
}

inline void EmptyDataFolder() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(DataFolder(), ec)) std::filesystem::remove_all(e, ec);
}

inline std::string FileIn(const std::string& name) { return DataFolder() + "/" + name; }

inline std::string ReadOrEmpty(const std::string& path) {
    std::string bytes;
    engine::AtomicFile::Read(path, bytes);
    return bytes;
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz oracle broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) \
    do {                 \
        if (!(cond)) ::fuzz::Broken(#cond, __FILE__, __LINE__); \
    } while (0)
