#pragma once
// PullAutoFiniteState: the red team's own pulling. Entered with a boxed bool (none: true): true heaves again and
// again ("AutoPull" on), false holds the rope leaning back. Leaving it clears "AutoPull".
#include "gameplay/states/CharacterFinitState.h"

class PullAutoFiniteState : public CharacterFinitState {
public:
    PullAutoFiniteState(Character* character, FiniteStateMachine* fsm) : CharacterFinitState(character, fsm) {}
    // data: none or a bool (another type is a std::bad_any_cast).
    void Enter(const std::any& data) override;
    void Exit() override;
};
