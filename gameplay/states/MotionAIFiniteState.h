#pragma once
// MotionAIFiniteState: a timed straight run of a bot along world forward at speed x a random 0.5..1 factor,
// vertical velocity held at 0. Ends with the timer.
#include "gameplay/states/CharacterFinitState.h"

class MotionAIFiniteState : public TimerFiniteState {
public:
    float speed;
    float speedDelta = 1.0f;  // drawn at each entry

    MotionAIFiniteState(Character* character, FiniteStateMachine* fsm, float time, float speed)
        : TimerFiniteState(character, fsm, time), speed(speed) {}

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};
