/*
 * Splits a jump into prepare, airborne, descent and landing states, and adds a trigger volume that
 * posts jump messages. The airborne and descent states call OnDone when a sphere test finds the
 * ground layer; moving on is left to the handler. The states share the animator's jump-down and
 * grounded flags, so what one leaves set affects the next.
 */
#include "gameplay/states/JumpFiniteState.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/Character.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

namespace {
bool GroundWithin(Character* c, float radius, int mask) {
    // The sphere is centred on the character's position, so `radius` reaches in all directions,
    // not just down.
    return Physics::CheckSphere(c->transform->position(), radius, mask);
}
}  // namespace

void JumpPrepareFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    SetSpeedAtOnce(0);
    // A jump cut off before its landing state exits can leave this flag true, so it is cleared
    // before the new trigger.
    character_->SetAnimationBool(AnimationHashConstant::JumpDownHash, false);
    character_->SetAnimationBool(AnimationHashConstant::IsGroundedHash, false);
    character_->ResetTriggerAnimation({AnimationHashConstant::JumpHash});
    character_->TriggerAnimation(AnimationHashConstant::JumpHash);
    KeepVerticalVelocityOnly();
}

JumpFiniteState::JumpFiniteState(Character* character, FiniteStateMachine* fsm)
    : CharacterFinitState(character, fsm), layerGround(LayerMask::GetMask({GameLayers::EnviName})) {}

void JumpFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    isJumpDown = false;
    // A boxed true starts the jump animation here; false or no data keeps the one already running.
    if (data.has_value() && std::any_cast<bool>(data)) {
        character_->SetAnimationBool(AnimationHashConstant::JumpDownHash, false);
        character_->SetAnimationBool(AnimationHashConstant::IsGroundedHash, false);
        character_->ResetTriggerAnimation({AnimationHashConstant::JumpForceHash});
        character_->TriggerAnimation(AnimationHashConstant::JumpForceHash);
    }
}

void JumpFiniteState::DoUpdate() {
    if (isJumpDown) return;
    // At take-off the ground is still within reach, so the test waits for a real descent. Without
    // a rigid body the velocity reads zero and OnDone is not called.
    if (!(BodyVelocity().y < -0.25f)) return;
    if (GroundWithin(character_, groundDistance, layerGround)) {
        isJumpDown = true;
        OnDone();
    }
}

void JumpFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->ResetTriggerAnimation({AnimationHashConstant::JumpHash, AnimationHashConstant::JumpForceHash});
}

JumpDownFiniteState::JumpDownFiniteState(Character* character, FiniteStateMachine* fsm)
    : CharacterFinitState(character, fsm), layerGround(LayerMask::GetMask({GameLayers::EnviName})) {}

void JumpDownFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    elapsed = 0;
    isGrounded = false;
    character_->SetAnimationBool(AnimationHashConstant::JumpDownHash, true);
}

void JumpDownFiniteState::DoUpdate() {
    // JumpFiniteState ends with the ground already near, so without the 0.25 s wait a descent
    // entered from it could finish in its first frame.
    if (!isGrounded && elapsed > 0.25f && GroundWithin(character_, groundDistance, layerGround)) {
        isGrounded = true;
        OnDone();
    }
    elapsed += Time::deltaTime;
}

void JumpDownFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->ResetTriggerAnimation({AnimationHashConstant::JumpHash});
}

void JumpLandingFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    // Stops sideways sliding at touchdown.
    KeepVerticalVelocityOnly();
    character_->SetAnimationBool(AnimationHashConstant::IsGroundedHash, true);
}

void JumpLandingFiniteState::Exit() {
    CharacterFinitState::Exit();
    character_->SetAnimationBool(AnimationHashConstant::IsGroundedHash, false);
    character_->SetAnimationBool(AnimationHashConstant::JumpDownHash, false);
}

void JumpPoint::Awake() { msg = std::make_shared<MessageJump>(jumpDirector); }

void JumpPoint::OnTriggerEnter(Collider* other) {
    // The single message from Awake is rewritten at each entry, so listeners should read `source`
    // during the post. It is the collider's own object, not that of an attached body.
    msg->source = other->gameObject;
    EventDispatcherExtension::PostEvent(EventID::OnJump, msg);
}
