#pragma once
// The marbles yard "6_Battle_Marbles", on the round-scene kit: a raised sand board in a wooden frame with its
// obstacles (blocks, stones and the rails, every collider a direct child of one "Obstacles" parent, so the preview
// copies them) and the hole near the far rail, a cup whose trigger reports every marble inside to the referee; the
// launcher at the throwing line with its glass-marble template, aim pivot, arrow and five marble icons on a rack;
// the preview's line; the crowd of sixteen standing along the rails and two guards behind them. The kit adds the
// camera behind the launcher, the round clock and its display (players left: the crowd).
#include "engine/math/Vector.h"
#include "scenes/kit/RoundScene.h"

struct MarblesScene {
    static constexpr const char* SceneName = "6_Battle_Marbles";
    static constexpr float RoundSeconds = 60;
    static constexpr float MarbleRadius = 0.1f;  // metres
    static constexpr float HoleRadius = 0.28f;   // the opening (a square of this half side), metres
    static constexpr int CrowdSize = 16;
    static engine::Vector3 HoleCentre();      // on the sand
    static engine::Vector3 LauncherCentre();  // the marble in hand
    static RoundSceneDef Def();               // the kit's settings for this round
    static void Register(int buildIndex);     // once
};
