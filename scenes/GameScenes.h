#pragma once
// The game's scenes: build index 0 the splash, 1 the main scene, then the lobby, the upgrade room and one scene per
// mini-game (a mini-game without a round scene of its own opens a placeholder field).
#include <functional>

namespace engine {
class GameObject;
}

// Registers every scene of the game.
void RegisterGameScenes();

// The main scene without its start-up flow: the managers, the services, the UI root with every screen, the sound
// and the music. The main scene adds GameUIManager, which the screens below are handed to; round tests load a
// round beside this alone. Inside a scene build the screens are built in later steps of the build
// (SceneManager::BuildLater), and `done` runs with them in the last one.
struct MainScene {
    engine::GameObject* splashScreen = nullptr;
    engine::GameObject* upgradeScreen = nullptr;
    engine::GameObject* menuCanvas = nullptr;
    engine::GameObject* resultCanvas = nullptr;
};
void BuildMainServices(std::function<void(const MainScene&)> done = {});
