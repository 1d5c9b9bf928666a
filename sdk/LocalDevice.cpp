// Device values: the settings' where given, else the machine's.
#include "engine/platform/DeviceInfo.h"
#include "engine/render/SystemInfo.h"
#include "sdk/Device.h"
#include "sdk/LocalServices.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using runtime::On;

// Answers device queries by preferring a value from the settings and falling back to what the
// engine reports, or to a fixed name for the system family. The text getters share that choice
// through Or, while reachability and the identifiers come from the runtime alone. Settings are
// fetched on each call, so a change shows at the next query. The advertising id is the one delayed
// answer, given by callback on the main thread.
class LocalDevice final : public DeviceService {
public:
    NetworkReachability InternetReachability() override {
        const DeviceSettings d = runtime::Settings()->device;
        if (!d.online) return NetworkReachability::NotReachable;
        // Only the exact text "carrier" gives the carrier network; another value, an empty one
        // included, counts as local area.
        return d.networkType == "carrier" ? NetworkReachability::ReachableViaCarrierDataNetwork
                                          : NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    std::string OperatingSystem() override {
        return Or(runtime::Settings()->device.operatingSystem, engine::DeviceInfo::OperatingSystem());
    }
    std::string OperatingSystemFamily() override {
        return Or(runtime::Settings()->device.operatingSystemFamily, "Linux");
    }
    std::string DeviceModel() override {
        return Or(runtime::Settings()->device.model, engine::DeviceInfo::DeviceModel());
    }
    std::string SystemLanguage() override {
        return Or(runtime::Settings()->device.language, engine::DeviceInfo::SystemLanguage());
    }
    int SystemMemorySize() override {
        const int mb = runtime::Settings()->device.memoryMB;
        // 0 or less means not set: 4096 is returned as it is, while 0 gives the machine's own
        // size.
        return mb > 0 ? mb : engine::DeviceInfo::SystemMemoryMB();
    }
    // The graphics strings come from the renderer (its null device headless) unless the settings give them.
    std::string GraphicsDeviceName() override {
        return Or(runtime::Settings()->device.gpuName, engine::SystemInfo::graphicsDeviceName());
    }
    std::string GraphicsDeviceVendor() override {
        return Or(runtime::Settings()->device.gpuVendor, engine::SystemInfo::graphicsDeviceVendor());
    }
    std::string GraphicsDeviceVersion() override {
        return Or(runtime::Settings()->device.gpuVersion, engine::SystemInfo::graphicsDeviceVersion());
    }
    std::string DeviceUniqueIdentifier() override { return runtime::Ids().deviceId; }

    bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) override {
        runtime::Call("device", "RequestAdvertisingIdentifierAsync");
        // Without a callback nothing is scheduled and the result is false; true says only that an
        // answer has been scheduled.
        if (!callback) return false;
        const double latency = runtime::Latency(runtime::Settings()->device.advertisingIdLatency);
        // The lambda holds a copy of the callback and not the service, so the answer does not
        // depend on the service still existing.
        runtime::After(latency, On::Main, [callback] {
            runtime::Event("device", "AdvertisingIdentifier", {{"advertising_id", "set"}});
            callback(runtime::Ids().advertisingId, true, "");
        });
        return true;
    }

private:
    static std::string Or(const std::string& value, const std::string& fallback) {
        return value.empty() ? fallback : value;
    }
};

}  // namespace

std::shared_ptr<DeviceService> local::MakeDevice() { return std::make_shared<LocalDevice>(); }

}  // namespace sdk
