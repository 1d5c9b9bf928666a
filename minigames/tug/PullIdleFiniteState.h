#pragma once
// PullIdleFiniteState: a tug gamer holding the rope, leaning back ("PullIdle").
#include "gameplay/states/CharacterFinitState.h"

class PullIdleFiniteState : public CharacterFinitState {
public:
    PullIdleFiniteState(Character* character, FiniteStateMachine* fsm) : CharacterFinitState(character, fsm) {}
    void Enter(const std::any& data) override;
    void Exit() override;
};
