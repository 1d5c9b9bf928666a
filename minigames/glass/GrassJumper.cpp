/*
 * Holds the jump cycle that a subclass drives. The subclass enters the wind-up, calls TakeOff and
 * reports the landing clip's end through Landed; in between, the ascent and descent pass on to the
 * next state by their own OnDone.
 */
#include "minigames/glass/GrassJumper.h"

#include "foundation/EventDispatcher.h"
#include "minigames/glass/GlassManager.h"

using namespace engine;

void GrassJumper::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    // Raised only around the base call, so code run inside it can tell a revive from a new round.
    // The type test lets a payload of another type count as a plain Ready instead of throwing.
    reviving_ = current == GameState::Ready && data.has_value() && data.type() == typeid(bool) &&
                std::any_cast<bool>(data);
    BaseGamer::OnGameStateChanged(current, last, data);
    reviving_ = false;
}

bool GrassJumper::InTargetWalk() const { return dynamic_cast<MotionTargetFiniteState*>(CurrentState()) != nullptr; }

void GrassJumper::BuildJumpStates(float fallTime) {
    motionToIdleState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 0.5f);
    jumpPrepareState = std::make_unique<JumpPrepareFiniteState>(this, fsm.get());
    jumpState = std::make_unique<JumpFiniteState>(this, fsm.get());
    jumpDownState = std::make_unique<JumpDownFiniteState>(this, fsm.get());
    jumpLandingState = std::make_unique<JumpLandingFiniteState>(this, fsm.get());
    jumpState->OnDone = [this] { fsm->ChangeState(jumpDownState.get()); };
    jumpDownState->OnDone = [this] { fsm->ChangeState(jumpLandingState.get()); };
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), fallTime);
}

void GrassJumper::TakeOff() {
    // With the defaults this adds 5 m/s up and 2 * 0.6 = 1.2 m/s forward. As a velocity change it
    // does not depend on the body's mass, which PlayerGrass alters while moving.
    if (rigid)
        rigid->AddForce(Vector3::up() * jumpForce + transform->forward() * (speed * speedDeltaAtJump),
                        ForceMode::VelocityChange);
}

// Counted once: the landing state is left here, and an end reported in any other state counts nothing.
void GrassJumper::Landed() {
    // Raised first, because both the walk's goal and the event use the new count.
    jumpIndex += 1;
    fsm->ChangeState(motionToIdleState.get(), GlassManager::LandingPoint(jumpIndex));
    EventDispatcherExtension::PostEvent(EventID::OnJumpDone, jumpIndex);
}

void GrassJumper::FallIfBelow() {
    // Without the state test each frame below the bridge would enter the fall anew.
    if (transform->position().y < -0.5f && fallState && CurrentState() != fallState.get())
        fsm->ChangeState(fallState.get());
}

bool GrassJumper::FromOwnModel(const MessageAnimator& msg) const {
    // The first test keeps a message without a source from matching a gamer without a model.
    return characterGo && msg.source.get() == characterGo.get();
}

// One message, rewritten: the clock's end reports every frame, and each attack replaces the pending death anyway.
void GrassJumper::AttackSelf(float delayToDeath, bool forceDeath) {
    if (!selfAttack_) selfAttack_ = std::make_shared<MessageAttack>();
    std::shared_ptr<MessageAttack> msg = selfAttack_;
    msg->victim = gameObject;
    msg->delayToDeath = delayToDeath;
    msg->forceDeath = forceDeath;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
}
