#include "scenes/GameScenes.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Placeholder splash until the game core fills scene 0: loads the main scene and makes it active.
class PlaceholderSplash : public Behaviour {
public:
    void Start() override { StartCoroutine(Load()); }

private:
    Routine Load() {
        auto op = SceneManager::LoadSceneAsync(1, LoadSceneMode::Single);
        if (op) co_await op;
    }
};

}  // namespace

void RegisterGameScenes() {
    SceneManager::RegisterScene("0_Splash", 0, [](Scene) {
        GameObject::Create("Splash")->AddComponent<PlaceholderSplash>();
    });
    SceneManager::RegisterScene("1_Main", 1, [](Scene) { GameObject::Create("Main"); });
}
