// remote_config.json, the remote configuration "server".
// Oracle: an accepted file's values written out as a server file read back as the same values; every value reads
// as a number and a flag without fault.
#include <cstdint>
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "sdk/RemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string why;
    if (!sdk::ParseRemoteConfigFile(text, values, why)) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    nlohmann::json server = nlohmann::json::object();
    for (const auto& [key, value] : values) {
        server[key] = value;
        const sdk::ConfigValue v{value, sdk::ValueSource::RemoteValue};
        (void)v.LongValue();
        (void)v.DoubleValue();
        (void)v.BooleanValue();
    }
    std::map<std::string, std::string> again;
    FUZZ_CHECK(sdk::ParseRemoteConfigFile(server.dump(), again, why));
    FUZZ_CHECK(again == values);
    return 0;
}
