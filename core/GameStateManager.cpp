/*
 * Keeps the current and previous game state in one registered manager and tells subscribers about
 * each real change. A request function hands its payload to SetState, which stores it and calls
 * Change; Change moves the two state fields, settles the round's outcome and raises OnStateChanged
 * before the request returns. Without a manager whose Awake has run, no state changes. The two
 * listener components turn these raises into their own callback lists.
 */
#include "core/GameStateManager.h"

#include "engine/tween/Tween.h"

using namespace engine;

// With no default case, a compiler can warn about an enumerator that has no name here.
// GameStatisticsManager builds its event names from these strings.
const char* GameStateName(GameState s) {
    switch (s) {
        case GameState::None: return "None";
        case GameState::LoadMain: return "LoadMain";
        case GameState::Idle: return "Idle";
        case GameState::LoadGame: return "LoadGame";
        case GameState::Init: return "Init";
        case GameState::Ready: return "Ready";
        case GameState::Play: return "Play";
        case GameState::Pause: return "Pause";
        case GameState::RebornContinue: return "RebornContinue";
        case GameState::RebornCheckPoint: return "RebornCheckPoint";
        case GameState::WaitGameOver: return "WaitGameOver";
        case GameState::GameOver: return "GameOver";
        case GameState::WaitComplete: return "WaitComplete";
        case GameState::Complete: return "Complete";
        case GameState::Restart: return "Restart";
        case GameState::Next: return "Next";
        case GameState::InShop: return "InShop";
        case GameState::UpgradeRoom: return "UpgradeRoom";
    }
    return "Unknown";
}

GameStateManager* GameStateManager::instance() { return instance_.get(); }
GameState GameStateManager::CurrentState() { return instance_ ? instance_->current : GameState::None; }
GameState GameStateManager::LastState() { return instance_ ? instance_->lastState : GameState::None; }

void GameStateManager::Awake() {
    instance_ = this;
    // The field is static, so it would otherwise carry an earlier manager's outcome into this one.
    roundDecision_ = GameState::None;
}
void GameStateManager::OnDestroy() {
    // A manager that woke later may hold the slot by now; destroying the older one must not
    // unregister it.
    if (instance_.get() == this) instance_.reset();
}

void GameStateManager::SetState(GameState state, std::any data) {
    stateChangedData = std::move(data);
    Change(state);
}

void GameStateManager::Change(GameState state) {
    GameStateManager* m = instance_.get();
    if (!m || m->current == state) return;
    // Both fields move before the raise, so a subscriber that asks during it already sees the new
    // pair: after Play to Pause, CurrentState() is Pause and LastState() is Play.
    m->lastState = m->current;
    m->current = state;
    switch (state) {
        case GameState::WaitComplete:
        case GameState::WaitGameOver:
            // The first outcome wins: WaitComplete followed by WaitGameOver in the same round
            // leaves WaitComplete.
            if (roundDecision_ == GameState::None) roundDecision_ = state;
            break;
        // Play, Pause and the two Reborn states are not in this group, so a pause keeps a decided
        // outcome and a revive clears it only on reaching Ready.
        case GameState::Ready:
        case GameState::Init:
        case GameState::LoadGame:
        case GameState::Idle:
        case GameState::Restart:
        case GameState::Next:
            roundDecision_ = GameState::None;
            break;
        default:
            break;
    }
    // The payload is copied so a nested request cannot change what this raise hands out.
    std::any data = stateChangedData;
    OnStateChanged.Invoke(m->current, m->lastState, data);
}

