/*
 * Starts the rope pose with a trigger and lets a bool choose between heaving and holding, so
 * entering again with the other flag switches between them.
 */
#include "minigames/tug/PullAutoFiniteState.h"

#include "gameplay/actors/Character.h"

void PullAutoFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    const bool autoPull = data.has_value() ? std::any_cast<bool>(data) : true;
    character_->ResetTriggerAnimation({AnimationHashConstant::PullIdleHash});
    character_->TriggerAnimation(AnimationHashConstant::PullIdleHash);
    character_->SetAnimationBool(AnimationHashConstant::PullAutoHash, autoPull);
}

void PullAutoFiniteState::Exit() {
    CharacterFinitState::Exit();
    // Clearing both keeps an unused trigger or the heaving flag from acting on the next state.
    character_->ResetTriggerAnimation({AnimationHashConstant::PullIdleHash});
    character_->SetAnimationBool(AnimationHashConstant::PullAutoHash, false);
}
