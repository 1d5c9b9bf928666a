#pragma once
// The bomb arena "12_Battle_Bomb": a round floor inside a low wall, centred on the world origin, with crates and
// barrels that blasts push about. Bombs fall in waves at random points inside a red ring that closes from 20 m to
// 2 m; each marks its landing spot, settles and blows up every gamer within its blast radius; guards on the rim
// shoot whoever is outside the ring. The user runs with the stick, may buy speed, invisibility or a shield, and
// wins as the last one standing or alive at the clock's end. The kit adds the clock, the players-left display,
// the buff buttons, the stick, the crowd spawner and the camera that follows the user.
#include "scenes/kit/RoundScene.h"

struct BombScene {
    static constexpr const char* SceneName = "12_Battle_Bomb";
    static constexpr float RoundSeconds = 60.0f;
    // The ring closes over nearly the whole round, so its last metres come in the final seconds.
    static constexpr float RingSeconds = 55.0f;
    static constexpr float BlastRadius = 2.2f;   // metres
    static constexpr float FloorRadius = 23.0f;  // the painted arena, metres; the wall stands just beyond
    static constexpr float UserStartZ = -5.0f;   // the user starts on the centre line, south of the centre
    static RoundSceneDef Def();
    static void Register(int buildIndex);
};
