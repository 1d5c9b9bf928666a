#pragma once
#include <string>
#include <vector>

#include "core/BaseAsset.h"

class CharactersAsset : public BaseAsset<CharacterData> {
public:
    Item GetRandom() const;
    // Every character but the selected one, in list order.
    List GetListNotUse();
    // The price rule: odd items cost 1, 2, 3... videos; even items 1000 x i x i coins; item 0 free and selected.
    void UpdateData();
};

class ScenesAsset : public BaseAsset<SceneData> {
public:
    std::vector<std::string> allScenes;  // the scene names in the build (maintenance only)

    Item GetSceneById(const std::string& id) const;
    Item GetSceneByIndex(int index) const;
    Item GetScenePrevLock() const;
    std::string GetNameByIndex(int index) const;
    Item GetNextIndex(int index) const;
    Item UnlockNextIndex(int index);
    void RemoveAll() { list.clear(); }
    void UpdateData();
};
