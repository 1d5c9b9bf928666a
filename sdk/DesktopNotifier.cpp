/*
 * Starts the desktop's notify-send program once per notification, without waiting for it to
 * finish. Notify builds the argument vector through Arguments, which drops control characters from
 * both texts, and then gives it either to the test hook or to a spawned child process. The hook is
 * the one piece of shared state and is guarded by gMutex. Notify does not consult Available, so a
 * caller that wants to know beforehand has to ask.
 */
#include "sdk/DesktopNotifier.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <thread>

extern char** environ;

namespace sdk::desktop {
namespace {

std::mutex gMutex;
Hook gHook;

// Notification text never needs control characters; dropping them keeps one argument one line.
std::string Clean(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c != 0x7f) out.push_back((char)c);
    return out.substr(0, 512);
}

}  // namespace

bool Available() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    // For "/usr/bin:/bin" the first pass ends at 8 and continues at 9, the second ends at 13 and
    // sets start to 14, past the size, which stops the loop.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos) end = p.size();
        std::string dir = p.substr(start, end - start);
        if (!dir.empty() && ::access((dir + "/notify-send").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::string> Arguments(const std::string& title, const std::string& text) {
    return {"notify-send", "--app-name=elimination", "--", Clean(title), Clean(text)};
}

bool Notify(const std::string& title, const std::string& text) {
    const std::vector<std::string> args = Arguments(title, text);
    {
        std::lock_guard lock(gMutex);
        // The hook runs with gMutex held, so it must not call Notify, SetHookForTests or
        // HasHookForTests.
        if (gHook) return gHook(args);
    }
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    // The child has to be waited for or it would stay a zombie. True therefore means started, not
    // displayed.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void SetHookForTests(Hook hook) {
    std::lock_guard lock(gMutex);
    gHook = std::move(hook);
}

bool HasHookForTests() {
    std::lock_guard lock(gMutex);
    return (bool)gHook;
}

}  // namespace sdk::desktop
