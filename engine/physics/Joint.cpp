// Joints: the component side; constraints are built by the world once both bodies are in it.
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using namespace detail;

// Registers a joint component with the world of its object and takes it out again on disable or
// destruction. The world builds the Bullet constraint; state_ is set only while the joint is
// registered, so each method tests it first. Clones copy settings only and start unregistered.
Joint::~Joint() {
    if (state_ && state_->world) state_->world->RemoveJoint(this);
}

void Joint::EngineEnable() {
    if (state_) return;
    if (World* w = WorldFor(gameObject)) w->AddJoint(this);
}

void Joint::EngineDisable() {
    if (state_) state_->world->RemoveJoint(this);
}

void Joint::SetEnableCollision(bool value) {
    if (enableCollision_ == value) return;
    enableCollision_ = value;
    Rebuild();
}

// Replaces the constraint while keeping the registration. Bullet takes the flag for collisions
// between linked bodies when a constraint is added, so changing it later needs a new constraint.
void Joint::Rebuild() {
    if (!state_) return;
    World* w = state_->world;
    w->DropJoint(state_);
    w->BuildJoint(state_);
}

void Joint::RemapRefs(const CloneMap& map) { map.Remap(connectedBody); }

void Joint::CopySettings(const Joint& o) {
    connectedBody = o.connectedBody;
    anchor = o.anchor;
    axis = o.axis;
    enableCollision_ = o.enableCollision_;
    breakForce = o.breakForce;
    // broken_ is not copied, so the clone of a broken joint starts whole.
    enabledSelf_ = o.enabledSelf_;
}

Component* FixedJoint::EngineClone() const {
    auto* j = new FixedJoint();
    j->CopySettings(*this);
    return j;
}

Component* HingeJoint::EngineClone() const {
    auto* j = new HingeJoint();
    j->CopySettings(*this);
    j->useLimits = useLimits;
    j->limits = limits;
    return j;
}

float HingeJoint::angle() const {
    // A registered joint can still lack its constraint, so both are tested and the angle is then
    // 0.
    if (!state_ || !state_->constraint) return 0;
    return static_cast<btHingeConstraint*>(state_->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

Component* CharacterJoint::EngineClone() const {
    auto* j = new CharacterJoint();
    j->CopySettings(*this);
    j->swingAxis = swingAxis;
    j->lowTwistLimit = lowTwistLimit;
    j->highTwistLimit = highTwistLimit;
    j->swing1Limit = swing1Limit;
    j->swing2Limit = swing2Limit;
    return j;
}

}  // namespace engine
