#pragma once
// The candy round "4_Battle_Dalgona", on the round-scene kit: a hall with the crowd seated at two long tables (the
// user's figure wearing the selected character in the front row, fifteen bots), one guard at their side, four
// closed tins on the floor before them, the four candies (circle, triangle, star, heart) hidden until a tin is
// chosen, the stand at the play spot and the needle. The referees are DalgonaManager (the tin and the candy),
// the candy's own CandyPie and CandyGame (the crowd and the guard). The kit adds the clock display with the help
// and hint buttons, the round clock (it runs in Play only: choosing a tin takes none of it) and the stick; the
// camera frames the tins, glides over the candy with the chosen tin and back to the crowd when the round ends.
#include "scenes/kit/RoundScene.h"

struct DalgonaScene {
    static constexpr const char* SceneName = "4_Battle_Dalgona";
    static constexpr float RoundSeconds = 60.0f;   // of cutting
    static constexpr float ChooseSeconds = 10.0f;  // to tap a tin before one is drawn
    static constexpr int Bots = 15;                // with the user, the 16 players of the count
    // The play spot: the candy's origin on the stand (its top is 0.11 higher).
    static constexpr float PlayX = 0.0f, PlayY = 0.5f, PlayZ = -2.0f;
    static RoundSceneDef Def();
    static void Register(int buildIndex);
};
