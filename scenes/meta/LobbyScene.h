#pragma once
#include "engine/core/Scene.h"

// The lobby behind the main menu: a warm hall with the player's character and a few others idling.
void BuildLobby(engine::Scene scene);
// A mini-game's field until its round is built: the arena floor and the crowd waiting.
void BuildPlaceholderGame(engine::Scene scene);
