/*
 * Puts a test straight into one round by driving the real scene, save and game-state managers.
 * SetUp makes the main scene known by name, LoadMain enters it and waits for the save, and
 * LoadRound builds on LoadMain to bring the chosen round to Init. StartPlay waits for Play, so it
 * belongs after LoadRound. GamersHash folds the gamers' positions and fates into one number.
 */
#include "support/game/RoundFixture.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/SceneHelper.h"
#include "engine/core/Scene.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "gameplay/actors/BaseGamer.h"
#include "scenes/GameScenes.h"
#include "services/AdsOpenManager.h"

using namespace engine;

namespace testing_support {

namespace {
constexpr const char* kMain = "RoundTest_Main";
}

void RoundTest::SetUp() {
    GameTest::SetUp();
    // A name already registered is left alone, so a later test in the same process can run SetUp
    // again.
    if (!SceneManager::HasScene(kMain)) SceneManager::RegisterScene(kMain, -1, [](Scene) { BuildMainServices(); });
}

void RoundTest::LoadMain() {
    SceneManager::LoadScene(kMain, LoadSceneMode::Single);
    // No launch here: the app-open ad that greets a launch must not freeze the round's first seconds.
    AdsOpenManager::Cancel();
    ASSERT_TRUE(RunUntil([] { return DataManager::UserData() != nullptr; }, 5)) << "the save never loaded";
}

void RoundTest::LoadRound(const std::string& sceneId, Quality quality, const std::function<void()>& beforeInit,
                          bool cameras) {
    // Stored before LoadMain, so code that reads the preference while the main scene is built
    // already finds this quality.
    Preferences::SetInt(QualityManager::kPrefKey, (int)quality);
    LoadMain();
    std::shared_ptr<SceneData> scene;
    if (ScenesAsset* scenes = DataManager::ScenesAsset())
        for (const auto& s : scenes->list)
            if (s && s->id == sceneId) scene = s;
    ASSERT_TRUE(scene) << sceneId << " is not a mini-game of the content";
    DataManager::SetCurrentScene(scene);
    GameStateManager::LoadGame(std::any(scene));
    LoadGameContent::PrepairDataToPlay(scene);
    ASSERT_TRUE(RunUntil([&] { return SceneManager::GetSceneByName(sceneId).isLoaded(); }, 15)) << "no scene";
    if (!cameras)
        for (Camera* c : GameObject::FindObjectsOfType<Camera>()) c->SetEnabled(false);
    if (beforeInit) beforeInit();
    // Waits for any state but LoadGame, so a load that ends elsewhere stops the wait at once and
    // the next check names the state.
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() != GameState::LoadGame; }, 15));
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Init) << "the load failed";
}

void RoundTest::StartPlay(float seconds) {
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), seconds)) << "the countdown never ended";
}

bool RoundTest::Is(GameState s) { return GameStateManager::CurrentState() == s; }

// Keeps three decimals: 1.2345 becomes 1234. The step through int64_t matters for negative
// coordinates, since converting a negative double straight to unsigned is undefined.
uint64_t RoundTest::Mix(uint64_t h, double v) { return (h ^ (uint64_t)(int64_t)(v * 1000)) * 1099511628211ull; }

uint64_t RoundTest::GamersHash(uint64_t h) {
    for (auto* g : GameObject::FindObjectsOfType<BaseGamer>()) {
        const Vector3 p = g->transform->position();
        // Each step feeds the next, so the result also depends on the order in which the gamers
        // are found.
        h = Mix(Mix(Mix(Mix(h, p.x), p.z), g->isDead), g->isVictory);
    }
    return h;
}

}  // namespace testing_support
