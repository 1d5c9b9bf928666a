#pragma once
// PullFinitState: one heave on the rope ("Pull"), a timer of `totalTime` seconds (a boxed float entry replaces
// it) whose OnDone comes once at its end. Entering it again restarts the heave.
#include "gameplay/states/CharacterFinitState.h"

class PullFinitState : public TimerFiniteState {
public:
    PullFinitState(Character* character, FiniteStateMachine* fsm, float time) : TimerFiniteState(character, fsm, time) {}
    void Enter(const std::any& data) override;
    void Exit() override;
};
