// Rigidbody: the component side; the Bullet side lives in its world (PhysicsWorld.cpp).
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using namespace detail;

// Settings changed since the last step apply before a force or velocity does. A kinematic switch re-adds the
// body: applied in place, a body first added as kinematic would stay filed as static and never move.
static btRigidBody* Live(const Rigidbody* rb) {
    // Dereferences state_ without a test, so callers must first check that the body exists.
    BodyState* b = rb->state_;
    if (rb->isKinematic() != b->filterKinematic)
        b->world->Refile(b);
    else
        b->world->ApplySettings(b);
    // Fetched only after the refile or the settings update, so the caller works on the body as it
    // stands afterwards.
    return b->body.get();
}

Rigidbody::~Rigidbody() {
    // Removal also has to happen here, so the world does not keep a body whose component is gone.
    if (state_ && state_->world) state_->world->RemoveBody(this);
}

void Rigidbody::EngineEnable() {
    if (state_) return;
    // Without a world state_ stays null. The setters for velocity and forces then do nothing, and
    // pose calls go straight to the transform.
    if (World* w = WorldFor(gameObject)) w->AddBody(this);
}

void Rigidbody::EngineDisable() {
    if (state_) state_->world->RemoveBody(this);
}

// Copies settings only. state_ stays null in the copy, so it gets a body of its own when enabled,
// and current velocity or a pending move is not carried over.
Component* Rigidbody::EngineClone() const {
    auto* r = new Rigidbody();
    r->mass = mass;
    r->drag = drag;
    r->angularDrag = angularDrag;
    r->useGravity = useGravity;
    r->constraints = constraints;
    r->interpolation = interpolation;
    r->collisionDetectionMode = collisionDetectionMode;
    r->maxAngularVelocity = maxAngularVelocity;
    r->sleepThreshold = sleepThreshold;
    r->kinematic_ = kinematic_;
    r->comAuto_ = comAuto_;
    r->comLocal_ = comLocal_;
    return r;
}

void Rigidbody::SetKinematic(bool value) {
    if (kinematic_ == value) return;
    kinematic_ = value;
    // Applied at the next step (the world re-adds the body); velocities of a kinematic body read zero.
    if (state_ && value) {
        state_->body->setLinearVelocity(btVector3(0, 0, 0));
        state_->body->setAngularVelocity(btVector3(0, 0, 0));
    }
}

Vector3 Rigidbody::velocity() const { return state_ ? FromBt(state_->body->getLinearVelocity()) : Vector3(); }
void Rigidbody::SetVelocity(Vector3 v) {
    if (!state_ || kinematic_) return;
    Live(this)->setLinearVelocity(ToBt(v));
    // Setting a zero velocity does not wake a sleeping body.
    if (v.sqrMagnitude() > 0) state_->body->activate(true);
}
Vector3 Rigidbody::angularVelocity() const { return state_ ? FromBt(state_->body->getAngularVelocity()) : Vector3(); }
void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!state_ || kinematic_) return;
    float l = w.magnitude();
    // Shortens the vector but keeps its axis: with a limit of 7, a request of 14 rad/s is scaled
    // by 0.5. The l > 0 test keeps the division defined.
    if (l > maxAngularVelocity && l > 0) w = w * (maxAngularVelocity / l);
    Live(this)->setAngularVelocity(ToBt(w));
    if (w.sqrMagnitude() > 0) state_->body->activate(true);
}

// Pose is read from and written to the transform, not the Bullet body.
Vector3 Rigidbody::position() const { return transform->position(); }
void Rigidbody::SetPosition(Vector3 p) { transform->SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform->rotation(); }
void Rigidbody::SetRotation(Quaternion q) { transform->SetRotation(q); }

void Rigidbody::MovePosition(Vector3 p) {
    if (!state_) {
        transform->SetPosition(p);
        return;
    }
    // Only records the target for the step to use; a second call before then replaces the first.
    state_->hasMovePos = true;
    state_->movePos = p;
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!state_) {
        transform->SetRotation(q);
        return;
    }
    state_->hasMoveRot = true;
    state_->moveRot = q.normalized();
}

void Rigidbody::AddForce(Vector3 f, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody* b = Live(this);
    // The floor keeps f / m finite when the mass field is zero or negative.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass when it integrates, so multiplying here cancels it: mass 2
            // and acceleration 10 give a force of 20.
            b->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            // An impulse of 10 on mass 2 adds 5 m/s at once.
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f / m));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + ToBt(f));
            break;
    }
    b->activate(true);
}

// Applies rotation only, so the object's scale does not change the force's strength.
void Rigidbody::AddRelativeForce(Vector3 f, ForceMode mode) { AddForce(transform->rotation() * f, mode); }

