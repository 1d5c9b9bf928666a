#include "engine/EngineModules.h"

namespace engine {

// Each module adds its line here.
void InstallEngineModules(bool headless) {
    (void)headless;
}

}  // namespace engine
