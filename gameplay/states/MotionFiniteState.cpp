/*
 * Turns the stick reading into the animator's speed, taken afresh from InputManager each frame, so
 * neither state caches input. The unarmed state also fires the idle trigger on entry and clears it
 * on exit, while the armed one overrides only the update.
 */
#include "gameplay/states/MotionFiniteState.h"

#include "engine/math/Mathf.h"
#include "gameplay/actors/Character.h"
#include "gameplay/input/InputManager.h"

using namespace engine;

Vector3 MotionFiniteState::inDirector() const { return InputManager::Director(); }
float MotionFiniteState::inSpeed() const { return InputManager::Speed(); }

void MotionFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    character_->ResetTriggerAnimation({AnimationHashConstant::IdleHash});
    character_->TriggerAnimation(AnimationHashConstant::IdleHash);
    SetSpeedAtOnce(0);
}

// The absolute value drops the sign, so a reading of -0.6 feeds 0.6.
void MotionFiniteState::DoUpdate() { SetSpeedDamped(Mathf::Abs(inSpeed())); }

void MotionFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->ResetTriggerAnimation({AnimationHashConstant::IdleHash});
}

Vector3 MotionWeaponFiniteState::inDirector() const { return InputManager::Director(); }
float MotionWeaponFiniteState::inSpeed() const { return InputManager::Speed(); }

void MotionWeaponFiniteState::DoUpdate() { SetSpeedDamped(Mathf::Abs(inSpeed())); }
