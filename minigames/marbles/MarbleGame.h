#pragma once
// MarbleGame: the referee of the marbles round. It turns the finger into aim and power for the launcher
// (PlayerMarble), throws on release, decides the win (a thrown marble at rest in the hole, reported by the scene
// through TakeHold) and the loss (every marble of the round thrown and at rest elsewhere for delayCheck seconds),
// has the guards shoot the watching crowd after half the clock, and executes the crowd at a loss.
//
//  Round     Init: the launcher reset; Ready readyDelay s later (real time) with the first marble in hand; Play
//            playDelay s after that. A revive: Ready(true), rebornMarbles more, Play playDelay s later; the
//            marbles of the first try stay on the board and count towards the loss.
//  Input     the first finger only, only in Ready and Play while the round is undecided: down starts a drag
//            (and shows the preview line), every update aims along the drag with the power of the finger's
//            last-frame travel / maxDrag, up throws when that power is above 0.1 (and hides the line).
//  Losses    both decide the round at once and set isGameOver, so nothing wins or executes after them:
//            the board (every marble at rest) offers a continue unless more than 80 % of the clock has passed;
//            the time-out offers none, since the clock stays out and a revived round could only lose again.
//            The execution then walks the crowd (a guard per living gamer, 0.25..1 s apart in game time) and
//            requests GameOver once the last shot has landed.
//  Shots     each victim falls and is counted once, however many shots were asked for it.
//  Keys      development keys, in debug mode only: R revives, P toggles the preview.
#include <any>
#include <functional>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

class PlayerBase;
class PlayerMarble;
class SoliderController;
namespace engine {
struct Finger;
}

class MarbleGame : public engine::Behaviour {
public:
    // ---- editor-set ----
    int totalPlayer = 16;                                  // players left: the crowd, lowered at every shot
    engine::Ref<PlayerMarble> player;                      // the launcher
    std::vector<engine::Ref<PlayerBase>> gamers;           // the watching crowd
    std::vector<engine::Ref<SoliderController>> soliders;  // the guards (at least one)
    float maxDrag = 500.0f;                                // screen pixels of travel in one frame for full power
    int rebornMarbles = 3;                                 // marbles a revive gives
    bool isPrediction = false;                             // the trajectory preview is wanted
    float delayCheck = 0.5f;                               // seconds a still board waits before it counts as lost
    float readyDelay = 1.5f;                               // real seconds from Init to Ready
    float playDelay = 2.5f;                                // real seconds from Ready to Play
    float completeDelay = 2.5f;                            // real seconds from WaitComplete to Complete

    // ---- run-time ----
    engine::Vector2 startPos;  // where the current drag began (screen pixels)
    bool isTouch = false;      // a drag is in progress
    int currentReborn = 0;     // marbles the revive of this round gave (0 or rebornMarbles)
    bool isCompleted = false;  // won
    bool isGameOver = false;   // lost
    engine::Vector2 shootDir;  // from startPos to the finger
    float shootPower = 0;      // 0..1

    void InitGame();
    void GameReady();
    void Reborn();
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    // canReborn: the data of WaitGameOver and GameOver, true when no continue is offered.
    engine::Routine KillAll(bool canReborn);
    // The win test for a marble inside the hole (the scene calls it every step while one lies there).
    void TakeHold(engine::GameObject* marble);
    void SetPrediction(bool b);
    // The execution of a lost round is walking the crowd or waiting for its last shot.
    bool IsExecuting() const { return executing_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnFingerDown(engine::Finger* finger);
    void OnFingerUpdate(engine::Finger* finger);
    void OnFingerUp(engine::Finger* finger);
    bool InputOpen() const;
    void EndDrag();
    void CheckBoard();
    // A random guard shoots `victim`; at the shot it falls and the count drops, unless it was dead already.
    void Execute(PlayerBase* victim);
    bool IsTargeted(const PlayerBase* victim) const;
    void ShowCount() const;

    int finger_ = -1;  // the finger of the drag
    bool executing_ = false;
    std::vector<engine::Ref<PlayerBase>> targeted_;
};
