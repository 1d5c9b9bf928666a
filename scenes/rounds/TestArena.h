#pragma once
// The test arena "90_Test_Arena": a walled floor with two nav layouts used in turn, a dead plane below, a safe
// zone at the far end, a rule zone watched by an armed guard, the round machinery (bots by quality, clock, buffs,
// effects, joystick) and the user's gamer. Registered by RegisterGameScenes.
#include <string>

#include "engine/core/Scene.h"

struct TestArena {
    static constexpr const char* SceneName = "90_Test_Arena";
    static void Build(engine::Scene scene);
    // Registers the builder under SceneName (once).
    static void Register(int buildIndex);
    // "ArenaDemo": the arena's rounds played one after another on their own (the window's --demo arena).
    static void RegisterDemo();
};
