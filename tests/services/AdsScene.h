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
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "foundation/MainThreadDispatcher.h"
#include "gameplay/audio/MusicManager.h"
#include "scenes/content/Content.h"
#include "sdk/Services.h"
#include "services/AdsBase.h"
#include "services/AdsManager.h"
#include "services/FirebaseHelper.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "ui/UIToast.h"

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

// The stand-ins' settings for a test: no latency jitter and short rewarded videos (2 s, the reward at 1.5 s).
inline sdk::ServiceSettings QuickAdSettings() {
    sdk::ServiceSettings s;
    s.latencyJitter = 0;
    for (sdk::AdNetworkSettings* n : {&s.networkA, &s.networkB}) {
        n->rewarded.duration = 2;  // short videos keep the run short
        n->rewarded.rewardTime = 1.5;
    }
    return s;
}

// The facade on the stand-ins answering as `settings` says, in a scene that has its data: the main-thread queue on
// `host`, the services, the analytics check run to its end and the networks started, with 4 s of frames for their
// first loads. False when the analytics check did not initialise.
inline bool StartAdsOnStandIns(engine::GameObject* host, const sdk::ServiceSettings& settings) {
    ResetAdStatics();
    FirebaseHelper::ResetForTests();
    sdk::Services::Start();
    sdk::Services::SaveSettings(settings);
    auto* queue = host->AddComponent<MainThreadDispatcher>();
    BuildAdServices();
    engine::Engine::Frame();
    auto check = queue->StartCoroutine(FirebaseHelper::DoCheckStatus(false, 2.5f));
    for (int f = 0; f < 300 && check.IsRunning(); ++f) engine::Engine::Frame();
    if (FirebaseHelper::AnalyticStatus.load() != FirebaseStatus::Initialized) return false;
    AdsManager::Init();
    const float end = engine::Time::unscaledTime + 4;
    while (engine::Time::unscaledTime < end) engine::Engine::Frame();
    return true;
}

// Runs frames while the facade waits on a video (its loading toast up, or the game paused for the ad), so that the
// answer's own toast has replaced the wait toast.
inline void WaitForTheVideosAnswer(int maxFrames = 900) {
    for (int f = 0; f < maxFrames && (UIToast::toastType == ToastType::Loading || Orvik::Helper::AdPause::IsHeld());
         ++f)
        engine::Engine::Frame();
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
