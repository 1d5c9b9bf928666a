#pragma once
// The kill-all hall "9_Battle_KillAll", on the round-scene kit: a walled hall (floor and walls on "Envi") with two
// pits by the side walls, painted court marks, and one of two furniture layouts per round (bunk beds, or crates and
// pillars), each baked into its own nav mesh. The crowd of GamerKillAll bots wanders around the hall's centre and
// flees from the user's PlayerKillAll, who hunts them with a melee weapon, and with the gun and the hammer bought
// as buffs. The kit adds the dead plane under the pits, the crowd, the camera behind the user and the clock display
// (players left) with the speed, invisibility, gun and hammer buttons.
#include "engine/math/Vector.h"
#include "scenes/kit/RoundScene.h"

struct KillAllScene {
    static constexpr const char* SceneName = "9_Battle_KillAll";
    static constexpr float HalfSize = 13.0f;   // the hall's floor runs from -13 to 13 on x and z
    static constexpr float PitX = 9.5f;        // the pits' centres at x = -9.5 and 9.5 ...
    static constexpr float PitZ = 2.0f;        // ... and z = 2
    static constexpr float PitHalf = 2.0f;     // 4 m square each
    static constexpr float RoundSeconds = 90;  // the clock
    static engine::Vector3 UserStart() { return {0, 0, -10}; }
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once
};
