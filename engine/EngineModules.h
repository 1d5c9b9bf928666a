#pragma once
// Installs every engine module into the frame loop (physics, navigation, animation, audio, rendering, input,
// UI, tweens). The runner and the test fixtures call it once after Engine::Init.
namespace engine {

void InstallEngineModules(bool headless);

}  // namespace engine
