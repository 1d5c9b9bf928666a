/*
 * Answers questions about the machine from procfs, sysfs, uname, the environment and the network
 * interface list, reading the source again on every call. Failed lookups end in a fallback value
 * instead of an error. The only shared state is the atomic reachability override, which
 * InternetReachable consults before it looks at any interface.
 */
#include "engine/platform/DeviceInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// 0 none, 1 false, 2 true
std::atomic<int> gReachOverride{0};

// Reads up to the first NUL or the end of the file. The 4096-byte cap is applied after the read,
// so it bounds the result and not the reading. A file that can't be opened gives the same empty
// string as an empty one.
std::string ReadSmallFile(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::string text;
    std::getline(in, text, '\0');
    if (text.size() > 4096) text.resize(4096);
    return text;
}

std::string Trim(std::string s) {
    const char* ws = " \t\r\n";
    // For an all-blank string this erases everything, since npos as a count means "to the end";
    // the second erase then works on an empty string.
    s.erase(0, s.find_first_not_of(ws));
    const size_t end = s.find_last_not_of(ws);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

}  // namespace

int DeviceInfo::ParseMemTotalMB(const std::string& meminfo) {
    std::istringstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        // 9 is the length of "MemTotal:". strtoll skips the padding and stops at the unit, so
        // "MemTotal:  16384000 kB" gives 16384000 / 1024 = 16000.
        const long long kb = std::strtoll(line.c_str() + 9, nullptr, 10);
        return kb > 0 ? (int)(kb / 1024) : 0;
    }
    return 0;
}

int DeviceInfo::SystemMemoryMB() { return ParseMemTotalMB(ReadSmallFile("/proc/meminfo")); }

std::string DeviceInfo::OperatingSystem() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string DeviceInfo::DeviceModel() {
    std::string model = Trim(ReadSmallFile("/sys/class/dmi/id/product_name"));
    // Boards without a real name carry the vendor's placeholder.
    if (!model.empty() && model.find("To be filled") == std::string::npos && model != "System Product Name")
        return model;
    // One byte more than gethostname may fill, so a truncated name still ends in a zero.
    char host[256] = {0};
    if (::gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "Unknown";
}

std::string DeviceInfo::LanguageFromLocale(const std::string& locale) {
    std::string lang;
    for (char c : locale) {
        // "pt_BR.UTF-8" stops at '_' and gives "pt"; "C.UTF-8" gives "c", which becomes "en"
        // below.
        if (c == '_' || c == '.' || c == '@' || c == '-') break;
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "en";
        lang.push_back(c);
    }
    if (lang.empty() || lang == "c" || lang == "posix" || lang.size() > 3) return "en";
    return lang;
}

std::string DeviceInfo::SystemLanguage() {
    // An empty variable counts as unset and the next is tried. The first non-empty one decides
    // alone: LC_ALL=C gives "en" even with LANG=fr_FR.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && v[0]) return LanguageFromLocale(v);
    return "en";
}

std::string DeviceInfo::SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(name); v && v[0]) return v;
    return "";
}

bool DeviceInfo::InternetReachable() {
    if (auto o = ReachabilityOverride()) return *o;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // getifaddrs may list an interface with a null address, so test the pointer before reading
        // the family.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        const bool running = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        const int family = a->ifa_addr->sa_family;
        up = running && (family == AF_INET || family == AF_INET6);
    }
    ::freeifaddrs(list);
    return up;
}

void DeviceInfo::SetReachabilityOverride(std::optional<bool> reachable) {
    gReachOverride = reachable ? (*reachable ? 2 : 1) : 0;
}

std::optional<bool> DeviceInfo::ReachabilityOverride() {
    const int v = gReachOverride.load();
    if (v == 0) return std::nullopt;
    return v == 2;
}

}  // namespace engine
