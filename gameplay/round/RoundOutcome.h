#pragma once
// RoundOutcome: the one outcome of a round, shared by every referee and gamer. The first WaitComplete or
// WaitGameOver of a round decides it, and nothing after overturns it: a pull that ends after the clock, a death
// pending at a win, a second referee's call. A revive (Ready after RebornContinue) opens the round again.
//
//   if (RoundOutcome::Decided()) return;            // handlers that would end the round act only while it is open
//   RoundOutcome::Lose(forced, noContinue, 3, this);   // WaitGameOver now, GameOver 3 s of real time later
#include <any>

#include "core/GameState.h"

namespace engine {
class Object;
}

struct RoundOutcome {
    static bool Decided();
    static bool Won();   // decided by a WaitComplete
    static bool Lost();  // decided by a WaitGameOver

    // Ends an undecided round with a win: WaitComplete now and, with completeDelay >= 0, Complete that many
    // seconds of real time later (the core's own 2 s call comes otherwise). True when this call decided the round.
    static bool Win(float completeDelay = -1, engine::Object* owner = nullptr);
    // Ends an undecided round with a loss: WaitGameOver(forced) now (null or a bool: true when the death was
    // forced) and GameOver(noContinue) `gameOverDelay` seconds of real time later; with a negative delay no
    // GameOver is scheduled (the caller requests it, after an execution of its own). `owner` owns the delayed
    // calls (they go with it). True when this call decided the round.
    static bool Lose(std::any forced, bool noContinue, float gameOverDelay, engine::Object* owner = nullptr);
};
