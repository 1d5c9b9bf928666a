#pragma once
// The game's authored data: the mini-game list, the characters and the shipped configuration.
#include "core/CharactersAsset.h"
#include "core/GameConfig.h"

struct Content {
    static ScenesAsset& Scenes();
    static CharactersAsset& Characters();
    static ConfigAsset& Config();
    // The id of every mini-game scene, in card order.
    static const std::vector<std::string>& MiniGameIds();
    // Builds the authored data anew (tests start every case from the shipped values).
    static void Reset();
};
