#pragma once
// The keep-alive arena "10_Battle_KeepAlive", on the round-scene kit: a square deck over the sea with open edges,
// lamp posts at its corners, one of two prop layouts a round (crates, or barrels and a low wall), each with its own
// nav mesh; every gamer carries a thrower's range ring on the deck. The kit adds the dead plane under the deck's
// edges, the crowd of throwers (a fixed 15: the deck holds no more), a fixed camera over the deck, the round clock
// and the clock display with the speed, invisibility and shield buttons.
//
// Tags: every gamer's body, the user's included, is tagged "Enemy", the tag every thrower aims at (its weapon's
// target tag and its range sensor's), so the bots' hammers hit the bots and the user alike, and the user's hit the
// bots.
#include "scenes/kit/RoundScene.h"

struct KeepAliveScene {
    static constexpr const char* SceneName = "10_Battle_KeepAlive";
    static constexpr float DeckHalf = 6.0f;  // the deck's half side, metres (the bots wander within 4.5)
    static constexpr float RoundSeconds = 60;
    static constexpr int Throwers = 15;    // bots, at every quality level
    static engine::Vector3 UserStart();    // where the user's gamer starts and comes back on a revive
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once
};
