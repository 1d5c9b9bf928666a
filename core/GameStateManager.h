#pragma once
// GameStateManager: holds the global GameState and raises OnStateChanged synchronously on every real change.
// Any component may request any state; a request for the state already held does nothing (its data is still
// stored). A subscriber that requests another state runs that change to its end before the remaining
// subscribers of the first change are called.
//
// GameStateListener / GameStateMultiListener: scene components that run scene-bound callback lists on states.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

class GameStateManager : public engine::Behaviour {
public:
    using StateDelegate = engine::Delegate<void(GameState current, GameState last, const std::any& data)>;

    // ---- queries ----
    static GameState CurrentState();  // None without a manager
    static GameState LastState();     // None without a manager
    static GameStateManager* instance();

    // ---- subscription: every change, in subscription order ----
    static inline engine::Event<GameState, GameState, const std::any&> OnStateChanged;
    // The data of the latest request, also of a refused one.
    static inline std::any stateChangedData;
    // Whether the latest Ready came with a true revive flag; cleared by Init. Nothing reads it.
    static inline bool isReborn = false;
    // The round's outcome: the first WaitComplete or WaitGameOver of a round (None while it is undecided). Ready
    // (a round's start or a revive) opens the round again, as do Init and the states outside a round.
    static GameState RoundDecision() { return roundDecision_; }

    // ---- requests ----
    static void None(std::any data = {});
    static void LoadMain(std::any data = {});
    static void LoadGame(std::any data = {});  // the SceneData* of the mini-game
    static void Init(std::any data = {});
    static void Ready(std::any data = {});     // null or a bool (true after a revive); other data: bad_any_cast
    static void Play(std::any data = {});      // null or a bool (false at round start, true on resume)
    static void Idle(std::any data = {}, bool force = false);
    static void Pause(std::any data = {});
    static void Restart(std::any data = {});
    static void RebornCheckPoint(std::any data = {});
    static void RebornContinue(std::any data = {});
    static void GameOver(std::any data = {});      // null or a bool: true when no revive may be offered
    static void Complete(std::any data = {});
    static void WaitGameOver(std::any data = {});  // null or a bool: true when the death was forced
    static void WaitComplete(std::any data = {});
    static void Next(std::any data = {});
    static void GotoUpgradeRoom(std::any data = {});

    GameState current = GameState::None;
    GameState lastState = GameState::None;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static void SetState(GameState state, std::any data);
    static void Change(GameState state);
    static inline engine::Ref<GameStateManager> instance_;
    static inline GameState roundDecision_ = GameState::None;
};

// Runs its callbacks when the state becomes one of `gameStates` (after `delayToAction` seconds of real time).
class GameStateListener : public engine::Behaviour {
public:
    std::vector<GameState> gameStates;
    float delayToAction = 0.0f;
    engine::EventList<> onStageChanged;
    GameState currentState = GameState::None;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};

// One callback list per state it serves.
class GameStateMultiListener : public engine::Behaviour {
public:
    engine::EventList<> Idle, Init, Ready, Play, WaitGameOver, GameOver, WaitComplete, Complete;
    GameState currentState = GameState::None;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
