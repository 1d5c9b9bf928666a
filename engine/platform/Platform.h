#pragma once
// The platform layer's lifecycle and main-thread pump, and the desktop URL opener.
//
//   Platform::Init(dataDir);   // once at start-up: data folder, preferences
//   Platform::Pump();          // once per frame on the main thread: web results, posted callbacks
//   Platform::Shutdown();      // saves preferences, stops web requests, joins their workers
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct Platform {
    static void Init(const std::string& dataDirOverride = "");
    static void Pump();  // allocation-free when nothing is queued
    static void Shutdown();
    static bool Initialized();

    // Hands a callback from any thread to the next Pump().
    static void PostToMainThread(std::function<void()> callback);

    // Opens an http://, https:// or mailto: link with the desktop's opener (xdg-open), started without a shell
    // and detached; the scheme is checked case-insensitively, control characters refuse the link, spaces are sent
    // as %20.
    // Anything else is refused and logged. True when the opener was started.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableURL(const std::string& url);
    // Test hook: while set, OpenURL hands the argument vector here instead of spawning and returns its answer.
    using SpawnHook = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetOpenURLHookForTests(SpawnHook hook);
};

}  // namespace engine
