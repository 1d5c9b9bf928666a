// One Bullet world: membership of bodies, colliders and joints; the step (transforms in, simulation,
// transforms out); contact tracking and the enter/stay/exit callbacks.
#include "engine/physics/internal/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/internal/Lifetime.h"

namespace engine::detail {

namespace {

constexpr float kContactSlop = 0.01f;  // metres: a collision counts while the gap is below this

// The user pointer is stored as a Proxy* by AddObject and AddBody, so it must be cast back to
// exactly that type. An object without one, such as Bullet's shared fixed body, gives null.
Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

// Counts the parents above a transform, so a root has depth 0. ReadBack sorts by it.
int Depth(const Transform* t) {
    int d = 0;
    for (; t->parent(); t = t->parent()) ++d;
    return d;
}

// The first id fills the high 32 bits and the second the low ones: ids 3 and 7 give
// 0x0000000300000007. The cast to uint32_t keeps a negative id from spreading its sign over the
// other half. The key depends on the argument order, so GatherContacts puts the lower id first.
uint64_t PairKey(const Collider* a, const Collider* b) {
    return ((uint64_t)(uint32_t)a->GetInstanceID() << 32) | (uint32_t)b->GetInstanceID();
}

// Asked again before each callback, because an earlier one may have destroyed the behaviour or
// switched its object off.
bool Receives(Behaviour* b) { return !b->IsDestroyed() && b->gameObject->activeInHierarchy(); }

// Exceptions are caught for each behaviour, so a throwing callback neither silences the remaining
// ones nor leaves Dispatch halfway with its dispatching flag set.
template <class F>
void ForBehaviours(GameObject* go, F&& f) {
    const auto& comps = go->components();
    // An index loop that reads the size again on each pass, because a callback may add components
    // while it runs.
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* b = component_types::As<Behaviour>(comps[i]);
        if (!b || !Receives(b)) continue;
        try {
            f(b);
        } catch (const std::exception& e) {
            Log::Error("Exception in " + TypeName(b) + " physics callback: " + e.what(), "[Physics]");
        } catch (...) {
            Log::Error("Exception in " + TypeName(b) + " physics callback", "[Physics]");
        }
    }
}

// The objects that hear about a collider: its own and its body's.
template <class F>
void ForReceivers(Collider* c, F&& f) {
    GameObject* own = c->gameObject;
    ForBehaviours(own, f);
    // Read after the first round of callbacks, since one of them may have disabled the collider
    // and cleared its state_. A body on the collider's own object is not told twice.
    if (c->state_ && c->state_->body) {
        GameObject* bo = c->state_->body->owner->gameObject;
        if (bo != own) ForBehaviours(bo, f);
    }
}

}  // namespace

// ---- broadphase filter ----

bool LayerFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Proxy* a = ProxyOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    Proxy* b = ProxyOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    // A body's solids and triggers carry the same body pointer and do not meet each other. Two
    // static colliders both have a null body and go on to the tests below.
    if (a->body && a->body == b->body) return false;
    if (!LayersCollide(a->layer, b->layer)) return false;
    // A body with no shape (an animated figure's ragdoll bones, their colliders off) touches nothing: its
    // pairs would reach the narrow phase only to find no contact. Refound as soon as it moves with a shape.
    if ((a->isBody && !a->body->compound->getNumChildShapes()) ||
        (b->isBody && !b->body->compound->getNumChildShapes()))
        return false;
    // A trigger counts as moving when the body it belongs to is dynamic, even though its own
    // Bullet object is flagged kinematic.
    bool aDyn = a->body && a->body->dynamic(), bDyn = b->body && b->body->dynamic();
    if (aDyn || bDyn) return true;
    // Neither moves by itself: only a trigger with a body on one side reports.
    return (a->trigger || b->trigger) && (a->body || b->body);
}

// ---- world ----

World::World(int id_, int scene) : id(id_), sceneHandle(scene) {
    dyn.getPairCache()->setOverlapFilterCallback(&filter);
    // Bullet now refreshes the bounds of active objects alone, so code here that moves an object
    // itself calls updateSingleAabb.
    dyn.setForceUpdateAllAabbs(false);
    dyn.getSolverInfo().m_numIterations = 10;
    dyn.setGravity(ToBt(Physics::gravity()));
    raw.reserve(256);
    tracked.reserve(64);
    cur.reserve(64);
}

// The order follows who points at whom: constraints refer to bodies, and a body's compound holds
// raw pointers to shapes owned by the collider states. Joints therefore go first, then the bodies,
// and the collider states are deleted last. Each owner's state_ is cleared so that no component
// keeps a pointer to freed state.
World::~World() {
    for (JointState* j : joints) {
        DropJoint(j);
        j->owner->state_ = nullptr;
        delete j;
    }
    for (ColliderState* s : colliders) {
        RemoveObject(s);
        s->owner->state_ = nullptr;
    }
    for (BodyState* b : bodies) {
        RemoveBodyFromWorld(b);
        b->owner->state_ = nullptr;
        delete b;
    }
    for (ColliderState* s : colliders) delete s;
}

// Climbs from the collider's own object towards the root and takes the first live body registered
// in this world. A Rigidbody without state here is passed over and the search goes on upwards.
// Null means the collider is static.
BodyState* World::FindBody(const Collider* c) const {
    for (const Transform* t = c->transform; t; t = t->parent()) {
        for (Component* comp : t->gameObject->components())
            if (auto* rb = component_types::As<Rigidbody>(comp))
                if (rb->state_ && rb->state_->world == this && !rb->IsDestroyed()) return rb->state_;
    }
    return nullptr;
}

