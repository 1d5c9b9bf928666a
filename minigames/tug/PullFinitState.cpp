/*
 * Ties the heave animation to the timer state, which measures its length and reports its end.
 */
#include "minigames/tug/PullFinitState.h"

#include "gameplay/actors/Character.h"

void PullFinitState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    character_->ResetTriggerAnimation({AnimationHashConstant::PullHash});
    character_->TriggerAnimation(AnimationHashConstant::PullHash);
}

void PullFinitState::Exit() {
    TimerFiniteState::Exit();
    // A trigger not yet used must not start a heave after the state has ended.
    character_->ResetTriggerAnimation({AnimationHashConstant::PullHash});
}
