/*
 * Gives character states their common base: bus posts on entry and exit, and helpers that reach
 * the animator and body through `character_`. The timed variant adds up frame time in DoUpdate and
 * calls OnDone when the total is spent. A derived state that overrides Enter or Exit has to call
 * the base version, or the posts and the timer reset are lost.
 */
#include "gameplay/states/CharacterFinitState.h"

#include <memory>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/Character.h"

using namespace engine;

CharacterFinitState::CharacterFinitState(Character* character, FiniteStateMachine* fsm)
    : FiniteState(character ? character->gameObject : nullptr, fsm), character_(character) {}

void CharacterFinitState::Enter(const std::any&) {
    // The cast matters: std::any matches exact types, so a listener asking for FiniteState* would
    // fail on a boxed CharacterFinitState*.
    EventDispatcherExtension::PostEvent(EventID::OnFSMStateEnter, (FiniteState*)this);
}

void CharacterFinitState::Exit() { EventDispatcherExtension::PostEvent(EventID::OnFSMStateExit, (FiniteState*)this); }

void CharacterFinitState::SetSpeedAtOnce(float value) {
    character_->SetAnimationFloat(AnimationHashConstant::SpeedHash, value, true);
}

void CharacterFinitState::SetSpeedDamped(float value) {
    character_->SetAnimationFloat(AnimationHashConstant::SpeedHash, value, false);
}

Vector3 CharacterFinitState::BodyVelocity() const {
    return character_->rigid ? character_->rigid->velocity() : Vector3::zero();
}

void CharacterFinitState::SetBodyVelocity(Vector3 v) {
    if (character_->rigid) character_->rigid->SetVelocity(v);
}

void CharacterFinitState::KeepVerticalVelocityOnly() {
    // Keeping y lets a fall or rise go on: (3, -2, 1) becomes (0, -2, 0).
    if (character_->rigid) character_->rigid->SetVelocity(Vector3(0, character_->rigid->velocity().y, 0));
}

Vector3 CharacterFinitState::HorizontalOffsetTo(Vector3 destination) const {
    Vector3 d = destination - character_->transform->position();
    d.y = 0;
    return d;
}

TimerFiniteState::TimerFiniteState(Character* character, FiniteStateMachine* fsm, float time)
    : CharacterFinitState(character, fsm), totalTime(time) {}

float TimerFiniteState::process() const { return Mathf::Clamp01(elapsedTime / (totalTime > 0 ? totalTime : 1.0f)); }

void TimerFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    elapsedTime = 0;
    isTimeOut = false;
    // The entry value must be a boxed float; an int or a double makes any_cast throw.
    if (data.has_value()) totalTime = std::any_cast<float>(data);
}

void TimerFiniteState::DoUpdate() {
    if (isTimeOut) return;
    // Tested before the post, so a total of 0 finishes in the first update without progress.
    if (totalTime <= elapsedTime) {
        // Set before OnDone, so if that enters this state again, the reset made by Enter stands.
        isTimeOut = true;
        OnDone();
        return;
    }
    // One message is reused for all posts; a listener that keeps the pointer sees its values
    // change.
    if (!updateMsg_) updateMsg_ = std::make_shared<MessageFSMUpdate>(this, 0.0f, 0.0f, 0.0f);
    updateMsg_->process = process();
    updateMsg_->elapsed = elapsedTime;
    updateMsg_->total = totalTime;
    EventDispatcherExtension::PostEvent(EventID::OnFSMStateUpdate, updateMsg_);
    elapsedTime += Time::deltaTime;
}