// Gives a collider its own Bullet object. This serves static colliders and triggers; a solid on a
// body becomes a child of that body's compound instead. Without a shape nothing is made.
void World::AddObject(ColliderState* s) {
    if (!s->shape) return;
    auto* o = new btCollisionObject();
    o->setCollisionShape(s->shape.get());
    o->setUserPointer(static_cast<Proxy*>(s));
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    // Kinematic even under a dynamic body: the trigger is placed by Sync and ReadBack, not moved
    // by the solver.
    if (s->body) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (s->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(ColliderWorldFrame(s->owner));
    o->setFriction(s->owner->material.dynamicFriction);
    o->setRestitution(s->owner->material.bounciness);
    // A static object is checked only against moving ones; a body's trigger is always awake.
    o->forceActivationState(s->body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // The state owns the object while Bullet keeps a plain pointer, which is why RemoveObject
    // takes it out of the world before freeing it.
    s->object.reset(o);
    dyn.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    dyn.updateSingleAabb(o);
    // A static collider is checked only against awake bodies: one that appears around resting bodies (enabled,
    // activated, built) wakes them, so its contacts and trigger enters are found at the next step.
    if (!s->body) WakeBodiesIn(o);
}

void World::WakeBodiesIn(btCollisionObject* o) {
    struct Wake : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The forced activation also restarts the body's sleep timer. Static and kinematic
            // objects are left as they are.
            if (other && !other->isStaticOrKinematicObject() && !other->isActive()) other->activate(true);
            return true;
        }
    } wake;
    btVector3 lo, hi;
    // The test compares bounding boxes, so a body that is merely near the shape may be woken too.
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    broadphase.aabbTest(lo, hi, wake);
}

void World::RemoveObject(ColliderState* s) {
    if (!s->object) return;
    dyn.removeCollisionObject(s->object.get());
    s->object.reset();
}

// Decides how a collider takes part. A solid on a body joins its list and waits for RebuildBody to
// put it in the compound; a trigger or a static collider gets its own object at once. The trigger
// flag and the shape must be set before this call.
void World::Attach(ColliderState* s, BodyState* b) {
    s->body = b;
    s->layer = s->owner->gameObject->layer;
    if (b && !s->trigger) {
        b->solids.push_back(s);
        b->shapeDirty = true;
        return;
    }
    if (b) b->triggers.push_back(s);
    AddObject(s);
}

// Undoes Attach. It picks the list to search by s->trigger and s->body, so both must still hold
// the values Attach saw; callers change the trigger flag afterwards.
void World::Detach(ColliderState* s) {
    RemoveObject(s);
    if (BodyState* b = s->body) {
        auto& list = s->trigger ? b->triggers : b->solids;
        list.erase(std::remove(list.begin(), list.end(), s), list.end());
        // The compound must not keep pointing at a shape that may go away.
        if (!s->trigger) RebuildBody(b);
    }
    s->body = nullptr;
    s->childIndex = -1;
}

void World::AddCollider(Collider* c) {
    auto* s = new ColliderState();
    s->owner = c;
    s->world = this;
    c->state_ = s;
    // Makes the next partial Sync look at this collider even if it has not moved.
    s->fresh = true;
    colliders.push_back(s);
    BodyState* b = FindBody(c);
    // False under a dynamic body. It is set before BuildShape, and Refile compares it to learn
    // whether a change of the kinematic switch calls for a new shape.
    s->keyConcaveOk = !(b && b->dynamic());
    BuildShape(s, true);
    // Must be copied before Attach, which chooses between the compound and a separate object by
    // it.
    s->trigger = c->isTrigger;
    s->version = c->transform->worldVersion();
    Attach(s, b);
}

void World::RemoveCollider(Collider* c) {
    ColliderState* s = c->state_;
    if (!s) return;
    Detach(s);
    colliders.erase(std::remove(colliders.begin(), colliders.end(), s), colliders.end());
    c->state_ = nullptr;
    delete s;
    // Comes last because exit callbacks can run from here and may themselves add or remove
    // colliders; the lists are already consistent by then.
    ColliderLeaving(c);
}

void World::AddBody(Rigidbody* rb) {
    auto* b = new BodyState();
    b->isBody = true;
    b->owner = rb;
    b->world = this;
    rb->state_ = b;
    // BodyState has its own member called body, the btRigidBody, which hides the one in Proxy. The
    // cast reaches the Proxy field, so that the filter finds this state from the body's own
    // object.
    static_cast<Proxy*>(b)->body = b;
    b->layer = rb->gameObject->layer;
    b->compound = std::make_unique<btCompoundShape>(true, 4);
    // The inertia given here is a placeholder: RebuildBody below computes the real one and has
    // ApplySettings set it. With a null motion state, poses are exchanged through the body's world
    // transform.
    btRigidBody::btRigidBodyConstructionInfo info(rb->mass, nullptr, b->compound.get(), btVector3(1, 1, 1));
    // Bullet's damping stays at zero because Step applies drag itself; setting both would slow the
    // body twice.
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_friction = 0.6f;
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<Proxy*>(b));
    bodies.push_back(b);
    // Colliders below that have no nearer body move over to this one.
    for (ColliderState* s : colliders) {
        if (s->body == b) continue;
        if (FindBody(s->owner) != b) continue;
        Detach(s);
        s->keyConcaveOk = !b->dynamic();
        BuildShape(s, true);
        Attach(s, b);
    }
    // Rebuilt before it is added, so that Bullet files the body with its final mass, flags and
    // shape.
    RebuildBody(b);
    AddBodyToWorld(b);
}

void World::RemoveBody(Rigidbody* rb) {
    BodyState* b = rb->state_;
    if (!b) return;
    // Constraints hold references to the btRigidBody, so they go before it does. The joint states
    // stay, and a later full Sync tries to build them again.
    DropJointsOf(b);
    RemoveBodyFromWorld(b);
    bodies.erase(std::remove(bodies.begin(), bodies.end(), b), bodies.end());
    // Cleared before the loop below, so that FindBody passes this body by and finds the next one
    // up.
    rb->state_ = nullptr;
    // Its colliders go to the next body up, or become static.
    std::vector<ColliderState*> mine = b->solids;
    // Works on a copy of both lists, because Detach erases from the originals during the loop.
    mine.insert(mine.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderState* s : mine) {
        Detach(s);
        BodyState* nb = FindBody(s->owner);
        s->keyConcaveOk = !(nb && nb->dynamic());
        BuildShape(s, true);
        Attach(s, nb);
    }
    delete b;
}

