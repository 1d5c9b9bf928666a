/*
 * Updates the player's and the mini-game's counters on each state change, then reports that change
 * to analytics. One handler subscribed to GameStateManager does both, in that order, so the events
 * carry the totals after the update. The tallies, the score values and the start time of play are
 * static and need no instance; only the subscription follows the component's life.
 */
#include "core/GameStatisticsManager.h"

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/math/Mathf.h"
#include "services/FirebaseHelper.h"

using namespace engine;

void GameStatisticsManager::SetScore(int v) {
    // An unchanged value raises nothing. The field starts at -1, so a first score of 0 still
    // counts as a change and reaches the subscribers.
    if (v == score) return;
    score = v;
    OnScoreChanged.Invoke(v);
}
void GameStatisticsManager::SetPerfect(int v) {
    if (v == perfect) return;
    perfect = v;
    OnPerfectChanged.Invoke(v);
}

int64_t GameStatisticsManager::TimePlayInGameEnd() {
    // Without a recorded start, the subtraction would measure from a default DateTime. The cast
    // below drops fractions: 59.9 seconds give 59.
    if (!playStarted_) return 0;
    return (int64_t)(DateTime::Now() - TimePlayInGameStart).TotalSeconds();
}

void GameStatisticsManager::Awake() {
    GameStateManager::OnStateChanged += {this, &GameStatisticsManager::OnStateChanged};
}
void GameStatisticsManager::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &GameStatisticsManager::OnStateChanged};
}

void GameStatisticsManager::OnStateChanged(GameState current, GameState, const std::any&) {
    UserData* user = DataManager::UserData();
    std::shared_ptr<SceneData> scene = DataManager::CurrentScene();
    if (user) {
        switch (current) {
            case GameState::Play:
                if (scene) scene->count = Mathf::SaturatingAdd(scene->count, 1);
                user->SetTotalPlay(Mathf::SaturatingAdd<int64_t>(user->TotalPlay(), 1));
                TimePlayInGameStart = DateTime::Now();
                playStarted_ = true;
                break;
            case GameState::WaitGameOver:
                // An outcome of the other kind ends the running streak first: a win streak of 3
                // becomes 0, then the lose streak becomes 1. With no win streak, a lose streak of
                // 2 simply grows to 3.
                if (user->WinStreak() >= 1) {
                    user->SetLoseStreak(0);
                    user->SetWinStreak(0);
                }
                user->SetLoseStreak(Mathf::SaturatingAdd(user->LoseStreak(), 1));
                DebugMode::UpdateWinLose();
                break;
            case GameState::WaitComplete:
                // The mirror case: after two losses, a win leaves a lose streak of 0 and a win
                // streak of 1.
                if (user->LoseStreak() >= 1) {
                    user->SetLoseStreak(0);
                    user->SetWinStreak(0);
                }
                user->SetWinStreak(Mathf::SaturatingAdd(user->WinStreak(), 1));
                cashEarn = Mathf::SaturatingAdd(cashEarn, 500);
                user->level = Mathf::SaturatingAdd(user->level, 1);
                DebugMode::UpdateWinLose();
                break;
            case GameState::Complete:
                // Wins are counted here, while streak, level and coins were already updated at
                // WaitComplete. The fallthrough adds the play time as for GameOver.
                if (scene) scene->complete = Mathf::SaturatingAdd(scene->complete, 1);
                user->SetTotalWin(Mathf::SaturatingAdd(user->TotalWin(), 1));
                [[fallthrough]];
            case GameState::GameOver:
                // Only a round whose start was seen adds play time.
                if (playStarted_) user->SetTotalTimePlay(Mathf::SaturatingAdd(user->TotalTimePlay(), TimePlayInGameEnd()));
                break;
            case GameState::Idle: DebugMode::UpdateWinLose(); break;
            default: break;
        }
    }
    // The events need a mini-game but no user record; without a record the counters above are
    // skipped and the events still go out.
    if (!scene) return;
    auto character = DataManager::CurrentCharacter();
    std::any characterId = character ? std::any(character->id) : std::any();
    std::string name = GameStateName(current);
    FirebaseHelper::LogEvent(name, {{"game_id", scene->id},
                                    {"total_play", scene->count},
                                    {"total_complete", scene->complete},
                                    {"character_id", characterId}});
    // The same event again with the mini-game in its name: Play in a scene with id "A" sends
    // "Play" and "Play_A".
    FirebaseHelper::LogEvent(name + "_" + scene->id, {{"total_play", scene->count},
                                                      {"total_complete", scene->complete},
                                                      {"character_id", characterId}});
}

void GameStatisticsManager::ResetStaticsForTests() {
    cashEarn = gemEarn = 0;
    // Back to -1 rather than 0, so that the next score of 0 is again a change.
    score = perfect = -1;
    playStarted_ = false;
    TimePlayInGameStart = DateTime();
}
