/*
 * Declares the concrete manager: it passes itself as T, so the base's instance() returns this
 * type, and it overrides every pure virtual handler of the base, while LoadMain and GoToShop keep
 * their empty defaults.
 */
#pragma once
// The core manager: the time scale around pauses and the confirmation of a win after 2 s of game time.
#include "core/GameManagerBase.h"

class GameCoreManager : public GameManagerBase<GameCoreManager> {
public:
    // Written by PauseGame and read by ResumeGame. It is 0 until the first pause, so ResumeGame
    // needs a PauseGame before it.
    float timeScaleAtPause = 0.0f;

    void IdleGame(const std::any& data) override;
    void LoadGame(const std::any& data) override {}
    void InitGame(const std::any& data) override;
    void PlayGame(const std::any& data) override;
    void PauseGame(const std::any& data) override;
    void ResumeGame(const std::any& data) override;
    void RestartGame(const std::any& data) override;
    void NextGame(const std::any& data) override;
    void GoToUpgradeRoom(const std::any& data = {}) override;

protected:
    void WaitingGameOver(const std::any& data) override;
    void WaitingGameComplete(const std::any& data) override;
    void RebornContinueGame(const std::any& data) override;
    void RebornCheckPointGame(const std::any& data) override;
    void GameOver(const std::any& data) override;
    void CompleteGame(const std::any& data) override;
    void ReadyGame(const std::any& data) override;
};
