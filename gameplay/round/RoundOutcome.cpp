/*
 * Settles a round by moving the game to a waiting state at once and, if asked, to the final state
 * after a delay. Win and Lose share the guard Decided, which asks GameStateManager, so no state is
 * kept here.
 */
#include "gameplay/round/RoundOutcome.h"

#include "core/GameStateManager.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

using namespace engine;

bool RoundOutcome::Decided() { return GameStateManager::RoundDecision() != GameState::None; }
bool RoundOutcome::Won() { return GameStateManager::RoundDecision() == GameState::WaitComplete; }
bool RoundOutcome::Lost() { return GameStateManager::RoundDecision() == GameState::WaitGameOver; }

namespace {

void Later(float seconds, std::function<void()> fn, Object* owner) {
    Tween t = Tweens::DelayedCall(seconds, std::move(fn), true);
    if (owner) t.SetTarget(owner);
}

}  // namespace

bool RoundOutcome::Win(float completeDelay, Object* owner) {
    if (Decided() || !GameStateManager::instance()) return false;
    GameStateManager::WaitComplete();
    // A delay of 0 still goes through a delayed call; only a negative one schedules nothing.
    if (completeDelay >= 0)
        Later(
            completeDelay, [] { GameStateManager::Complete(); }, owner);
    return true;
}

bool RoundOutcome::Lose(std::any forced, bool noContinue, float gameOverDelay, Object* owner) {
    if (Decided() || !GameStateManager::instance()) return false;
    GameStateManager::WaitGameOver(std::move(forced));
    if (gameOverDelay < 0) return true;
    // `noContinue` is captured by value because the call runs after Lose has returned.
    Later(
        gameOverDelay, [noContinue] { GameStateManager::GameOver(noContinue); }, owner);
    return true;
}
