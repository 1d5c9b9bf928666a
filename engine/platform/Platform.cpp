/*
 * Ties the platform services to one lifecycle and opens links with the desktop's opener. Init sets
 * up the data folder before loading the preferences, whose path is built from it. Shutdown does
 * nothing unless Init has run, and saves the preferences before it stops the web workers and
 * empties the callback queue. OpenURL checks the link first, then gives the argument vector to the
 * test hook if one is set, otherwise to a child process that a detached thread reaps.
 */
#include "engine/platform/Platform.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/MainThread.h"
#include "engine/platform/PersistentData.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/WebRequest.h"
#include "engine/platform/internal/Url.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kTag = "[Platform]";

bool gInitialized = false;
std::mutex gHookMutex;
Platform::SpawnHook gSpawnHook;

bool HasControlCharacters(const std::string& s) {
    // Read as unsigned: where char is signed, a UTF-8 byte such as 0xC3 would be negative and
    // count as below 0x20.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string EncodeSpaces(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        if (c == ' ')
            out += "%20";
        else
            out.push_back(c);
    }
    return out;
}

bool Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // These pointers borrow the strings' buffers, so args must stay unchanged until the spawn call
    // returns.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attr);
    // Its own session, so closing the game's terminal does not take the browser with it.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number instead of setting errno, hence
    // strerror(err) below.
    const int err = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        Log::Error(std::string("Could not start ") + argv[0] + ": " + std::strerror(err), kTag);
        return false;
    }
    // The opener exits quickly; reap it off the main thread so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace

void Platform::Init(const std::string& dataDirOverride) {
    PersistentData::Init(dataDirOverride);
    Preferences::Load();
    gInitialized = true;
}

void Platform::Pump() { MainThread::RunPending(); }

void Platform::Shutdown() {
    if (!gInitialized) return;
    Preferences::Save();
    // The workers must be joined before the queue is cleared, or one could still post a result
    // afterwards.
    WebRequest::ShutdownAll();
    MainThread::Clear();
    gInitialized = false;
}

bool Platform::Initialized() { return gInitialized; }

void Platform::PostToMainThread(std::function<void()> callback) { MainThread::Post(std::move(callback)); }

bool Platform::IsOpenableURL(const std::string& link) {
    if (link.size() > 8192 || HasControlCharacters(link)) return false;
    const std::string scheme = url::Scheme(link);
    const std::string_view rest = std::string_view(link).substr(scheme.size() + (scheme.empty() ? 0 : 1));
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//" && rest[2] != '/';
    if (scheme == "mailto") return !rest.empty();
    return false;
}

bool Platform::OpenURL(const std::string& link) {
    if (!IsOpenableURL(link)) {
        // The link may be hostile: log only its scheme.
        Log::Error("OpenURL refused a link with scheme '" + url::Scheme(link) + "'", kTag);
        return false;
    }
    const std::vector<std::string> argv = {"xdg-open", EncodeSpaces(link)};
    SpawnHook hook;
    {
        // The hook is copied under the lock and called outside it, so a hook may itself set
        // another hook without deadlock.
        std::lock_guard lock(gHookMutex);
        hook = gSpawnHook;
    }
    if (hook) return hook(argv);
    return Spawn(argv);
}

void Platform::SetOpenURLHookForTests(SpawnHook hook) {
    std::lock_guard lock(gHookMutex);
    gSpawnHook = std::move(hook);
}

}  // namespace engine
