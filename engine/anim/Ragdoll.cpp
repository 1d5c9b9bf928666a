/*
 * Gives a humanoid skeleton physics bodies and switches it between animation and simulation.
 * BuildHumanoidRagdoll adds a body and collider to eleven of the bones, links them with joints and
 * leaves them dormant. SetActive then hands the bones to physics or back to the Animator. Cloning
 * copies the references first and remaps them afterwards.
 */
#include "engine/anim/Ragdoll.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Animator and bodies are switched in opposite directions, because both write the same bone
// transforms. Velocities are cleared both ways, so no motion carries over from an earlier
// activation. References that have gone null are skipped.
void Ragdoll::SetActive(bool active) {
    active_ = active;
    for (auto& c : cols)
        if (c) c->SetEnabled(active);
    for (auto& j : joints)
        if (j) j->SetEnableCollision(active);
    if (Animator* a = animator.get()) a->SetEnabled(!active);
    for (auto& r : rigids) {
        Rigidbody* rb = r.get();
        if (!rb) continue;
        rb->SetKinematic(!active);
        rb->useGravity = active;
        rb->interpolation = active ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        if (active) rb->WakeUp();
    }
}

// The copied references still name the source's components until RemapRefs runs with the clone
// map.
Component* Ragdoll::EngineClone() const {
    auto* r = new Ragdoll();
    r->rigids = rigids;
    r->cols = cols;
    r->joints = joints;
    r->animator = animator;
    r->active_ = active_;
    return r;
}

void Ragdoll::RemapRefs(const CloneMap& map) {
    for (auto& r : rigids) map.Remap(r);
    for (auto& c : cols) map.Remap(c);
    for (auto& j : joints) map.Remap(j);
    map.Remap(animator);
}

// Expects the skeleton built with these same proportions, since collider lengths and centres are
// derived from them.
Ragdoll* BuildHumanoidRagdoll(GameObject* model, const HumanoidSkeleton& s, const HumanoidProportions& p, float mass) {
    using B = HumanBone;
    float k = p.scale;
    // Chest, neck, hands and feet get no body and follow their parent bone. The upper arms and
    // head therefore hang on row 9, the spine. Parents are row numbers, so inserting or moving a
    // row means renumbering them.
    struct Part {
        B bone;
        int parent;  // index into this table, -1 for the hips
        float massShare;
        int shape;     // 0 box, 1 capsule down the bone, 2 sphere
        Vector3 size;  // box size; capsule (radius, length); sphere (radius)
        Vector3 center;
        // Positive twist swings a limb backward, so knees allow -5 to 120 and elbows the reverse,
        // -120 to 5.
        float twistLow, twistHigh, swing1, swing2;
    };
    // clang-format off
    const Part parts[] = {
        {B::Hips, -1, 0.16f, 0, {0.3f, 0.14f, 0.22f}, {0, 0.03f, 0}, 0, 0, 0, 0},
        {B::LeftUpperLeg, 0, 0.1f, 1, {0.08f, p.upperLeg, 0}, {0, -p.upperLeg / 2, 0}, -80, 30, 40, 30},
        {B::LeftLowerLeg, 1, 0.05f, 1, {0.07f, p.lowerLeg, 0}, {0, -p.lowerLeg / 2, 0}, -5, 120, 15, 15},
        {B::RightUpperLeg, 0, 0.1f, 1, {0.08f, p.upperLeg, 0}, {0, -p.upperLeg / 2, 0}, -80, 30, 40, 30},
        {B::RightLowerLeg, 3, 0.05f, 1, {0.07f, p.lowerLeg, 0}, {0, -p.lowerLeg / 2, 0}, -5, 120, 15, 15},
        {B::LeftUpperArm, 9, 0.03f, 1, {0.055f, p.upperArm, 0}, {0, -p.upperArm / 2, 0}, -70, 70, 60, 60},
        {B::LeftLowerArm, 5, 0.025f, 1, {0.05f, p.lowerArm + 0.06f, 0}, {0, -(p.lowerArm + 0.06f) / 2, 0}, -120, 5, 15, 15},
        {B::RightUpperArm, 9, 0.03f, 1, {0.055f, p.upperArm, 0}, {0, -p.upperArm / 2, 0}, -70, 70, 60, 60},
        {B::RightLowerArm, 7, 0.025f, 1, {0.05f, p.lowerArm + 0.06f, 0}, {0, -(p.lowerArm + 0.06f) / 2, 0}, -120, 5, 15, 15},
        {B::Spine, 0, 0.3f, 0, {0.3f, 0.42f, 0.24f}, {0, 0.2f, 0}, -20, 20, 20, 20},
        {B::Head, 9, 0.1f, 2, {0.2f, 0, 0}, {0, 0.17f, 0}, -40, 40, 30, 30},
    };
    // clang-format on
    auto* rag = model->AddComponent<Ragdoll>();
    std::vector<Rigidbody*> bodies;
    for (const Part& part : parts) {
        GameObject* bone = s[part.bone]->gameObject;
        auto* rb = bone->AddComponent<Rigidbody>();
        rb->mass = mass * part.massShare;
        rb->SetKinematic(true);
        rb->useGravity = false;
        rb->drag = 0.05f;
        rb->angularDrag = 0.5f;
        Collider* col = nullptr;
        if (part.shape == 0) {
            auto* b = bone->AddComponent<BoxCollider>();
            b->size = part.size * k;
            b->center = part.center * k;
            col = b;
        } else if (part.shape == 1) {
            auto* c = bone->AddComponent<CapsuleCollider>();
            c->radius = part.size.x * k;
            // Short of both joints: connected parts collide while the ragdoll is active, and must not
            // start out overlapping.
            c->height = std::max(2 * part.size.x, part.size.y - 0.06f) * k;
            // A default upper arm of 0.25 m gives a height of max(0.11, 0.19) = 0.19 m, centred at
            // -0.125, which leaves 0.03 m free at each end.
            c->center = part.center * k;
            c->direction = 1;
            col = c;
        } else {
            auto* sp = bone->AddComponent<SphereCollider>();
            sp->radius = part.size.x * k;
            sp->center = part.center * k;
            col = sp;
        }
        // Dormant until SetActive(true): collider off, body kinematic and without gravity, so the
        // animated bones carry it along.
        col->SetEnabled(false);
        bodies.push_back(rb);
        rag->rigids.emplace_back(rb);
        rag->cols.emplace_back(col);
    }
    // A second pass, because the arms refer to row 9, whose body comes later in the table. The
    // hips get no joint, so joints holds one entry fewer than rigids and the indices do not match:
    // row 1 is joints[0].
    for (size_t i = 0; i < std::size(parts); ++i) {
        const Part& part = parts[i];
        if (part.parent < 0) continue;
        auto* j = s[part.bone]->gameObject->AddComponent<CharacterJoint>();
        j->connectedBody = bodies[part.parent];
        // The zero anchor puts the joint at the bone's own origin, the point it rotates about in
        // animation too.
        j->anchor = Vector3();
        j->axis = {1, 0, 0};  // bends about the side axis, like knees and elbows
        j->swingAxis = {0, 0, 1};
        j->lowTwistLimit = part.twistLow;
        j->highTwistLimit = part.twistHigh;
        j->swing1Limit = part.swing1;
        j->swing2Limit = part.swing2;
        j->SetEnableCollision(false);
        rag->joints.emplace_back(j);
    }
    // Looked up once, so the Animator must already be on the model for SetActive to switch it.
    rag->animator = model->GetComponent<Animator>();
    return rag;
}

}  // namespace engine
