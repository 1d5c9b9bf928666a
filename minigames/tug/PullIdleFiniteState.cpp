/*
 * Starts the holding pose on entry and stays in it until another state is requested, having no
 * timer of its own.
 */
#include "minigames/tug/PullIdleFiniteState.h"

#include "gameplay/actors/Character.h"

void PullIdleFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    character_->ResetTriggerAnimation({AnimationHashConstant::PullIdleHash});
    character_->TriggerAnimation(AnimationHashConstant::PullIdleHash);
}

void PullIdleFiniteState::Exit() { CharacterFinitState::Exit(); }
