/*
 * Walks a character to a point by setting its body velocity, without path finding. Enter takes the
 * point and starts the walk animation, DoUpdate steers until arrival, and Exit removes the
 * horizontal motion.
 */
#include "gameplay/states/MotionTargetFiniteState.h"

#include "gameplay/actors/Character.h"

using namespace engine;

void MotionTargetFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    if (data.has_value()) {
        point = std::any_cast<Vector3>(data);
        offset = HorizontalOffsetTo(point);
        forward = offset.normalized();
        SetSpeedAtOnce(speedDelta);
        isReached = false;
    } else {
        isReached = true;
    }
    character_->ResetTriggerAnimation({AnimationHashConstant::IdleHash});
    character_->TriggerAnimation(AnimationHashConstant::IdleHash);
}

void MotionTargetFiniteState::DoUpdate() {
    if (isReached) return;
    offset = HorizontalOffsetTo(point);
    // Heading is worked out anew each frame, so a body pushed off its line still turns toward the
    // point.
    forward = offset.normalized();
    if (offset.magnitude() < 0.2f) {
        // Set before OnDone, because a callback that re-enters this state with a new point clears
        // the flag again.
        isReached = true;
        OnDone();
        return;
    }
    SetBodyVelocity(forward * speed * speedDelta + Vector3::up() * BodyVelocity().y);
    character_->transform->SetForward(forward);
}

void MotionTargetFiniteState::Exit() {
    CharacterFinitState::Exit();
    SetSpeedAtOnce(0);
    KeepVerticalVelocityOnly();
    character_->ResetTriggerAnimation({AnimationHashConstant::IdleHash});
}
