#pragma once
// The red light / green light field "3_Battle_RedGreen": a long walled field (layer "Envi") from the start zone
// to the finish line's safe zone, a dead plane below, the doll with its turning head and vision cone at the far
// end, guards along the sides, the crowd (GamerManager, 64 asked for: the count follows the quality), the user's
// runner, the camera behind the user, the chant and the red-light sound. Registered by RegisterGameScenes.
#include "engine/core/Scene.h"

struct RedLightScene {
    static constexpr const char* SceneName = "3_Battle_RedGreen";
    // The field's landmarks along z (the crowd runs to +z).
    static constexpr float StartZ = -32.0f;   // front edge of the start zone (z in [-48, -32))
    static constexpr float FinishZ = 4.0f;    // the finish line: several green phases away at a run
    static constexpr float DollZ = 18.0f;
    static void Build(engine::Scene scene);
    static void Register(int buildIndex);  // once
};
