#pragma once
// The flow manager: the start-up routine from launch to the first playable state, and the reaction of the
// screens, music and scene loads to every game state.
#include <string>

#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/UserData.h"
#include "engine/platform/DateTime.h"
#include "services/FirebaseHelper.h"

class UIAnimationLike;
class UIGameOver;
class UIMainScreen;

class GameUIManager : public GameManagerBase<GameUIManager> {
public:
    static inline bool InReview = false;
    std::string inReviewScene = "12_Battle_Bomb";
    engine::Ref<engine::GameObject> splashScreen;   // shown over the main scene while starting
    engine::Ref<engine::GameObject> upgradeScreen;  // the upgrade-room overlay
    engine::Ref<UIMainScreen> mainScreen;           // the main menu
    engine::Ref<UIGameOver> gameOverScreen;         // the result screen
    engine::DateTime startLoadTime;
    float lastTimeShow = 0;
    // How long start-up waits for the user record before it starts from a fresh one (real seconds).
    float userRecordWaitLimit = 5.0f;

    // The flow manager's screens; null without a flow manager.
    static const std::string* InReviewScene();
    static UIMainScreen* MainScreen();
    static engine::GameObject* UpgradeScreen();
    static UIGameOver* GameOverScreen();

    ::GameConfig* gameConfig() const;
    ::UserData* userData() const;

    engine::Routine LoadGameData();
    void ForeUpdate();
    static void OnFetchRemote(FirebaseStatus status);

    void IdleClick() { GameStateManager::Idle(); }
    void UpgradeRoomClick() { GameStateManager::GotoUpgradeRoom(); }

    void IdleGame(const std::any& data) override;
    void LoadGame(const std::any& data) override;
    void InitGame(const std::any& data) override;
    void PlayGame(const std::any& data) override;
    void PauseGame(const std::any& data) override;
    void ResumeGame(const std::any& data) override;
    void RestartGame(const std::any& data) override;
    void NextGame(const std::any& data) override;
    void GoToUpgradeRoom(const std::any& data = {}) override;

protected:
    void Awake() override;
    void Start() override;
    void WaitingGameOver(const std::any& data) override;
    void WaitingGameComplete(const std::any& data) override;
    void RebornContinueGame(const std::any& data) override;
    void RebornCheckPointGame(const std::any& data) override;
    void GameOver(const std::any& data) override;
    void CompleteGame(const std::any& data) override;
    void ReadyGame(const std::any& data) override;
    void GoToShop(const std::any& data = {}) override;

private:
    int ElapsedSeconds() const;
    void Later();
    engine::Routine LoadLobby();
    engine::Routine LoadUpgradeRoom();
    static void LoadFailed();
};
