#include "engine/EngineModules.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/platform/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Each module adds its line here.
void InstallEngineModules(bool headless) {
    (void)headless;
    // Web results and callbacks posted from other threads run first in the frame.
    Engine::AddSystem(EnginePhase::Input, -100, [] { Platform::Pump(); });
    AnimationSystem::Install();
    AudioSystem::Install(headless);
    Tweens::Install();
    InstallPhysicsModule();
    UISystem::Install(headless);
}

}  // namespace engine
