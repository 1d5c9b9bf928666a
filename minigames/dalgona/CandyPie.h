#pragma once
// CandyPie: one candy shape, hidden until its tin is chosen. It watches the segments of its inner shape and its
// outer pieces: every outer piece out wins (WaitComplete 1 s later, Complete 2.5 s after that); a touch of the
// inner shape breaks the candy (the unfinished pieces and the inner shape drop, WaitGameOver 1 s later, the
// execution and GameOver are the crowd referee's). The help buff frees two unfinished pieces; a revive glides the
// inner shape and the unfinished pieces back and walks the round through Ready to Play in 1 s. Every delayed end
// acts only while the round is undecided, so a win and a loss are never both requested.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"

class CutDetector;
class OutDetector;

class CandyPie : public engine::Behaviour {
public:
    // ---- editor-set ----
    std::vector<engine::Ref<CutDetector>> inDetectList;   // the inner shape's segments ("InPiece")
    std::vector<engine::Ref<OutDetector>> outDetectList;  // the outer pieces that must all come off

    // ---- state ----
    int totalOutPiece = 0;  // outer pieces out so far; a revive keeps it
    bool isBroken = false;  // the inner shape was touched since the last revive

    // Binds the detectors and arms the inner shape at once.
    void InitDetect();
    // The revive of the candy.
    void Continue();
    void OnCutInPiece();
    void OnCompleOutPiece();
    void OnBuffActiveHandle(const std::any& obj);  // std::shared_ptr<MessageBuff>
    void OnBuffDeActiveHandle(const std::any&) {}
    // Every outer piece is out.
    bool IsCut() const { return totalOutPiece >= (int)outDetectList.size(); }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // Frees one unfinished outer piece taken in a fresh random order; false when none is left.
    bool FreeRandomPiece();
};
