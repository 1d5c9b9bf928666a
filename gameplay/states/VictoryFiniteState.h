#pragma once
// VictoryFiniteState: the cheering of a gamer that won. Fires "Victory" with a random "VictoryType", stops the
// body and turns the gamer to face world -z over 1 s. It never ends by itself.
#include "gameplay/states/CharacterFinitState.h"

class VictoryFiniteState : public CharacterFinitState {
public:
    VictoryFiniteState(Character* character, FiniteStateMachine* fsm) : CharacterFinitState(character, fsm) {}
    void Enter(const std::any& data) override;
    void Exit() override;
};
