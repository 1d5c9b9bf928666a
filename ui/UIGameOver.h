#pragma once
// Least form until the result screen lands: remembers the result it was asked to show.
#include <any>
#include <functional>

#include "core/GameState.h"

class UIGameOver {
public:
    static void Show(GameState gameState, const std::any& data);
    static void Hide(std::function<void()> onHideDone = {});
    static bool IsShown() { return shown_; }
    static GameState ShownState() { return state_; }

private:
    static inline bool shown_ = false;
    static inline GameState state_ = GameState::None;
};
