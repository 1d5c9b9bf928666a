#pragma once
// The physics layers and object tags with fixed meanings in every round. NameGameLayers() names the layers once
// per run (idempotent) and keeps the candy's layer to itself; scenes and tests call it before they build gamers.
//   Layers: "Player" (living gamers), "DeadBody" (dead gamers), "Envi" (walkable ground), "Candy" (the dalgona
//           candy and its needle, which collide with nothing else), "Money" (money bills: they meet the ground
//           only, so a pile of them touches neither itself nor the gamers), "PlayerTouch" (triggers that only
//           living gamers reach, such as a bill's reach), "UserTouch" and "UserPresence" (sensors that look for the
//           user's gamer alone, such as the bots' flee radars, and the trigger on the user's gamer that they see:
//           a crowd of such sensors then never meets the crowd itself)
//   Tags:   "Player" (the user's gamer, and the dalgona needle), "Enemy" (bots), "Envi" (ground and walls),
//           "DeadPlane" (the kill floor under a field), "Bullet", "Sniper", "InPiece" (the inner shape of a dalgona
//           candy), and the engine's "MainCamera"
#include "engine/physics/Physics.h"

struct GameLayers {
    static constexpr int Player = 8;
    static constexpr int DeadBody = 9;
    static constexpr int Envi = 10;
    static constexpr int Candy = 11;
    static constexpr int Money = 12;
    static constexpr int PlayerTouch = 13;
    static constexpr int UserTouch = 14;
    static constexpr int UserPresence = 15;
    static constexpr int Room = 20;    // the upgrade room's zoom colliders
    static constexpr int RoomUI = 21;  // colliders that keep a tap on the room's buttons from picking a room
    static constexpr const char* PlayerName = "Player";
    static constexpr const char* DeadBodyName = "DeadBody";
    static constexpr const char* EnviName = "Envi";
    static constexpr const char* CandyName = "Candy";
    static constexpr const char* MoneyName = "Money";
    static constexpr const char* PlayerTouchName = "PlayerTouch";
    static constexpr const char* UserTouchName = "UserTouch";
    static constexpr const char* UserPresenceName = "UserPresence";
    static constexpr const char* RoomName = "Room";
    static constexpr const char* RoomUIName = "RoomUI";

    static void NameGameLayers() {
        engine::LayerMask::SetLayerName(Player, PlayerName);
        engine::LayerMask::SetLayerName(DeadBody, DeadBodyName);
        engine::LayerMask::SetLayerName(Envi, EnviName);
        engine::LayerMask::SetLayerName(Candy, CandyName);
        engine::LayerMask::SetLayerName(Money, MoneyName);
        engine::LayerMask::SetLayerName(PlayerTouch, PlayerTouchName);
        engine::LayerMask::SetLayerName(UserTouch, UserTouchName);
        engine::LayerMask::SetLayerName(UserPresence, UserPresenceName);
        engine::LayerMask::SetLayerName(Room, RoomName);
        engine::LayerMask::SetLayerName(RoomUI, RoomUIName);
        for (int layer = 0; layer < 32; ++layer) {
            if (layer != Candy) engine::Physics::IgnoreLayerCollision(Candy, layer);
            engine::Physics::IgnoreLayerCollision(Money, layer, layer != Envi);
            engine::Physics::IgnoreLayerCollision(PlayerTouch, layer, layer != Player);
            engine::Physics::IgnoreLayerCollision(UserTouch, layer, layer != UserPresence);
            engine::Physics::IgnoreLayerCollision(UserPresence, layer, layer != UserTouch);
        }
    }
};

struct GameTags {
    static constexpr const char* Player = "Player";
    static constexpr const char* Enemy = "Enemy";
    static constexpr const char* Envi = "Envi";
    static constexpr const char* DeadPlane = "DeadPlane";
    static constexpr const char* Bullet = "Bullet";
    static constexpr const char* Sniper = "Sniper";
    static constexpr const char* InPiece = "InPiece";
    static constexpr const char* MainCamera = "MainCamera";
};
