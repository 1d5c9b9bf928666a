#pragma once
// Device and network information as the services report it: the settings' device values where they give one,
// else the machine's own (engine::DeviceInfo). Threads: any; the advertising id answers on the main thread.
#include <functional>
#include <string>

namespace sdk {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class DeviceService {
public:
    virtual ~DeviceService() = default;
    virtual NetworkReachability InternetReachability() = 0;
    virtual std::string OperatingSystem() = 0;
    virtual std::string OperatingSystemFamily() = 0;
    virtual std::string DeviceModel() = 0;
    virtual std::string SystemLanguage() = 0;  // "en", "fr", ...
    virtual int SystemMemorySize() = 0;        // MiB
    virtual std::string GraphicsDeviceName() = 0;
    virtual std::string GraphicsDeviceVendor() = 0;
    virtual std::string GraphicsDeviceVersion() = 0;
    virtual std::string DeviceUniqueIdentifier() = 0;  // keep it out of logs
    // Answers once, a moment later, on the main thread: the id ("" when none), whether tracking is allowed and an
    // error text. False when the request was refused.
    using AdvertisingIdCallback = std::function<void(std::string id, bool trackingEnabled, std::string error)>;
    virtual bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) = 0;
};

}  // namespace sdk
