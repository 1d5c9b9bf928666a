#pragma once
// Installs the physics step into the frame loop (called by InstallEngineModules).
namespace engine {
void InstallPhysicsModule();
}