void World::AddBodyToWorld(BodyState* b) {
    if (b->inWorld) return;
    // Bullet sorts a body into static or moving when it is added, so mass and kinematic flag must
    // be right beforehand.
    ApplySettings(b);
    dyn.addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->inWorld = true;
    // Remembers the mode the body was filed under. Sync compares it with the current one and calls
    // Refile when they differ.
    b->filterKinematic = b->owner->isKinematic();
    // addRigidBody resets gravity.
    b->gravityApplied = !b->owner->useGravity;
    ApplySettings(b);
}

void World::RemoveBodyFromWorld(BodyState* b) {
    if (!b->inWorld) return;
    dyn.removeRigidBody(b->body.get());
    b->inWorld = false;
}

// Bullet takes a body's origin as its centre of mass, so the transform's position is shifted by
// the rotated comOffset. Unrotated at (0, 1, 0) with an offset of (0, 0.5, 0), the frame's origin
// is (0, 1.5, 0). ReadBack makes the opposite shift.
btTransform BodyFrame(const BodyState* b) {
    Transform* t = b->owner->transform;
    Quaternion r = t->rotation();
    return btTransform(ToBt(r), ToBt(t->position() + r * b->comOffset));
}

// Moves the Bullet body to its transform. Bullet gets a kinematic body's velocity from the gap
// between its interpolation transform and its world transform. Without teleport that gap stays and
// the body pushes what it meets; with teleport it is closed and the body jumps without speed.
void World::PlaceBody(BodyState* b, bool teleport) {
    b->poseStale = false;
    btTransform f = BodyFrame(b);
    b->body->setWorldTransform(f);
    if (teleport) {
        b->body->setInterpolationWorldTransform(f);
        b->body->activate(true);
    }
    if (b->inWorld) dyn.updateSingleAabb(b->body.get());
}

// Refills the compound from the solids list. The centre of mass comes first, because each child's
// pose is stored relative to it, then inertia, settings and pose. Call it whenever a solid was
// added, removed, reshaped or moved relative to its body.
void World::RebuildBody(BodyState* b) {
    btCompoundShape* cs = b->compound.get();
    while (cs->getNumChildShapes() > 0) cs->removeChildShapeByIndex(cs->getNumChildShapes() - 1);
    for (ColliderState* s : b->solids) {
        // Released now that the compound is empty and can no longer point at a retired shape or
        // its triangles.
        s->retired.reset();
        s->retiredTriangles.reset();
    }
    Rigidbody* rb = b->owner;
    Transform* t = rb->transform;
    Quaternion r = t->rotation(), inv = Quaternion::Inverse(r);
    Vector3 p = t->position();
    // The automatic centre is the mean of the colliders' frame origins weighted by volume, in the
    // body's own axes. Volume 1 at x = 0 and volume 3 at x = 2 give (0 * 1 + 2 * 3) / 4 = 1.5.
    if (rb->comAuto_) {
        Vector3 sum;
        float total = 0;
        for (ColliderState* s : b->solids) {
            if (!s->shape) continue;
            btTransform w = ColliderWorldFrame(s->owner);
            // The floor lets a collider without volume still count and keeps the total above zero.
            float v = std::max(s->volume, 1e-6f);
            sum += (inv * (FromBt(w.getOrigin()) - p)) * v;
            total += v;
        }
        b->comOffset = total > 0 ? sum / total : Vector3();
    } else {
        // The offset is kept in world metres, so a centre given in local units is scaled here
        // once.
        b->comOffset = Vector3::Scale(rb->comLocal_, t->lossyScale());
    }
    btTransform frame(ToBt(r), ToBt(p + r * b->comOffset));
    btTransform invFrame = frame.inverse();
    int index = 0;
    for (ColliderState* s : b->solids) {
        if (!s->shape) {
            s->childIndex = -1;
            continue;
        }
        cs->addChildShape(invFrame * ColliderWorldFrame(s->owner), s->shape.get());
        // Counts the children really added, so it equals Bullet's child index. ResolveCollider
        // relies on that to turn a contact back into a collider.
        s->childIndex = index++;
        // The pose is now built into the compound, so Sync must not take this collider as moved.
        s->version = s->owner->transform->worldVersion();
    }
    btVector3 inertia(0.1f, 0.1f, 0.1f);
    // Computed for a mass of 1 and multiplied by the real mass in ApplySettings. A body without
    // shapes keeps the small default, so that it can still turn.
    if (cs->getNumChildShapes() > 0) cs->calculateLocalInertia(1.0f, inertia);
    b->inertia = FromBt(inertia);  // per kilogram
    b->massApplied = -1;           // re-apply mass and inertia
    // The compound has a single surface material, taken from the first solid in the list.
    if (ColliderState* first = b->solids.empty() ? nullptr : b->solids.front()) {
        b->body->setFriction(first->owner->material.dynamicFriction);
        b->body->setRestitution(first->owner->material.bounciness);
    }
    b->shapeDirty = false;
    b->version = t->worldVersion();
    b->ccdApplied = -1;  // the swept sphere is sized from the new shape
    ApplySettings(b);
    PlaceBody(b, true);
}

