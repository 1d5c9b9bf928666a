#pragma once
// The red light / green light field "3_Battle_RedGreen", on the round-scene kit: a long walled field (layer "Envi")
// from the start zone to the finish line's safe zone, the doll with its turning head, vision cone, chant and
// red-light sound at the far end, guards along the sides and the user's runner. The kit adds the dead plane, the
// crowd (64 asked for: the count follows the quality) in the start zone, the camera behind the user and the
// red-light display with the four buff buttons.
#include "scenes/kit/RoundScene.h"

struct RedLightScene {
    static constexpr const char* SceneName = "3_Battle_RedGreen";
    // The field's landmarks along z (the crowd runs to +z).
    static constexpr float StartZ = -32.0f;  // front edge of the start zone (z in [-48, -32))
    static constexpr float FinishZ = 4.0f;   // the finish line: several green phases away at a run
    static constexpr float DollZ = 18.0f;
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once
};
