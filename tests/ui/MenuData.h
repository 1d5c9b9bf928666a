#pragma once
// The shipped mini-game list loaded into a DataManager (fresh content and statics), as the menu reads it.
// Needs the platform's data folder set.
#include "core/DataManager.h"
#include "engine/core/Prefab.h"
#include "scenes/content/Content.h"

namespace testing_support {

inline void LoadShippedData() {
    DataManager::ResetStaticsForTests();
    Content::Reset();
    engine::GameObject* dm = engine::GameObject::Create("Data");
    {
        engine::ConstructionScope scope(dm);
        auto* d = dm->AddComponent<DataManager>();
        d->configAsset = &Content::Config();
        d->charactersAsset = &Content::Characters();
        d->scenesAsset = &Content::Scenes();
        d->loadOnStart = false;
    }
    DataManager::Load();
}

}  // namespace testing_support
