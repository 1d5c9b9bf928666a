#pragma once
// The physics layers with fixed meanings in every round: "Player" (living gamers), "DeadBody" (dead gamers) and
// "Envi" (walkable ground). NameGameLayers() names them once per run (idempotent); scenes and tests call it
// before they build gamers.
#include "engine/physics/Physics.h"

struct GameLayers {
    static constexpr int Player = 8;
    static constexpr int DeadBody = 9;
    static constexpr int Envi = 10;

    static void NameGameLayers() {
        engine::LayerMask::SetLayerName(Player, "Player");
        engine::LayerMask::SetLayerName(DeadBody, "DeadBody");
        engine::LayerMask::SetLayerName(Envi, "Envi");
    }
};
