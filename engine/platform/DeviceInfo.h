#pragma once
// What the game may learn about the machine. Thread-safe. Graphics names come from the renderer.
#include <optional>
#include <string>

namespace engine {

class DeviceInfo {
public:
    static int SystemMemoryMB();           // MemTotal of /proc/meminfo in MiB; 0 when unknown
    static std::string OperatingSystem();  // "Linux 6.1.0-18-amd64 x86_64" (uname)
    static std::string DeviceModel();      // DMI product name, else the host name, else "Unknown"
    static std::string SystemLanguage();   // "en", "fr", ... from LC_ALL / LC_MESSAGES / LANG; "en" for C/POSIX
    static std::string SystemLocale();     // the first of LC_ALL / LC_MESSAGES / LANG as set ("zh_TW.UTF-8"); ""

    // A cheap guess: some interface other than loopback is up and has an address. The override (driven by the
    // SDK stand-ins and tests) wins while it is set; WebRequest fails http(s) with NoInternet while it is false.
    static bool InternetReachable();
    static void SetReachabilityOverride(std::optional<bool> reachable);
    static std::optional<bool> ReachabilityOverride();

    // Parsing helpers, exposed for tests.
    static int ParseMemTotalMB(const std::string& meminfo);  // 0 when there is no MemTotal line
    static std::string LanguageFromLocale(const std::string& locale);
};

}  // namespace engine
