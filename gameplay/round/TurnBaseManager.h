#pragma once
// TurnBaseManager: gives the turn to the numbered teams 0 .. TotalPlayer one after the other, each for
// `turnInterval` seconds, with a `turnDelay` pause between turns; skips the numbers of dead gamers and stops once
// the round clock has run out. Bus posts (boxed values): OnTurnStart(int team), OnTurnProcess(float remaining
// fraction, every frame of a turn), OnTurnEnd(int team). Any OnTurnFinish post ends the current turn early.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"

class TurnBaseManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    float turnInterval = 10.0f;  // seconds of a turn
    float turnDelay = 3.0f;      // seconds between two turns

    // ---- state ----
    std::vector<int> deads;  // team numbers of the gamers that died this round
    float elapsed = 0.0f;    // seconds into the current turn
    int currentTeam = 0;
    bool inDelay = false;    // a pause runs (or no team is left)
    int totalTeam = 0;       // turn slots: TotalPlayer + 1 at round start
    bool isTimeOut = false;  // the round clock has run out

    // Ends the current turn: OnTurnProcess 0, OnTurnEnd, then the pause and the next living team.
    void FinishTurn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnDeathHandle(const std::any& obj);
    void OnTurnFinishHandle(const std::any& obj) { FinishTurn(); }
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    engine::Routine DoTurnEnd();
};
