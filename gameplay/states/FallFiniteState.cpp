/*
 * Holds a falling character for a set time, then reports through OnDone. Enter removes the
 * sideways velocity and starts the animation, DoUpdate counts the time, and Exit clears the
 * trigger but leaves the falling flag set.
 */
#include "gameplay/states/FallFiniteState.h"

#include "engine/core/Time.h"
#include "gameplay/actors/Character.h"

using namespace engine;

void FallFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    elapsed = 0;
    isDone = false;
    KeepVerticalVelocityOnly();
    character_->SetAnimationBool(AnimationHashConstant::IsFallingHash, true);
    character_->ResetTriggerAnimation({AnimationHashConstant::FallHash});
    character_->TriggerAnimation(AnimationHashConstant::FallHash);
}

void FallFiniteState::DoUpdate() {
    // Latched: the owners end the round from OnDone, which must happen once.
    if (!isDone && totalTime <= elapsed) {
        isDone = true;
        OnDone();
    }
    // Added after the test, so a total of 0 calls OnDone in the first update.
    elapsed += Time::deltaTime;
}

void FallFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->ResetTriggerAnimation({AnimationHashConstant::FallHash});
}
