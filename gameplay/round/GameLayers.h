#pragma once
// The physics layers and object tags with fixed meanings in every round. NameGameLayers() names the layers once
// per run (idempotent); scenes and tests call it before they build gamers.
//   Layers: "Player" (living gamers), "DeadBody" (dead gamers), "Envi" (walkable ground)
//   Tags:   "Player" (the user's gamer), "Enemy" (bots), "Envi" (ground and walls), "DeadPlane" (the kill floor
//           under a field), "Bullet", "Sniper", and the engine's "MainCamera"
#include "engine/physics/Physics.h"

struct GameLayers {
    static constexpr int Player = 8;
    static constexpr int DeadBody = 9;
    static constexpr int Envi = 10;
    static constexpr const char* PlayerName = "Player";
    static constexpr const char* DeadBodyName = "DeadBody";
    static constexpr const char* EnviName = "Envi";

    static void NameGameLayers() {
        engine::LayerMask::SetLayerName(Player, PlayerName);
        engine::LayerMask::SetLayerName(DeadBody, DeadBodyName);
        engine::LayerMask::SetLayerName(Envi, EnviName);
    }
};

struct GameTags {
    static constexpr const char* Player = "Player";
    static constexpr const char* Enemy = "Enemy";
    static constexpr const char* Envi = "Envi";
    static constexpr const char* DeadPlane = "DeadPlane";
    static constexpr const char* Bullet = "Bullet";
    static constexpr const char* Sniper = "Sniper";
    static constexpr const char* MainCamera = "MainCamera";
};
