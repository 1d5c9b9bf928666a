/*
 * Sends a bot straight ahead for a limited time at a pace drawn on entry, then halts it on exit.
 */
#include "gameplay/states/MotionAIFiniteState.h"

#include "engine/core/Random.h"
#include "gameplay/actors/Character.h"

using namespace engine;

void MotionAIFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    speedDelta = Random::Range(0.5f, 1.0f);
    SetSpeedAtOnce(speedDelta);
}

void MotionAIFiniteState::DoUpdate() {
    SetBodyVelocity(Vector3::forward() * speed * speedDelta);
    character_->transform->SetForward(Vector3::forward());
    // Ticked last, so that if the time-out leads to Exit, no velocity is written after Exit has
    // zeroed it.
    TimerFiniteState::DoUpdate();
}

void MotionAIFiniteState::Exit() {
    CharacterFinitState::Exit();
    SetSpeedAtOnce(0);
    SetBodyVelocity(Vector3::zero());
}
