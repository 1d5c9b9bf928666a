#pragma once
// Keeps the play counters of the user record and of the current mini-game, the round's coin tally, and sends
// two analytics events per state change that name the state and the mini-game.
#include <any>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/platform/DateTime.h"

class GameStatisticsManager : public engine::Behaviour {
public:
    static inline int cashEarn = 0;  // coins of the current round, not yet banked
    static inline int gemEarn = 0;

    static int Score() { return score; }
    static void SetScore(int v);
    static int Perfect() { return perfect; }
    static void SetPerfect(int v);
    static inline engine::Event<int> OnScoreChanged;
    static inline engine::Event<int> OnPerfectChanged;

    static inline engine::DateTime TimePlayInGameStart;
    // Whole seconds since the last entry into Play (0 when Play was never entered).
    static int64_t TimePlayInGameEnd();

    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnStateChanged(GameState current, GameState last, const std::any& data);
    static inline int score = -1;
    static inline int perfect = -1;
    static inline bool playStarted_ = false;
};
