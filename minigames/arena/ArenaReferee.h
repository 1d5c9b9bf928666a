#pragma once
// ArenaReferee: counts the players left, ends the round (the user dead or out of time: a loss; the user in the safe
// zone or the last one standing: a win) and has the guard shoot whoever enters the rule zone.
#include <any>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"

class PlayerArena;
class SoliderController;

class ArenaReferee : public engine::Behaviour {
public:
    engine::Ref<PlayerArena> player;
    engine::Ref<SoliderController> guard;
    float gameOverDelay = 3.0f;  // seconds of real time from the loss to GameOver

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDeathHandle(const std::any& obj);
    void OnRuleZoneHandle(const std::any& obj);
    void OnClock(int countDown, int totalTime, float process);
    void Lose();
};
