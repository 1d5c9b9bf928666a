#pragma once
// CandyGame: the referee of the candy round's crowd. It keeps the players-left count (lowered by one at every
// execution, the user's included; raised again when a revive stands the user up), has its guard shoot a random
// bot now and then in the last 29 s of the clock, and at the time-out executes every bot still alive and then the
// user. Every loss ends in the user's execution (2.5 s of real time after WaitGameOver) and GameOver; a win makes
// the user's figure cheer towards the guard.
//
//  Time-out  the execution decides the round at its start (WaitGameOver true: nothing can be cut or won while it
//            runs), shoots the bots in list order 0.25..1 s apart (game time), and the user 2.5 s after the last;
//            its GameOver offers no continue, since the clock stays out.
//  Shots     all through the one guard, which queues them, so every victim is shot, in order, and counted once;
//            without a guard a victim falls at once and the round still ends.
#include <any>
#include <functional>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"

class PlayerBase;
class SoliderController;

class CandyGame : public engine::Behaviour {
public:
    // ---- editor-set ----
    int totalPlayer = 16;                         // the players-left count on the display
    engine::Ref<SoliderController> solider;       // the guard of every shot
    engine::Ref<PlayerBase> player;               // the user's figure
    std::vector<engine::Ref<PlayerBase>> gamers;  // the bots, from 0
    float userShotDelay = 2.5f;                   // seconds of real time from a loss to the user's execution

    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    engine::Routine KillAll();
    // The time-out's execution is running.
    bool IsKillingAll() const { return killingAll_; }
    // A shot is on its way to `victim` (aimed or queued).
    bool IsTargeted(const PlayerBase* victim) const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The guard shoots `victim`; at the shot the count falls by one, the victim dies and `then` runs.
    void Execute(PlayerBase* victim, std::function<void()> then = {});
    void ShootUserLater(bool noContinue);
    void ShowCount() const;

    bool killingAll_ = false;
    std::vector<engine::Ref<PlayerBase>> targeted_;
};
