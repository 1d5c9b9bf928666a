#pragma once
// FallFiniteState: a gamer that left the walkable ground. Fires "Fall" with "isFalling" set (until the next
// Ready) and calls OnDone once, in the first frame that starts with `totalTime` spent.
#include "gameplay/states/CharacterFinitState.h"

class FallFiniteState : public CharacterFinitState {
public:
    float totalTime = 2.0f;
    float elapsed = 0.0f;
    bool isDone = false;  // OnDone was called for this entry

    FallFiniteState(Character* character, FiniteStateMachine* fsm, float time)
        : CharacterFinitState(character, fsm), totalTime(time) {}

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};
