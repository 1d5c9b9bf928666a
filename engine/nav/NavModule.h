#pragma once
// Installs the nav agents' update into the frame loop (called by InstallEngineModules).
namespace engine {
void InstallNavigationModule();
}
