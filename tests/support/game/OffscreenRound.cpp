/*
 * Brings a round scene up to Play on an offscreen engine that lives as long as the object. Start
 * returns false when that engine can't start; a round with no main camera, or one that never
 * reaches Play, still returns true but leaves `camera` null.
 */
#include "support/game/OffscreenRound.h"

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "support/Offscreen.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace testing_support {

bool OffscreenRound::Start(int w, int h, void (*registerScene)(int), const char* sceneName, int buildIndex) {
    if (!StartOffscreenEngine(w, h)) return false;
    // Set before the scene loads, so the destructor shuts the engine down after the early return
    // below too.
    started_ = true;
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    registerScene(buildIndex);
    SceneManager::LoadScene(sceneName, LoadSceneMode::Additive);
    Camera* cam = Camera::main();
    if (!cam) return true;
    cam->SetEnabled(false);
    GameStateManager::Init();
    // Gives up after 60 * 12 = 720 frames, so a stuck round can't hang the test.
    for (int i = 0; i < 60 * 12 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    if (GameStateManager::CurrentState() == GameState::Play) camera = cam;
    return true;
}

OffscreenRound::~OffscreenRound() {
    if (!started_) return;
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace testing_support
