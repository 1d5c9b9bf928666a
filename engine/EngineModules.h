#pragma once
// Installs every engine module into the frame loop (physics, navigation, animation, audio, rendering, input,
// UI, tweens). The runner and the test fixtures call it once after Engine::Init.
namespace engine {

// Whether rendering came up (always, headless). `audioDevice` opens the sound device (windowed runs; pixel tests
// draw without one).
bool InstallEngineModules(bool headless, bool audioDevice);
inline bool InstallEngineModules(bool headless) { return InstallEngineModules(headless, !headless); }

// Layers above the engine (the SDK stand-ins) plug their own frame systems in here, so every runner and fixture
// that installs the engine modules gets them too. Register before InstallEngineModules runs (static start-up is
// the usual place); each installer then runs once per InstallEngineModules call.
using ModuleInstaller = void (*)(bool headless);
void AddModuleInstaller(ModuleInstaller installer);

}  // namespace engine
