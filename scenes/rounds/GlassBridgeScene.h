#pragma once
// The glass bridge "7_Battle_GlassBridge", on the round-scene kit: a start platform, rows of two glass panes over
// a deep drop (one real pane with its three jump pads and its glow, one fake pane that shatters into its pre-cut
// shards), an end platform with the safe zone, the board referee, the turns (10 s, 3 s apart) and the user's
// gamer. The kit adds the dead plane, the crowd (64 asked for: the count follows the quality) on the start
// platform, the camera behind the user, the round clock and the glass-bridge display with the help and hint buffs
// and the LEFT and RIGHT buttons.
//
// Along z: the start platform ends at z = 0, row i's panes are centred on RowZ(i), and the end platform begins a
// row gap after the last row. A jump from a pad (5 m/s up, 1.2 m/s ahead) carries about 1.1 m straight on and
// 0.65 m sideways on a diagonal, so the panes of a row meet in the middle and the rows are a short step apart.
#include "scenes/kit/RoundScene.h"

struct GlassBridgeScene {
    static constexpr const char* SceneName = "7_Battle_GlassBridge";
    static constexpr int Rows = 8;
    static constexpr float PaneWidth = 2.96f;  // across (x); the two panes of a row almost touch at x = 0
    static constexpr float PaneDepth = 1.4f;   // along (z)
    static constexpr float RowGap = 0.25f;     // between two rows
    static constexpr float RoundSeconds = 90;
    static float RowZ(int row) { return RowGap + PaneDepth * 0.5f + row * (PaneDepth + RowGap); }
    static float EndZ() { return RowZ(Rows - 1) + PaneDepth * 0.5f + RowGap; }  // front of the end platform
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once
};
