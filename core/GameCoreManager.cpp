/*
 * Carries out the state handlers that the base class calls on a state change. Most only log the
 * step; the others own the time scale, which idling resets, pausing stores and zeroes, and
 * resuming puts back. Waiting for completion logs nothing and starts the delayed move to the
 * Complete state.
 */
#include "core/GameCoreManager.h"

#include "engine/core/Log.h"

using namespace engine;

void GameCoreManager::IdleGame(const std::any&) {
    // Clears what a pause or a slow motion may have left, so idling runs at normal speed.
    Time::timeScale = 1.0f;
    Log::Info("Game Core goto IdleGame");
}
void GameCoreManager::InitGame(const std::any&) { Log::Info("Game Core goto InitGame"); }
void GameCoreManager::PlayGame(const std::any&) { Log::Info("Game Core goto PlayGame"); }
void GameCoreManager::PauseGame(const std::any&) {
    // Stored before the scale is zeroed, so a pause at scale 0.1 resumes at 0.1 and not at 1.
    timeScaleAtPause = Time::timeScale;
    Time::timeScale = 0.0f;
    Log::Info("Game Core goto PauseGame");
}
void GameCoreManager::ResumeGame(const std::any&) {
    Time::timeScale = timeScaleAtPause;
    Log::Info("Game Core goto ResumeGame");
}
void GameCoreManager::RestartGame(const std::any&) { Log::Info("Game Core goto RestartGame"); }
void GameCoreManager::NextGame(const std::any&) { Log::Info("Game Core goto NextGame"); }
void GameCoreManager::WaitingGameOver(const std::any&) { Log::Info("Game Core goto WaitingGameOver"); }
void GameCoreManager::WaitingGameComplete(const std::any&) {
    // Game time: a slow motion stretches it, time scale 0 holds it. Nothing cancels it; the state check does.
    Tweens::DelayedCall(2.0f, [] {
        // The state can change during the delay; if it is no longer WaitComplete, the call does
        // nothing.
        if (GameStateManager::CurrentState() == GameState::WaitComplete) GameStateManager::Complete();
    }).SetId(this).SetTarget(this);
}
void GameCoreManager::RebornContinueGame(const std::any&) { Log::Info("Game Core goto RebornContinueGame"); }
void GameCoreManager::RebornCheckPointGame(const std::any&) { Log::Info("Game Core goto RebornCheckPointGame"); }
void GameCoreManager::GameOver(const std::any&) { Log::Info("Game Core goto GameOver"); }
void GameCoreManager::CompleteGame(const std::any&) { Log::Info("Game Core goto CompleteGame"); }
void GameCoreManager::ReadyGame(const std::any&) { Log::Info("Game Core goto ReadyGame"); }
void GameCoreManager::GoToUpgradeRoom(const std::any&) { Log::Info("Game Core goto Upgrade Room"); }
