#pragma once
// The managers and services the ads need, without the rest of the main scene, for the ad tests: the data
// manager, the game-state manager and the main-thread queue, the analytics helper, the facade listing both
// networks, both adapters, and a music player of its own.
#include <memory>
#include <vector>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "foundation/MainThreadDispatcher.h"
#include "gameplay/audio/MusicManager.h"
#include "scenes/content/Content.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"

namespace testing_support {

inline void ResetAdStatics() {
    AdsManager::ResetStaticsForTests();
    IronHelper::ResetStaticsForTests();
    MaxHelper::ResetStaticsForTests();
    Orvik::Helper::AdPause::ResetForTests();
}

struct AdsScene {
    DataManager* data = nullptr;
    engine::AudioSource* music = nullptr;  // MusicManager's player, stopped
    std::unique_ptr<engine::AudioClip> clip;
};

// The analytics helper, the facade listing both networks and both adapters.
inline void BuildAdServices() {
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->AddComponent<FirebaseHelper>();
    services->AddComponent<AdsManager>()->adsNetWork = {AdMobile::IRON, AdMobile::MAX};
    services->AddComponent<IronHelper>();
    services->AddComponent<MaxHelper>();
}

inline AdsScene BuildAdsScene() {
    AdsScene scene;
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<MainThreadDispatcher>();
    managers->AddComponent<GameStateManager>();
    scene.data = managers->AddComponent<DataManager>();
    scene.data->configAsset = &Content::Config();
    scene.data->charactersAsset = &Content::Characters();
    scene.data->scenesAsset = &Content::Scenes();
    BuildAdServices();
    // A silent looping track: the main scene's music may not load in a test.
    scene.clip = engine::AudioClip::Create("music", 1, 8000, std::vector<int16_t>(8000 * 60, 0));
    engine::GameObject* go = engine::GameObject::Create("MusicManager");
    engine::ConstructionScope scope(go);
    scene.music = go->AddComponent<engine::AudioSource>();
    scene.music->playOnAwake = false;
    scene.music->loop = true;
    scene.music->SetClip(scene.clip.get());
    go->AddComponent<MusicManager>()->audioSourceReal = scene.music;
    return scene;
}

}  // namespace testing_support
