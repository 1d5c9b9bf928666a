#pragma once
// The sniper round "8_Battle_Sniper": the red-light field (walls, finish line, doll, guards) seen from a rifle on a
// tower behind the open back edge of the start zone. The doll runs its red-light schedule in sniper mode and marks
// the first movers of each wave with a laser; the user looks, zooms and shoots from the rifle rig ("Sniper" tag),
// whose shot at a wrong gamer plays in slow motion through the bullet camera. The crowd are sniper runners tagged
// "Player" (the rifle counts only those), with a few bystanders that never move standing among them. The kit adds
// the dead plane, the crowd spawner, the red-light display with its sniper row, the touch input without a drawn
// stick and the main camera inside the rig.
#include "scenes/kit/RoundScene.h"

struct SniperScene {
    static constexpr const char* SceneName = "8_Battle_Sniper";
    static constexpr float RifleHeight = 7.0f;  // the rifle's eye above the sand
    static constexpr float RifleZ = -60.0f;     // behind the back edge (-52) of the start zone
    static constexpr float RoundSeconds = 60.0f;
    static constexpr int Bystanders = 8;  // standing GamerSniper bots among the runners
    static RoundSceneDef Def();
    static void Register(int buildIndex);
};
