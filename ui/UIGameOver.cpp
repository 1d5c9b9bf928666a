#include "ui/UIGameOver.h"

#include "engine/core/Log.h"

void UIGameOver::Show(GameState gameState, const std::any&) {
    if (shown_) return;
    if (gameState != GameState::Complete && gameState != GameState::GameOver) return;
    shown_ = true;
    state_ = gameState;
    engine::Log::Info(std::string("[UIGameOver] show ") + GameStateName(gameState));
}

void UIGameOver::Hide(std::function<void()> onHideDone) {
    shown_ = false;
    if (onHideDone) onHideDone();
}
