#include "engine/EngineModules.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderPipeline.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

std::vector<ModuleInstaller>& Installers() {
    static std::vector<ModuleInstaller> list;
    return list;
}

}  // namespace

void AddModuleInstaller(ModuleInstaller installer) {
    for (ModuleInstaller i : Installers())
        if (i == installer) return;
    Installers().push_back(installer);
}

// Each module adds its line here.
void InstallEngineModules(bool headless) {
    // Web results and callbacks posted from other threads run first in the frame.
    Engine::AddSystem(EnginePhase::Input, -100, [] { Platform::Pump(); });
    AnimationSystem::Install();
    AudioSystem::Install(headless);
    Tweens::Install();
    InstallPhysicsModule();
    InstallNavigationModule();
    InstallInputModule(headless);
    InstallRenderModule(headless);
    UISystem::Install(headless);
    // The layers above: the SDK stand-ins deliver their main-thread events in the input phase.
    for (ModuleInstaller install : Installers()) install(headless);
}

}  // namespace engine
