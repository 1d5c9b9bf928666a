/*
 * Puts a winning gamer into its cheering pose; everything is started on entry, and there is no
 * per-frame work here.
 */
#include "gameplay/states/VictoryFiniteState.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/actors/Character.h"

using namespace engine;

void VictoryFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    character_->ResetTriggerAnimation({AnimationHashConstant::VictoryParam});
    character_->TriggerAnimation(AnimationHashConstant::VictoryParam);
    character_->SetAnimationFloat(AnimationHashConstant::VictoryTypeParam, Random::Range(0, 7));
    SetBodyVelocity(Vector3::zero());
    SetSpeedAtOnce(0);
    // A yaw of 180 degrees turns +z into -z. The tween carries the turn on over the following
    // frames, after Enter has returned.
    DORotate(character_->transform, Vector3(0, 180, 0), 1.0f);
}

void VictoryFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->ResetTriggerAnimation({AnimationHashConstant::VictoryParam});
}
