#pragma once
// The test arena "90_Test_Arena", on the round-scene kit: a walled floor with two nav layouts used in turn, a safe
// zone at the far end, a rule zone watched by an armed guard, the referee and the user's gamer. The kit adds the
// dead plane, the crowd (by quality), the clock, the buffs with their buttons, the effects, the stick and the
// fixed camera over the floor.
#include <string>

#include "scenes/kit/RoundScene.h"

struct TestArena {
    static constexpr const char* SceneName = "90_Test_Arena";
    static RoundSceneDef Def();  // the kit's settings for this round
    // Registers the builder under SceneName (once).
    static void Register(int buildIndex);
    // "ArenaDemo": the arena's rounds played one after another on their own (the window's --demo arena).
    static void RegisterDemo();
};
