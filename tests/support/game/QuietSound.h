#pragma once
// A sound manager for tests that load no clips up front and play no intro: sounds still play (and are recorded in
// SoundManager::lastPlayed) when asked for by name.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "gameplay/audio/SoundManager.h"

namespace testing_support {

inline SoundManager* AddQuietSoundManager(const std::string& name = "SoundManager") {
    engine::GameObject* go = engine::GameObject::Create(name);
    engine::ConstructionScope scope(go);
    SoundManager* s = go->AddComponent<SoundManager>();
    s->loadAllSoundsAtStart = false;
    s->soundIntro = "";
    return s;
}

}  // namespace testing_support
