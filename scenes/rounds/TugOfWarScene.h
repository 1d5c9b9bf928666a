#pragma once
// The tug-of-war field "5_Battle_TugOfWar", on the round-scene kit: two tall platforms over a drop, the green
// team's (the user's, at -z) and the red team's (+z), a gap between their inner edges; the referee's rope
// assembly at z = 0 with the rope, its centre flag and the two team anchors; the user's PlayerTug in the green
// line; guards on both platforms; the power meter at the foot of the view, on the camera's rig. The kit adds the
// dead plane at the bottom of the drop, the round clock (60 s), the tug display and the buff buttons.
#include "scenes/kit/RoundScene.h"

struct TugOfWarScene {
    static constexpr const char* SceneName = "5_Battle_TugOfWar";
    static constexpr float AnchorZ = 1.75f;       // each team's anchor from the rope's centre
    static constexpr float EdgeZ = 1.5f;          // each platform's inner edge from the centre: a 3 m drop between
    static constexpr float UserZ = -3.125f;       // the user, between the first two green bots (x = +0.25)
    static constexpr float RoundSeconds = 60.0f;
    static RoundSceneDef Def();
    static void Register(int buildIndex);  // once
};
