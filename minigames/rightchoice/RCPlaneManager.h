#pragma once
// RCPlaneManager: the referee of right choice, over a field of nine tiles (RCPlaneController).
//
//  Schedule  drawn at Init in waves of three phases (ready timeReady, green, red) until they cover 300 s; the
//            first green is 1.75 x and the first red 1.5 x a draw from its range. The phases are plain timers on
//            the referee's own machine, stepped in every game state; Play (not a resume) starts them.
//  Waves     a safe set of startTotalPlanes tiles, one fewer after each red phase down to one (4, 3, 2, 1, 1...),
//            drawn afresh when a red phase ends; between waves every tile looks normal and is harmless.
//  Green     the tiles light up one per 0.1 s (safe: correct look and marker, the rest: wrong look), then
//            OnChoiceResult tells the bots to choose.
//  Red       the wrong tiles are armed one per 0.1 s: their deadly areas kill whoever stands on them.
//  Deaths    a random guard fires at every body (an execution for the eye; the death has happened already).
// The waves stop for good when the round is decided (WaitGameOver or WaitComplete); a revive does not restart
// them. The referee never ends the round itself: the round clock and the user's gamer do.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "gameplay/actors/Character.h"
#include "minigames/rightchoice/RCPlaneController.h"

class SoliderController;

class RCPlaneManager : public Character {
public:
    static inline engine::Ref<RCPlaneManager> instance;
    // The tiles safe in the current wave, in field order (empty without a referee).
    static const std::vector<engine::Ref<RCPlaneController>>& ValidPlanes();
    // Every tile of the field (empty without a referee).
    static const std::vector<engine::Ref<RCPlaneController>>& AllPlanes();

    // ---- editor-set ----
    std::vector<engine::Ref<SoliderController>> soliders;      // the guards (at least one expected)
    std::vector<engine::Ref<RCPlaneController>> planes;        // the tiles, indexed 0 to 8
    int startTotalPlanes = 4;                                  // safe tiles of the first wave
    float timeReady = 2.0f;                                    // seconds of the pause before each green phase
    float timeRedLightMin = 1.5f, timeRedLightMax = 3.0f;      // base length range of a red phase, seconds
    float timeGreenLightMin = 1.5f, timeGreenLightMax = 3.0f;  // base length range of a green phase, seconds
    float revealStep = 0.1f;                                   // seconds between two tiles' reveal or arming

    // ---- run-time ----
    std::vector<int> allPlaneIndexes;                         // 0 to 8
    std::vector<int> validPlaneIndexes;                       // the current safe set
    std::vector<engine::Ref<RCPlaneController>> validPlanes;  // its tiles, in `planes` order
    std::vector<engine::Ref<RCPlaneController>> wrongPlanes;  // the tiles revealed as wrong in this wave
    int totalPlanes = 4;                                      // size of the next safe set
    std::vector<float> scheduleTimes;                         // three per wave: ready, green, red
    std::vector<std::unique_ptr<FiniteState>> schedules;

    // Builds the schedule; throws std::runtime_error("RCPlane schedule is empty!") when nothing was drawn.
    void Init() override;
    // Draws the next safe set and shows every tile normal and harmless.
    void InitValidPlanes();
    // The reveal (at a green phase's start) and the arming (at a red phase's start).
    engine::Routine CaculateValidPlanes();
    engine::Routine ActiveValidPlanes();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnDeathHandle(const std::any& obj);
    void HandOver(FiniteState* curr, FiniteState* next);
    bool IsValid(const RCPlaneController* plane) const;
    engine::WaitUntil StepAfter(float start, int steps) const;  // until `steps` reveal steps after `start`
};