void GameStateManager::None(std::any d) { SetState(GameState::None, std::move(d)); }
void GameStateManager::LoadMain(std::any d) { SetState(GameState::LoadMain, std::move(d)); }
void GameStateManager::LoadGame(std::any d) { SetState(GameState::LoadGame, std::move(d)); }
void GameStateManager::Init(std::any d) {
    isReborn = false;
    SetState(GameState::Init, std::move(d));
}
void GameStateManager::Ready(std::any d) {
    // The cast comes before anything is stored: a payload of another type, even the int 1, throws
    // and leaves state, payload and flag as they were.
    bool reborn = d.has_value() ? std::any_cast<bool>(d) : false;  // not a bool: a programming error
    isReborn = reborn;
    SetState(GameState::Ready, std::move(d));
}
void GameStateManager::Play(std::any d) { SetState(GameState::Play, std::move(d)); }
void GameStateManager::Idle(std::any d, bool force) {
    // Makes a repeated Idle count as a change: a plain request made in Idle is refused, while this
    // one raises Idle to None and then None to Idle.
    if (force) Change(GameState::None);  // raised with the previous request's data
    SetState(GameState::Idle, std::move(d));
}
void GameStateManager::Pause(std::any d) { SetState(GameState::Pause, std::move(d)); }
void GameStateManager::Restart(std::any d) { SetState(GameState::Restart, std::move(d)); }
void GameStateManager::RebornCheckPoint(std::any d) { SetState(GameState::RebornCheckPoint, std::move(d)); }
void GameStateManager::RebornContinue(std::any d) { SetState(GameState::RebornContinue, std::move(d)); }
void GameStateManager::GameOver(std::any d) { SetState(GameState::GameOver, std::move(d)); }
void GameStateManager::Complete(std::any d) { SetState(GameState::Complete, std::move(d)); }
void GameStateManager::WaitGameOver(std::any d) { SetState(GameState::WaitGameOver, std::move(d)); }
void GameStateManager::WaitComplete(std::any d) { SetState(GameState::WaitComplete, std::move(d)); }
void GameStateManager::Next(std::any d) { SetState(GameState::Next, std::move(d)); }
void GameStateManager::GotoUpgradeRoom(std::any d) { SetState(GameState::UpgradeRoom, std::move(d)); }

// ---- listeners ----

void GameStateListener::Awake() { GameStateManager::OnStateChanged += {this, &GameStateListener::OnGameStateChanged}; }
void GameStateListener::OnDestroy() {
    // The event is static and outlives this component, so the same object and method pair must
    // come off it here.
    GameStateManager::OnStateChanged -= {this, &GameStateListener::OnGameStateChanged};
}

void GameStateListener::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == currentState) return;
    // Recorded even for states outside the list, so that a return counts as new: with only Play
    // listed, Play, Pause, Play runs the callbacks twice.
    currentState = current;
    if (std::find(gameStates.begin(), gameStates.end(), current) == gameStates.end()) return;
    if (delayToAction != 0.0f) {
        // Real time, never cancelled: it fires even when the state has moved on.
        Tweens::DelayedCall(delayToAction, [this] { onStageChanged.Invoke(); }, true).SetTarget(this);
    } else {
        // Without a delay the callbacks run inside the raise, before the state request returns.
        onStageChanged.Invoke();
    }
}

void GameStateMultiListener::Awake() {
    GameStateManager::OnStateChanged += {this, &GameStateMultiListener::OnGameStateChanged};
}
void GameStateMultiListener::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &GameStateMultiListener::OnGameStateChanged};
}

void GameStateMultiListener::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == currentState) return;
    // States without a list here, such as Pause, are still remembered; otherwise Play after Pause
    // would look like a repeat and be dropped.
    currentState = current;
    switch (current) {
        case GameState::Idle: Idle.Invoke(); break;
        case GameState::Init: Init.Invoke(); break;
        case GameState::Ready: Ready.Invoke(); break;
        case GameState::Play: Play.Invoke(); break;
        case GameState::WaitGameOver: WaitGameOver.Invoke(); break;
        case GameState::GameOver: GameOver.Invoke(); break;
        case GameState::WaitComplete: WaitComplete.Invoke(); break;
        case GameState::Complete: Complete.Invoke(); break;
        default: break;
    }
}
