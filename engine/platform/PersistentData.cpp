/*
 * Picks the data folder, creates it and records whether it can be written. Init must run before
 * Path or Join, because the path is empty until then, and it must not overlap with readers,
 * because only the writable flag is atomic. A failed Init still leaves the chosen path in place,
 * so check Writable before relying on it.
 */
#include "engine/platform/PersistentData.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

constexpr const char* kFolderName = "elimination";

std::string gPath;
std::atomic<bool> gWritable{false};

// Only absolute paths count; the password database is asked when HOME is unset or relative.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    return {};
}

std::string DefaultFolder() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/" + kFolderName;
    const std::string home = HomeFolder();
    if (!home.empty()) return home + "/.local/share/" + kFolderName;
    std::error_code ec;
    const auto tmp = std::filesystem::temp_directory_path(ec);
    // The user id keeps accounts apart in a shared temp folder.
    return (ec ? std::string("/tmp") : tmp.string()) + "/" + kFolderName + "-" + std::to_string((long)::getuid());
}

// Works on the text alone and doesn't resolve symlinks: "/data/./a/../b/" becomes "/data/b". The
// root keeps its only slash.
std::string Normalise(const std::string& dir) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(dir, ec);
    if (ec) p = dir;
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Creating and deleting a probe file is the only honest test: access() does not see read-only mounts or quotas.
bool ProbeWritable(const std::string& dir, std::string& error) {
    // The process id stops two running instances from deleting each other's probe.
    const std::string probe = dir + "/.write-probe-" + std::to_string((long)::getpid());
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = atomicfile_detail::ErrnoText("cannot write", errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace

void PersistentData::Init(const std::string& overrideDir) {
    gPath = Normalise(overrideDir.empty() ? DefaultFolder() : overrideDir);
    std::error_code ec;
    // An existing folder makes this return false without an error, so the code tests ec and not
    // the result.
    std::filesystem::create_directories(gPath, ec);
    std::string error;
    bool writable = false;
    if (ec)
        error = "cannot create: " + ec.message();
    else if (!std::filesystem::is_directory(gPath, ec))
        error = "not a folder";
    else
        writable = ProbeWritable(gPath, error);
    gWritable = writable;
    if (!writable) {
        Log::Error("Data folder " + gPath + " is not writable (" + error + "); progress is kept in memory only",
                   "[Platform]");
        return;
    }
    // Reached only once the probe has succeeded, since deleting leftovers needs write access.
    AtomicFile::RemoveStaleTemps(gPath);
}

const std::string& PersistentData::Path() { return gPath; }
bool PersistentData::Writable() { return gWritable; }
std::string PersistentData::Join(const std::string& name) {
    // Root is the one normalised path that ends in a slash; the general form would give "//name".
    if (gPath == "/") return "/" + name;
    return gPath + "/" + name;
}

}  // namespace engine
