// services.json, the stand-in services' settings.
// Oracle: accepted settings written out read back as the same settings.
#include <cstdint>

#include "FuzzSupport.h"
#include "sdk/ServiceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::DataFolder();
    const std::string text(reinterpret_cast<const char*>(data), size);
    sdk::ServiceSettings settings;
    std::vector<std::string> problems;
    if (!sdk::ServiceSettings::FromJson(text, settings, &problems)) return 0;
    const std::string written = settings.ToJson();
    sdk::ServiceSettings again;
    std::vector<std::string> problemsAgain;
    FUZZ_CHECK(sdk::ServiceSettings::FromJson(written, again, &problemsAgain));
    FUZZ_CHECK(problemsAgain.empty());
    FUZZ_CHECK(again.ToJson() == written);
    return 0;
}
