#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The value of `key` in a user-dirs.dirs file: KEY="$HOME/Desktop" or KEY="/abs/path"; comments start with '#'.
std::string ReadEntry(const std::string& file, const std::string& key, const std::string& home) {
    std::ifstream in(file);
    std::string line, found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size() + 1, key + "=") != 0) continue;
        std::string v = line.substr(start + key.size() + 1);
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ' || v.back() == '\t')) v.pop_back();
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
        v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/')) {
            if (home.empty()) continue;
            v = home + v.substr(5);
        } else if (v.empty() || v.front() != '/') {
            continue;
        }
        found = v;  // the last assignment wins, as when the file is sourced
    }
    return found;
}

}  // namespace

std::string UserFolders::Desktop() {
    const std::string home = Env("HOME");
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || config.front() != '/') {
        if (home.empty()) return "";
        config = home + "/.config";
    }
    std::string dir = ReadEntry(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR", home);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // $HOME alone means "no desktop folder" to the desktop itself.
    if (dir.empty() || dir == home) return "";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return "";
    return dir;
}

}  // namespace engine
