#pragma once
// DalgonaManager: the set-up of the candy round. Ready comes 1 s after Init; in Ready the user taps one of the
// tins (CandyCase): every lid goes, a candy shape drawn at random is put into the chosen tin, the tin slides to
// the play spot in 1 s and Play begins. A user who has not chosen after `chooseTime` seconds of Ready gets a tin
// drawn for them, so a round never waits for ever.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"

class CandyCase;
class CandyPie;

class DalgonaManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::Transform> playPos;             // where the chosen tin slides to
    std::vector<engine::Ref<CandyPie>> candyList;       // the shapes, all hidden at start (not empty)
    std::vector<engine::Ref<CandyCase>> candyCaseList;  // the tins (not empty)
    float slideTime = 1.0f;                             // seconds of the slide
    float chooseTime = 0.0f;  // seconds of Ready before a tin is drawn for the user; 0: none is

    // ---- state ----
    engine::Ref<CandyPie> candy;  // the shape of this round, once a tin is chosen
    float readyElapsed = 0.0f;    // seconds of Ready without a choice

    void Init();
    void OnSelectChanged(engine::Transform* tin);
    // Seconds left to choose before a tin is drawn (0 without a limit or once chosen).
    float ChooseTimeLeft() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
};
