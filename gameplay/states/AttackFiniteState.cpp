/*
 * Triggers the attack animation on entry, then either holds the animator's speed at 0 or feeds it
 * the input speed every frame.
 */
#include "gameplay/states/AttackFiniteState.h"

#include "engine/math/Mathf.h"
#include "gameplay/actors/Character.h"
#include "gameplay/input/InputManager.h"

using namespace engine;

float AttackFiniteState::inSpeed() const { return InputManager::Speed(); }

void AttackFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    character_->TriggerAnimation(AnimationHashConstant::AttackHash);
    if (isStopAtAttack) SetSpeedAtOnce(0);
}

void AttackFiniteState::DoUpdate() {
    // The sign is dropped: an input of -0.8 animates like 0.8.
    if (!isStopAtAttack) SetSpeedDamped(Mathf::Abs(inSpeed()));
}

void AttackFiniteState::Exit() {
    CharacterFinitState::Exit();
    // An unconsumed trigger would stay set and could start an attack after this state.
    character_->ResetTriggerAnimation({AnimationHashConstant::AttackHash});
}