// Copies the Rigidbody's settings to Bullet where they differ from what was last applied, so
// calling it each step costs little. To force a value through, set its "applied" field to
// something that cannot match, as RebuildBody does with massApplied.
void World::ApplySettings(BodyState* b) {
    Rigidbody* rb = b->owner;
    btRigidBody* body = b->body.get();
    bool kin = rb->isKinematic();
    if (kin != b->kinematicApplied || b->massApplied < 0 || rb->mass != b->massApplied) {
        if (kin) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Zero mass makes Bullet treat the body as immovable. Its velocities are cleared too,
            // so none is left over from its time as a dynamic body.
            body->setMassProps(0, btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // The floor avoids dividing by zero mass. Inertia is per kilogram: 0.1 at 5 kg becomes
            // 0.5.
            float m = std::max(rb->mass, 1e-4f);
            body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(m, ToBt(b->inertia) * m);
            body->forceActivationState(ACTIVE_TAG);
            body->activate(true);
        }
        body->updateInertiaTensor();
        b->kinematicApplied = kin;
        // Stores the value asked for, not the clamped one, or a mass below the floor would look
        // changed at every call.
        b->massApplied = rb->mass;
        // A mass change touches what Bullet derives from the factors and gravity, so both are
        // marked stale and applied again below.
        b->constraintsApplied = (RigidbodyConstraints)-1;
        b->gravityApplied = !rb->useGravity;
    }
    if (rb->useGravity != b->gravityApplied) {
        if (rb->useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(ToBt(Physics::gravity()));
        } else {
            // The flag keeps the world from giving gravity back when the body is added again; the
            // zero gravity removes what is already stored.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
        b->gravityApplied = rb->useGravity;
    }
    if (rb->constraints != b->constraintsApplied) {
        auto c = rb->constraints;
        using RC = RigidbodyConstraints;
        // A factor of 0 blocks an axis and 1 leaves it free: FreezePositionY alone gives (1, 0,
        // 1).
        body->setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                        HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                        HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        body->setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                         HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                         HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        b->constraintsApplied = c;
    }
    int ccd = (int)rb->collisionDetectionMode;
    if (ccd != b->ccdApplied) {
        // Bullet sweeps only convex bodies, and ours are compounds: the world sweeps a sphere itself.
        btVector3 mn, mx;
        b->compound->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 e = mx - mn;
        // Based on the thinnest side of the local bounds, at least 1 cm. For bounds of 1 x 0.5 x 2
        // m the radius is 0.5 * 0.4 = 0.2 m. A radius of 0 turns the sweep off, for discrete
        // bodies and for those without a shape.
        float size = std::max(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
        b->ccdRadius =
            rb->collisionDetectionMode != CollisionDetectionMode::Discrete && b->compound->getNumChildShapes() > 0
                ? size * 0.4f
                : 0.0f;
        b->ccdApplied = ccd;
    }
    // The threshold is energy per kilogram, v * v / 2, so the speed is its root after doubling:
    // 0.005 gives 0.1. The same number serves as m/s and as rad/s.
    float lin = std::sqrt(2.0f * std::max(0.0f, rb->sleepThreshold));
    body->setSleepingThresholds(lin, lin);
}

// ---- joints ----

void World::AddJoint(Joint* j) {
    auto* s = new JointState();
    s->owner = j;
    s->world = this;
    j->state_ = s;
    joints.push_back(s);  // built at the next step, once its settings are in
}

void World::RemoveJoint(Joint* j) {
    JointState* s = j->state_;
    if (!s) return;
    DropJoint(s);
    joints.erase(std::remove(joints.begin(), joints.end(), s), joints.end());
    j->state_ = nullptr;
    delete s;
}

// Frees the constraint but keeps the JointState, so Sync can build it again unless the joint
// broke. Clearing both bodies keeps later loops from touching one that may be gone.
void World::DropJoint(JointState* j) {
    if (j->constraint) {
        if (j->inWorld) dyn.removeConstraint(j->constraint.get());
        j->inWorld = false;
        j->constraint.reset();
    }
    j->a = j->b = nullptr;
}

// A constraint between bodies that do not move by themselves solves nothing, yet Bullet walks every
// constraint for every island of every step: a crowd of animated figures holds ten ragdoll joints each.
void World::FileJoint(JointState* j) {
    if (!j->constraint) return;
    const bool needed = (j->a && j->a->dynamic()) || (j->b && j->b->dynamic());
    if (needed == j->inWorld) return;
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    if (needed)
        dyn.addConstraint(j->constraint.get(), !j->owner->enableCollision_);
    else
        dyn.removeConstraint(j->constraint.get());
    j->inWorld = needed;
}

void World::DropJointsOf(BodyState* b) {
    for (JointState* j : joints)
        if (j->a == b || j->b == b) DropJoint(j);
}

// Creates the Bullet constraint from the joint's settings and the current poses of both bodies.
// When a needed body is absent it returns without one, and the next full Sync tries again.
void World::BuildJoint(JointState* j) {
    Joint* joint = j->owner;
    if (joint->broken_) return;
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    if (!own || !own->state_ || own->state_->world != this) return;
    BodyState* a = own->state_;
    // Stays null when no body is connected; the joint then holds its body to a fixed point in the
    // world.
    BodyState* b = nullptr;
    if (Rigidbody* other = joint->connectedBody.get()) {
        if (!other->state_ || other->state_->world != this) return;  // built once the other body arrives
        b = other->state_;
    }
    // The frames below are taken from the bodies' Bullet transforms, so the centre of mass and the
    // pose must be current first, or the joint would be built with an offset.
    if (a->shapeDirty) RebuildBody(a);
    if (b && b->shapeDirty) RebuildBody(b);
    if (a->poseStale) PlaceBody(a, true);
    if (b && b->poseStale) PlaceBody(b, true);
    Transform* t = joint->transform;
    Quaternion r = t->rotation();
    Vector3 anchorW = t->TransformPoint(joint->anchor);
    Vector3 x = (r * joint->axis).normalized();
    // A unit vector has squared length 1, so a value below 0.5 means the axis was zero and could
    // not be normalized.
    if (x.sqrMagnitude() < 0.5f) x = r * Vector3::right();
    Vector3 swing = joint->kind() == Joint::Kind::Character ? r * static_cast<CharacterJoint*>(joint)->swingAxis
                                                            : r * Vector3::up();
    // Takes away the part of swing that lies along x, which leaves a right angle: x = (1, 0, 0)
    // with swing (1, 1, 0) gives y = (0, 1, 0).
    Vector3 y = (swing - x * Vector3::Dot(swing, x)).normalized();
    if (y.sqrMagnitude() < 0.5f) {
        // Swing was parallel to x, so another direction is used: up, or right when x itself is
        // nearly vertical.
        Vector3 alt = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
        y = (alt - x * Vector3::Dot(alt, x)).normalized();
    }
    Vector3 z = Vector3::Cross(x, y);
    btMatrix3x3 basis;
    if (joint->kind() == Joint::Kind::Hinge) {
        // Bullet's hinge turns around the frame's Z axis.
        basis.setValue(y.x, z.x, x.x, y.y, z.y, x.y, y.z, z.z, x.z);
    } else {
        // setValue takes rows, so x, y and z end up as the columns of the matrix.
        basis.setValue(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    }
    btTransform world(basis, ToBt(anchorW));
    btTransform fa = a->body->getWorldTransform().inverse() * world;
    btRigidBody& rbB = b ? *b->body : btTypedConstraint::getFixedBody();
    // Bullet's fixed body sits at the origin, so for a joint to the world the world frame is used
    // unchanged.
    btTransform fb = b ? b->body->getWorldTransform().inverse() * world : world;
    btTypedConstraint* c = nullptr;
    switch (joint->kind()) {
        case Joint::Kind::Fixed:
            c = new btFixedConstraint(*a->body, rbB, fa, fb);
            break;
        case Joint::Kind::Hinge: {
            auto* h = new btHingeConstraint(*a->body, rbB, fa, fb);
            auto* hj = static_cast<HingeJoint*>(joint);
            if (hj->useLimits) h->setLimit(hj->limits.min * Mathf::Deg2Rad, hj->limits.max * Mathf::Deg2Rad);
            c = h;
            break;
        }
        case Joint::Kind::Character: {
            auto* cj = static_cast<CharacterJoint*>(joint);
            // Bullet's twist limit is symmetric: centre the connected frame in the asked range.
            float mid = 0.5f * (cj->lowTwistLimit + cj->highTwistLimit);
            // Half the range, at least 1 degree. Limits of -20 and 70 give mid 25 and span 45,
            // which is 45 degrees either way around 25.
            float span = std::max(1.0f, 0.5f * (cj->highTwistLimit - cj->lowTwistLimit));
            btTransform twist(btQuaternion(btVector3(1, 0, 0), mid * Mathf::Deg2Rad));
            auto* ct = new btConeTwistConstraint(*a->body, rbB, fa, fb * twist);
            ct->setLimit(std::max(1.0f, cj->swing2Limit) * Mathf::Deg2Rad,
                         std::max(1.0f, cj->swing1Limit) * Mathf::Deg2Rad, span * Mathf::Deg2Rad, 0.9f, 0.3f, 1.0f);
            c = ct;
            break;
        }
    }
    // Bullet compares impulses, so the force is multiplied by the step length: 1000 N over 0.02 s
    // is 20 N s. An infinite force leaves the constraint unbreakable.
    if (std::isfinite(joint->breakForce)) c->setBreakingImpulseThreshold(joint->breakForce * lastStep);
    j->constraint.reset(c);
    j->a = a;
    j->b = b;
    // The settings the constraint was built from; Sync drops and rebuilds the joint when one of
    // them changes.
    j->keyConnected = joint->connectedBody.get();
    j->keyAnchor = joint->anchor;
    j->keyAxis = joint->axis;
    FileJoint(j);
}

// ---- stepping ----

void World::Refile(BodyState* b) {
    // The pair filter depends on the kinematic switch and the layer, and Bullet files a body as static or
    // moving when it is added: re-add the body and its triggers.
    RemoveBodyFromWorld(b);
    b->layer = b->owner->gameObject->layer;
    bool concaveOk = !b->dynamic();
    for (ColliderState* s : b->solids)
        if (s->keyConcaveOk != concaveOk) {
            s->keyConcaveOk = concaveOk;
            BuildShape(s, true);
            // The old shape is still a child of the compound; the body loop of Sync then refills
            // it.
            b->shapeDirty = true;
        }
    ApplySettings(b);
    AddBodyToWorld(b);
    // A trigger's pairs depend on whether its body is dynamic, so its object has to pass the pair
    // filter again too.
    for (ColliderState* s : b->triggers) {
        RemoveObject(s);
        AddObject(s);
    }
}

// Brings the Bullet world up to date with the components. A full pass also reads settings, layers
// and joints; a partial one handles moved or new colliders and the poses. The order matters:
// collider changes mark bodies dirty, dirty bodies are rebuilt before they are placed, and joints
// are built from the final poses.
void World::Sync(bool full) {
    // Bodies: kinematic switch, settings, layer.
    for (size_t i = 0; full && i < bodies.size(); ++i) {
        BodyState* b = bodies[i];
        Rigidbody* rb = b->owner;
        int layer = rb->gameObject->layer;
        if (rb->isKinematic() != b->filterKinematic || layer != b->layer) {
            Refile(b);
        } else {
            ApplySettings(b);
        }
    }
    // Colliders: shape settings, trigger switch, layer, attachment, pose.
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderState* s = colliders[i];
        Collider* c = s->owner;
        uint32_t v = c->transform->worldVersion();
        bool moved = v != s->version;
        // Between steps only moved colliders and those added since (set up right after AddComponent).
        if (!full && !moved && !s->fresh) continue;
        s->fresh = false;
        if (moved) {
            // The collider may have been moved under another parent, so its nearest body is looked
            // up again.
            BodyState* nb = FindBody(c);
            if (nb != s->body) {
                Detach(s);
                s->keyConcaveOk = !(nb && nb->dynamic());
                BuildShape(s, true);
                s->trigger = c->isTrigger;
                Attach(s, nb);
            }
        }
        bool reshaped = BuildShape(s, moved);
        if (c->isTrigger != s->trigger) {
            BodyState* b = s->body;
            // Detach comes before the flag changes, because it finds the collider's list by the
            // old value.
            Detach(s);
            s->trigger = c->isTrigger;
            Attach(s, b);
            // Attach has already used the new shape, so there is nothing left to redo.
            reshaped = false;
        } else if (reshaped) {
            if (s->body && !s->trigger) {
                s->body->shapeDirty = true;
            } else {
                RemoveObject(s);
                AddObject(s);
            }
        }
        if (s->object && c->gameObject->layer != s->layer) {
            RemoveObject(s);
            s->layer = c->gameObject->layer;
            AddObject(s);
        } else if (!s->object) {
            // A solid on a body is filtered by its body's layer, so its own is just noted.
            s->layer = c->gameObject->layer;
        }
        if (moved) {
            // A trigger on a dynamic body is left out here and placed together with its body
            // further down.
            if (s->object && !(s->body && s->body->dynamic())) {
                s->object->setWorldTransform(ColliderWorldFrame(c));
                dyn.updateSingleAabb(s->object.get());
            } else if (s->body && !s->object && c->transform != s->body->owner->transform) {
                s->body->shapeDirty = true;  // moved relative to its body
            }
            s->version = v;
        }
    }
    // Bodies: shapes, then poses from their transforms. The poses of unseen bodies (an animated figure's
    // ragdoll bones) wait until something can see them.
    for (BodyState* b : bodies) b->pinned = false;
    for (JointState* j : joints)
        if (j->constraint && j->a && j->b) {
            // A dynamic body's constraint needs its partner's pose, so the partner is marked
            // before Unseen() is asked below.
            if (j->a->dynamic()) j->b->pinned = true;
            if (j->b->dynamic()) j->a->pinned = true;
        }
    for (BodyState* b : bodies) {
        Rigidbody* rb = b->owner;
        if (b->shapeDirty) RebuildBody(b);
        uint32_t v = rb->transform->worldVersion();
        bool changed = v != b->version;
        b->moved = false;
        const bool unseen = b->Unseen();
        if (unseen && b->inWorld) {
            RemoveBodyFromWorld(b);
        } else if (!unseen && !b->inWorld) {
            // Placed before it is added, so that it enters the broadphase at its present pose and
            // not where it was last seen.
            PlaceBody(b, true);
            AddBodyToWorld(b);
            b->version = v;
        }
        if (b->hasMovePos || b->hasMoveRot) {
            Transform* t = rb->transform;
            // A move may ask for position or rotation alone; the other half then comes from the
            // transform.
            Vector3 p = b->hasMovePos ? b->movePos : t->position();
            Quaternion q = b->hasMoveRot ? b->moveRot : t->rotation();
            btTransform f(ToBt(q), ToBt(p + q * b->comOffset));
            b->body->setWorldTransform(f);
            // For a dynamic body the interpolation pose follows, so the move is a jump. For a
            // kinematic one it stays behind, and Bullet gets from the gap the velocity with which
            // the body pushes others.
            if (b->dynamic()) b->body->setInterpolationWorldTransform(f), b->body->activate(true);
            b->moved = true;
            b->version = v;
        } else if (v != b->version || b->poseStale) {
            if (unseen)
                b->poseStale = true;
            else
                PlaceBody(b, b->dynamic() || b->poseStale);
            // The version is noted even for an unseen body; poseStale is what remembers that it
            // still has to be placed.
            b->version = v;
        }
        // A body's triggers follow it.
        if (!b->triggers.empty() && (changed || b->moved || !b->dynamic()))
            for (ColliderState* s : b->triggers)
                if (s->object) s->object->setWorldTransform(ColliderWorldFrame(s->owner));
    }
    for (size_t i = 0; full && i < joints.size(); ++i) {
        JointState* j = joints[i];
        Joint* joint = j->owner;
        // A broken joint is not built again.
        if (joint->broken_) continue;
        if (j->constraint && (joint->connectedBody.get() != j->keyConnected || joint->anchor != j->keyAnchor ||
                              joint->axis != j->keyAxis))
            DropJoint(j);
        if (!j->constraint)
            BuildJoint(j);
        else
            FileJoint(j);
    }
}

// One step from start to end. Transforms go in, the simulation runs, fast bodies are pulled back,
// poses go out, and the callbacks come last, when transforms are up to date and components may be
// changed. A step of zero or less does nothing, not even callbacks.
void World::Step(float dt) {
    if (dt <= 0) return;
    // Set before Sync, because BuildJoint turns break forces into impulses with it.
    lastStep = dt;
    if (matrixDirty) RefreshAll();
    Sync(true);
    // Drag, the original engine's way: a fraction of the velocity per second, applied before the step.
    for (BodyState* b : bodies) {
        if (!b->dynamic() || !b->body->isActive()) continue;
        Rigidbody* rb = b->owner;
        // With drag 2 and a step of 0.02 s the velocity is multiplied by 0.96. The floor at 0
        // keeps a large drag from reversing it: 60 would give -0.2. Sleeping bodies were skipped
        // above.
        if (rb->drag > 0)
            b->body->setLinearVelocity(b->body->getLinearVelocity() * std::max(0.0f, 1.0f - rb->drag * dt));
        if (rb->angularDrag > 0)
            b->body->setAngularVelocity(b->body->getAngularVelocity() * std::max(0.0f, 1.0f - rb->angularDrag * dt));
    }
    for (BodyState* b : bodies) {
        // The solver overwrites both values: DeliverPair needs the speed before the impact,
        // SweepFastBodies the starting point.
        b->preVelocity = FromBt(b->body->getLinearVelocity());
        b->prePosition = b->body->getWorldTransform().getOrigin();
    }
    // With 0 as the substep limit Bullet advances by exactly one step of dt and carries no
    // leftover time over.
    dyn.stepSimulation(dt, 0, dt);
    SweepFastBodies();
    // Bullet disables a constraint whose impulse went over its threshold, which is how a break is
    // noticed.
    for (JointState* j : joints)
        if (j->constraint && !j->constraint->isEnabled()) {
            j->owner->broken_ = true;
            DropJoint(j);
        }
    ReadBack();
    GatherContacts();
    Dispatch();
}

namespace {

// The first solid a body's sphere meets on its way, skipping itself, triggers and filtered layers.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    BodyState* self;
    btVector3 motion;
    SweepCallback(BodyState* b, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(b), motion(to - from) {}
    // A trigger of the same body also carries its pointer, so the body does not stop at any part
    // of itself.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Proxy* p = ProxyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return p && !p->trigger && p->body != self && LayersCollide(self->layer, p->layer);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A normal that does not oppose the motion belongs to a surface the body is leaving or
        // sliding along. Returning the present best fraction ignores that hit and lets the sweep
        // go on.
        if (n.dot(motion) >= 0) return m_closestHitFraction;  // moving away
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

}  // namespace

// Continuous bodies that moved more than their size this step stop where their sphere first met a solid; the
// next step's contacts do the rest.
void World::SweepFastBodies() {
    for (BodyState* b : bodies) {
        if (b->ccdRadius <= 0 || !b->dynamic() || !b->inWorld) continue;
        btTransform& t = b->body->getWorldTransform();
        btVector3 from = b->prePosition, to = t.getOrigin();
        // With a radius of 0.2 m a move of 0.15 m is not swept; ordinary contacts are left to deal
        // with it.
        if ((to - from).length() <= b->ccdRadius) continue;
        btSphereShape sphere(b->ccdRadius);
        SweepCallback cb(b, from, to);
        dyn.convexSweepTest(&sphere, btTransform(t.getRotation(), from), btTransform(t.getRotation(), to), cb, 0.0f);
        if (!cb.hasHit()) continue;
        // The fraction runs from start to end: a hit at 0.25 of a 2 m path puts the body 0.5 m
        // along it. The velocity is kept, so the body still presses on at the next step.
        t.setOrigin(from.lerp(to, cb.m_closestHitFraction));
        b->body->setInterpolationWorldTransform(t);
        dyn.updateSingleAabb(b->body.get());
    }
}

void World::ReadBack() {
    order.clear();
    for (BodyState* b : bodies) {
        // Takes dynamic bodies that are awake and those moved on request; the transforms of the
        // others are left alone.
        if (b->moved || (b->dynamic() && b->body->isActive())) {
            b->depth = Depth(b->owner->transform);
            order.push_back(b);
        }
    }
    // Parents before children, so a child's world pose is not moved again by its parent's.
    std::sort(order.begin(), order.end(), [](const BodyState* x, const BodyState* y) {
        // The instance id settles equal depths, so the order does not change from step to step.
        return x->depth != y->depth ? x->depth < y->depth : x->owner->GetInstanceID() < y->owner->GetInstanceID();
    });
    for (BodyState* b : order) {
        Rigidbody* rb = b->owner;
        if (b->dynamic()) {
            btVector3 w = b->body->getAngularVelocity();
            float wl = w.length();
            // Scales the whole vector and so keeps its axis: a spin of 10 with a maximum of 7 is
            // multiplied by 0.7.
            if (wl > rb->maxAngularVelocity && wl > 0) b->body->setAngularVelocity(w * (rb->maxAngularVelocity / wl));
        }
        const btTransform& f = b->body->getWorldTransform();
        Quaternion q = FromBt(f.getRotation()).normalized();
        Vector3 p = FromBt(f.getOrigin()) - q * b->comOffset;
        rb->transform->SetPositionAndRotation(p, q);
        // A move request lasts for one step.
        b->hasMovePos = b->hasMoveRot = false;
    }
    // A second loop, because writing one body's transform can change the version of those below
    // it. Noting the versions after the last write keeps the next Sync from taking physics' own
    // results for moves made by the game.
    for (BodyState* b : order) {
        b->version = b->owner->transform->worldVersion();
        for (ColliderState* s : b->solids) s->version = s->owner->transform->worldVersion();
        for (ColliderState* s : b->triggers) {
            if (s->object) s->object->setWorldTransform(ColliderWorldFrame(s->owner));
            s->version = s->owner->transform->worldVersion();
        }
    }
}

// ---- contacts ----

Collider* ResolveCollider(const btCollisionObject* obj, int index) {
    // A collider with its own object is found directly. For a body, the child index from the
    // contact is looked up among its solids; an index that matches none gives null, and
    // GatherContacts drops that point.
    Proxy* p = ProxyOf(obj);
    if (!p) return nullptr;
    if (!p->isBody) return static_cast<ColliderState*>(p)->owner;
    auto* b = static_cast<BodyState*>(p);
    for (ColliderState* s : b->solids)
        if (s->childIndex == index) return s->owner;
    return nullptr;
}

// Turns Bullet's manifolds into one entry for each pair of colliders. A manifold between two
// compounds may hold points of several collider pairs, so the points are collected first, sorted
// by pair key and then grouped.
void World::GatherContacts() {
    raw.clear();
    int n = dispatcher.getNumManifolds();
    int order = 0;
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        Proxy* p0 = ProxyOf(m->getBody0());
        Proxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        bool trigger = p0->trigger || p1->trigger;
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // A trigger needs a real overlap, while solids may still be slightly apart: a gap of
            // 0.005 m counts for solids but not for a trigger.
            if (pt.getDistance() > (trigger ? 0.0f : kContactSlop)) continue;
            Collider* c0 = ResolveCollider(m->getBody0(), pt.m_index0);
            Collider* c1 = ResolveCollider(m->getBody1(), pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            RawContact r;
            // Bullet may name the two in either order. Putting the lower id first gives the pair
            // the same key at every step.
            bool swap = c1->GetInstanceID() < c0->GetInstanceID();
            r.a = swap ? c1 : c0;
            r.b = swap ? c0 : c1;
            r.key = PairKey(r.a, r.b);
            // std::sort may shuffle equal keys, so this number keeps the points of a pair in the
            // order they were found.
            r.order = order++;
            r.trigger = trigger;
            r.point = FromBt(pt.getPositionWorldOnB());
            // Bullet's normal points from its second object to its first. After the swap it is
            // turned round, so here it points from b to a in both cases.
            r.normal = FromBt(pt.m_normalWorldOnB) * (swap ? -1.0f : 1.0f);
            r.separation = pt.getDistance();
            raw.push_back(r);
        }
    }
    std::sort(raw.begin(), raw.end(), [](const RawContact& x, const RawContact& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    cur.clear();
    // Each run of equal keys becomes one Pair that refers to its points by range: keys 5, 5, 9
    // give begin 0 with count 2 and begin 2 with count 1.
    for (int i = 0; i < (int)raw.size();) {
        int j = i;
        while (j < (int)raw.size() && raw[j].key == raw[i].key) ++j;
        Pair p;
        p.key = raw[i].key;
        p.a = raw[i].a;
        p.b = raw[i].b;
        p.trigger = raw[i].trigger;
        p.begin = i;
        p.count = j - i;
        cur.push_back(p);
        i = j;
    }
}

// Merges last step's pairs with the present ones; both lists are sorted by key. With 3 and 5
// tracked and 5 and 8 current, 3 exits, 5 stays and 8 enters. Changes made by callbacks are queued
// and delivered between pairs.
void World::Dispatch() {
    // Pairs gone since the last step exit; pairs seen before stay; new ones enter.
    exits.clear();
    size_t i = 0, k = 0;
    while (i < tracked.size() || k < cur.size()) {
        if (k == cur.size() || (i < tracked.size() && tracked[i].key < cur[k].key)) {
            exits.push_back(tracked[i++]);
        } else if (i == tracked.size() || cur[k].key < tracked[i].key) {
            cur[k++].active = false;
        } else {
            cur[k].active = true;
            if (cur[k].trigger != tracked[i].trigger) {  // became or stopped being a trigger pair
                // Reported as an exit of the old kind followed by an enter of the new kind.
                exits.push_back(tracked[i]);
                cur[k].active = false;
            }
            ++i, ++k;
        }
    }
    // While this is set, ColliderLeaving marks pairs dead and queues exits instead of calling back
    // in the middle of a delivery.
    dispatching = true;
    for (size_t e = 0; e < exits.size(); ++e) {
        if (exits[e].dead) continue;
        Pair p = exits[e];
        exits[e].dead = true;
        DeliverPair(p, 2);
        FlushQueued();
    }
    for (size_t c = 0; c < cur.size(); ++c) {
        // A callback for an earlier pair removed one of these colliders, so this pair gets no
        // further enter or stay.
        if (cur[c].dead) continue;
        bool entering = !cur[c].active;
        // Set before the delivery: if the enter callback disables a collider, ColliderLeaving sees
        // an entered pair and queues its exit.
        cur[c].active = true;
        Pair p = cur[c];
        DeliverPair(p, entering ? 0 : 1);
        FlushQueued();
    }
    dispatching = false;
    tracked.clear();
    // Dead pairs are left out and the key order is kept, as the next merge needs it.
    for (const Pair& p : cur)
        if (!p.dead) tracked.push_back(p);
}

// Tells both sides of a pair, a first. The second argument is 0 for enter, 1 for stay and 2 for
// exit.
void World::DeliverPair(const Pair& p, int what) {
    for (int side = 0; side < 2; ++side) {
        Collider* self = side == 0 ? p.a : p.b;
        Collider* other = side == 0 ? p.b : p.a;
        if (p.trigger) {
            ForReceivers(self, [&](Behaviour* b) {
                if (what == 0)
                    b->OnTriggerEnter(other);
                else if (what == 1)
                    b->OnTriggerStay(other);
                else
                    b->OnTriggerExit(other);
            });
            continue;
        }
        Collision& col = collision;
        col.collider = other;
        col.gameObject = other->gameObject;
        // Looked up for each side anew, because callbacks of the first side may have removed a
        // body or a collider.
        Rigidbody* orb = other->state_ && other->state_->body ? other->state_->body->owner : nullptr;
        Rigidbody* srb = self->state_ && self->state_->body ? self->state_->body->owner : nullptr;
        col.rigidbody = orb;
        col.transform = orb ? orb->transform : other->transform;
        // Velocities from before the step: the solver has already stopped the impact.
        Vector3 vo = orb && orb->state_ ? orb->state_->preVelocity : Vector3();
        Vector3 vs = srb && srb->state_ ? srb->state_->preVelocity : Vector3();
        // If this body falls at (0, -5, 0) onto something at rest, it is told (0, 5, 0). A side
        // without a body counts as still.
        col.relativeVelocity = vo - vs;
        col.contacts.clear();
        // An exiting pair's range refers to an earlier step's points, which raw no longer holds.
        if (what != 2)
            for (int i = p.begin; i < p.begin + p.count && i < (int)raw.size(); ++i) {
                const RawContact& r = raw[i];
                ContactPoint cp;
                cp.point = r.point;
                // The stored normal points towards a, so b gets it reversed.
                cp.normal = side == 0 ? r.normal : -r.normal;
                cp.separation = r.separation;
                cp.thisCollider = self;
                cp.otherCollider = other;
                col.contacts.push_back(cp);
            }
        ForReceivers(self, [&](Behaviour* b) {
            if (what == 0)
                b->OnCollisionEnter(col);
            else if (what == 1)
                b->OnCollisionStay(col);
            else
                b->OnCollisionExit(col);
        });
    }
}

void World::FlushQueued() {
    // Works by index and on a copy, because an exit callback may queue more pairs and make the
    // vector grow; those are delivered by the same loop.
    for (size_t i = 0; i < queued.size(); ++i) {
        Pair p = queued[i];
        DeliverPair(p, 2);
    }
    queued.clear();
}

// A collider left the world (disabled, destroyed, moved away): its pairs exit now, and none stays.
void World::ColliderLeaving(Collider* c) {
    if (dispatching) {
        for (Pair& p : cur)
            if (!p.dead && (p.a == c || p.b == c)) {
                // A pair that has not entered yet dies silently, since nobody was told of its
                // start.
                if (p.active) queued.push_back(p);
                p.dead = true;
            }
        return;
    }
    // Outside a dispatch the pairs are taken out of tracked in place. Those that remain keep their
    // order, which the merge in Dispatch depends on.
    scratch.clear();
    size_t w = 0;
    for (size_t i = 0; i < tracked.size(); ++i) {
        if (tracked[i].a == c || tracked[i].b == c)
            scratch.push_back(tracked[i]);
        else
            tracked[w++] = tracked[i];
    }
    tracked.resize(w);
    if (scratch.empty()) return;
    // An exit handler may disable more colliders: this runs again for them.
    std::vector<Pair> leaving;
    // Moved to a local list, so that a nested call can use scratch without disturbing this loop.
    leaving.swap(scratch);
    for (const Pair& p : leaving) DeliverPair(p, 2);
}

// The pair filter is asked when a pair forms, so after a change of the collision matrix everything
// is taken out and added again. Bodies that were out of the world come in as well; the Sync that
// follows in Step removes the unseen ones.
void World::RefreshAll() {
    matrixDirty = false;
    for (BodyState* b : bodies) {
        RemoveBodyFromWorld(b);
        AddBodyToWorld(b);
    }
    for (ColliderState* s : colliders)
        if (s->object) {
            RemoveObject(s);
            AddObject(s);
        }
}

}  // namespace engine::detail
