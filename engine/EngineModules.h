#pragma once
// Installs every engine module into the frame loop (physics, navigation, animation, audio, rendering, input,
// UI, tweens). The runner and the test fixtures call it once after Engine::Init.
namespace engine {

void InstallEngineModules(bool headless);

// Layers above the engine (the SDK stand-ins) plug their own frame systems in here, so every runner and fixture
// that installs the engine modules gets them too. Register before InstallEngineModules runs (static start-up is
// the usual place); each installer then runs once per InstallEngineModules call.
using ModuleInstaller = void (*)(bool headless);
void AddModuleInstaller(ModuleInstaller installer);

}  // namespace engine
