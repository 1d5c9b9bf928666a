#pragma once
// MotionTargetFiniteState: a walk to a point (a boxed Vector3 on entry) by body velocity, keeping gravity. Calls
// OnDone once within 0.2 of the point. Entered without a point it counts as arrived and never calls OnDone.
#include "gameplay/states/CharacterFinitState.h"

class MotionTargetFiniteState : public CharacterFinitState {
public:
    engine::Vector3 point;
    float speed;
    float speedDelta;
    engine::Vector3 forward;
    engine::Vector3 offset;
    bool isReached = false;

    MotionTargetFiniteState(Character* character, FiniteStateMachine* fsm, float speed, float speedDelta)
        : CharacterFinitState(character, fsm), speed(speed), speedDelta(speedDelta) {}

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};