void Rigidbody::AddTorque(Vector3 t, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody* b = Live(this);
    btVector3 bt = ToBt(t);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(bt);
            break;
        case ForceMode::Acceleration: {
            // Torque that gives this angular acceleration whatever the inertia.
            btMatrix3x3 inv = b->getInvInertiaTensorWorld();
            // A singular inverse tensor, such as one with a zero axis, cannot be inverted; the
            // torque is then applied as given.
            btMatrix3x3 inertia = inv.determinant() != 0 ? inv.inverse() : btMatrix3x3::getIdentity();
            b->applyTorque(inertia * bt);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(bt);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + bt);
            break;
    }
    b->activate(true);
}

void Rigidbody::AddForceAtPosition(Vector3 f, Vector3 position, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody* b = Live(this);
    // Bullet expects the lever arm from the centre of mass, in world axes, not a world point. A
    // force (0, 0, 10) at arm (1, 0, 0) also yields a torque of (0, -10, 0).
    Vector3 rel = position - FromBt(b->getCenterOfMassPosition());
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            b->applyForce(ToBt(f), ToBt(rel));
            break;
        case ForceMode::Acceleration:
            b->applyForce(ToBt(f * m), ToBt(rel));
            break;
        case ForceMode::Impulse:
            b->applyImpulse(ToBt(f), ToBt(rel));
            break;
        case ForceMode::VelocityChange:
            // Scaling by mass makes the centre of mass gain exactly f; the spin gained still
            // depends on mass and inertia.
            b->applyImpulse(ToBt(f * m), ToBt(rel));
            break;
    }
    b->activate(true);
}

void Rigidbody::AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier, ForceMode mode) {
    if (!state_ || kinematic_) return;
    // Lowering the centre tilts the push upwards, and also changes the distance used for the
    // radius test and falloff.
    Vector3 centre = position - Vector3(0, upwardsModifier, 0);
    Vector3 d = worldCenterOfMass() - centre;
    float dist = d.magnitude();
    float scale = 1.0f;
    if (radius > 0) {
        if (dist > radius) return;
        // Linear falloff: radius 10 and distance 4 give 0.6, so a force of 100 becomes 60.
        scale = 1.0f - dist / radius;
    }
    Vector3 dir = dist > 1e-5f ? d / dist : Vector3::up();
    AddForce(dir * (force * scale), mode);
}

Vector3 Rigidbody::centerOfMass() const {
    if (!state_) return comLocal_;
    Vector3 s = transform->lossyScale();
    Vector3 o = state_->comOffset;
    // comOffset already includes the object's scale, so it is divided out per axis: offset 1 at
    // scale 2 gives 0.5. A flattened axis reports 0 instead of dividing by zero.
    return {s.x != 0 ? o.x / s.x : 0, s.y != 0 ? o.y / s.y : 0, s.z != 0 ? o.z / s.z : 0};
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    comAuto_ = false;
    comLocal_ = local;
    // Only flags the change; comOffset is untouched here, so the getters can still report the old
    // centre right after this call.
    if (state_) state_->shapeDirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (!state_) return transform->TransformPoint(comLocal_);
    // Only rotation and position are applied, because TransformPoint would count the scale a
    // second time.
    return transform->position() + transform->rotation() * state_->comOffset;
}

void Rigidbody::ResetCenterOfMass() {
    comAuto_ = true;
    if (state_) state_->shapeDirty = true;
}

// The stored inertia is per unit of mass, so a change to the mass field shows at once: 0.4 at mass
// 5 reads 2.
Vector3 Rigidbody::inertiaTensor() const { return state_ ? state_->inertia * mass : Vector3(1, 1, 1); }

void Rigidbody::ResetInertiaTensor() {
    if (state_) state_->shapeDirty = true;
}

bool Rigidbody::IsSleeping() const {
    return state_ && !kinematic_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!state_ || kinematic_) return;
    // Velocities are cleared first so the body does not resume its old motion when woken.
    state_->body->setLinearVelocity(btVector3(0, 0, 0));
    state_->body->setAngularVelocity(btVector3(0, 0, 0));
    state_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state_ && !kinematic_) state_->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    if (!state_) return {};
    // Although const, this query applies pending settings and may refile the body, so the centre
    // of mass is read afterwards.
    btRigidBody* b = Live(this);
    // Linear velocity plus spin crossed with the arm: spin (0, 2, 0) at arm (1, 0, 0) adds (0, 0,
    // -2).
    return FromBt(b->getVelocityInLocalPoint(ToBt(worldPoint) - b->getCenterOfMassPosition()));
}

}  // namespace engine
