#pragma once
// The coin counter of the main scene's interface, its coin manager and the coins that fly to it: on a canvas of its
// own over every screen, the loading screen and the toasts, so coins won as a screen leaves are seen landing.
// Its place under the top-right corner stays clear of the toasts' band. It stands aside for the splash and, unless
// coins are on their way to it, for a round being played, an open popup and a result panel without coins.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class CoinManager;

// The counter, hidden while `splash` (may be null) is shown. Answers the coin manager.
CoinManager* BuildCoinCounter(engine::GameObject* uiRoot, engine::GameObject* splash);

// The coin pill every screen uses for a balance: a dark pill at the counter's place with the coin and a number.
// Answers the pill; `number` receives its number label, `coin` the coin picture.
engine::GameObject* CoinPill(engine::Transform* parent, const std::string& name, engine::Text** number,
                             engine::Transform** coin = nullptr);
