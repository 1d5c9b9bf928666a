#pragma once
// What the game may learn of the machine and its graphics device.
#include <string>

namespace engine {

struct SystemInfo {
    static int systemMemorySize();    // MB, from /proc/meminfo
    static int graphicsMemorySize();  // MB: the driver's figure when it tells one, else an estimate
    static std::string graphicsDeviceName();
    static std::string graphicsDeviceVendor();
    static std::string graphicsDeviceVersion();
    static std::string deviceModel();
    static std::string operatingSystem();
    static int processorCount();
    // The values the null device reports (headless runs and tests).
    static void SetNullDevice(const std::string& name, const std::string& vendor, const std::string& version,
                              int memoryMB);
};

}  // namespace engine
