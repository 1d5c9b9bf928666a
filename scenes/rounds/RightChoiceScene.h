#pragma once
// The right-choice field "11_Battle_RightChoice", on the round-scene kit: a square stage of nine tiles raised over
// a pit, each tile with its three looks (plain, safe, wrong), its safe marker, its spiked deadly area and its stop
// zone; the referee's signal tower behind the stage, guards on posts at its corners, the user's gamer on the middle
// tile. The kit adds the dead plane in the pit, the crowd (64 asked for: the count follows the quality) spread over
// the tiles, a fixed camera over the stage, the round clock and the right-choice display with two buff buttons.
#include "scenes/kit/RoundScene.h"

struct RightChoiceScene {
    static constexpr const char* SceneName = "11_Battle_RightChoice";
    static constexpr float TileSize = 3.2f;   // a tile's side, metres
    static constexpr float TilePitch = 3.4f;  // centre to centre (the seams between tiles are 0.2 m)
    static constexpr float RoundSeconds = 60;
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once
};
