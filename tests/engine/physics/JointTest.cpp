/*
 * Builds jointed bodies, steps the world by hand and checks that joints hold, that a hinge stops
 * at its limits and that disabling a joint lets its two bodies push apart. AddBone appends to the
 * fixture's bone list and Ragdoll calls it in a fixed order, which the falling test relies on when
 * it picks bones by index. The other two tests build their bodies straight from the shared Box
 * helper.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/physics/Joint.h"

using namespace engine;
using namespace physics_test;

namespace {

class JointTest : public PhysicsTest {
protected:
    // The root bone has neither joint nor parent. The two are null together, so testing joint is
    // enough before following parent.
    struct Bone {
        Rigidbody* body;
        Joint* joint;
        Rigidbody* parent;
    };
    std::vector<Bone> bones;

    // The position and the joint point are both given in world space. A null parentBody makes a
    // root bone: no joint is added, and anchorWorld and hinge are then ignored.
    Rigidbody* AddBone(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, Rigidbody* parentBody,
                       Vector3 anchorWorld, bool hinge) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform->SetPosition(pos);
        auto* cap = go->AddComponent<CapsuleCollider>();
        // The capsule must fit inside the box given by size, so the thinner horizontal side sets
        // the radius: 0.3 by 0.2 gives 0.1.
        cap->radius = std::min(size.x, size.z) * 0.5f;
        cap->height = size.y;
        auto* rb = go->AddComponent<Rigidbody>();
        // Mass follows the volume of the box, not of the capsule: the pelvis is 0.3 × 0.3 × 0.2 ×
        // 400 = 7.2.
        rb->mass = size.x * size.y * size.z * 400;
        Joint* j = nullptr;
        if (parentBody) {
            if (hinge) {
                auto* h = go->AddComponent<HingeJoint>();
                h->useLimits = true;
                h->limits = {-5, 120};
                j = h;
            } else {
                j = go->AddComponent<CharacterJoint>();
            }
            // The anchor is kept in the bone's own space, so the bone must already stand at its
            // final position here. The head at height 1.85 with its joint at 1.7 gets a local
            // anchor of y = −0.15, the lower end of its capsule.
            j->anchor = go->transform->InverseTransformPoint(anchorWorld);
            j->connectedBody = parentBody;
        }
        bones.push_back({rb, j, parentBody});
        return rb;
    }

    // Eleven bones: pelvis, spine, head, arms in two parts, legs in two parts.
    GameObject* Ragdoll(Vector3 at) {
        GameObject* root = GameObject::Create("ragdoll");
        root->transform->SetPosition(at);
        Transform* r = root->transform;
        // The pelvis goes in first and the spine second, so they are bones[0] and bones[1]. The
        // falling test depends on that order.
        Rigidbody* pelvis = AddBone("pelvis", r, at + Vector3(0, 1.0f, 0), {0.3f, 0.3f, 0.2f}, nullptr, {}, false);
        Rigidbody* spine = AddBone("spine", pelvis->transform, at + Vector3(0, 1.4f, 0), {0.3f, 0.5f, 0.2f}, pelvis,
                                   at + Vector3(0, 1.15f, 0), false);
        AddBone("head", spine->transform, at + Vector3(0, 1.85f, 0), {0.25f, 0.3f, 0.25f}, spine,
                at + Vector3(0, 1.7f, 0), false);
        // Each pass adds the four limb bones of one side, which with pelvis, spine and head makes
        // 3 + 2 × 4 = 11.
        for (float side : {-1.0f, 1.0f}) {
            Rigidbody* upper = AddBone("upperArm", spine->transform, at + Vector3(side * 0.35f, 1.45f, 0),
                                       {0.1f, 0.3f, 0.1f}, spine, at + Vector3(side * 0.25f, 1.6f, 0), false);
            AddBone("foreArm", upper->transform, at + Vector3(side * 0.35f, 1.15f, 0), {0.1f, 0.3f, 0.1f}, upper,
                    at + Vector3(side * 0.35f, 1.3f, 0), true);
            // The hip joint lies at the top end of the thigh: centre 0.65 plus half of the 0.4
            // length is 0.85.
            Rigidbody* thigh = AddBone("thigh", pelvis->transform, at + Vector3(side * 0.12f, 0.65f, 0),
                                       {0.14f, 0.4f, 0.14f}, pelvis, at + Vector3(side * 0.12f, 0.85f, 0), false);
            AddBone("shin", thigh->transform, at + Vector3(side * 0.12f, 0.22f, 0), {0.12f, 0.4f, 0.12f}, thigh,
                    at + Vector3(side * 0.12f, 0.45f, 0), true);
        }
        return root;
    }
};

TEST_F(JointTest, RagdollFallsAndComesToRest) {
    // The top of the floor is at y = 0, the level the height checks below refer to.
    Box("floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    Ragdoll(Vector3(0, 0.5f, 0));
    // Joint anchors as the parent carries them, to check the joints hold.
    std::vector<Vector3> local;
    // Taken before the first step, while the joints are still exactly closed. The root gets a zero
    // entry so that local[i] keeps belonging to bones[i].
    for (const Bone& b : bones)
        local.push_back(
            b.joint ? b.parent->transform->InverseTransformPoint(b.body->transform->TransformPoint(b.joint->anchor))
                    : Vector3());
    // Stops the test here if a bone is missing, before the fixed indices below are used.
    ASSERT_EQ(bones.size(), 11u);
    bones[1].body->AddForce(Vector3(3, 0, 1), ForceMode::VelocityChange);  // tip it over
    // 300 steps of 0.02 s are 6 s, time to fall, topple and settle.
    Steps(300);
    // lowest starts above every bone, the highest being the head at 2.35, so the first bone
    // replaces it.
    float maxSpeed = 0, lowest = 10, worstGap = 0;
    for (size_t i = 0; i < bones.size(); ++i) {
        const Bone& b = bones[i];
        maxSpeed = std::max(maxSpeed, b.body->velocity().magnitude());
        lowest = std::min(lowest, b.body->position().y);
        if (b.joint) {
            // The same joint point is worked out twice, once through the child and once through
            // the parent. The distance between the two is how far the joint has been pulled open.
            Vector3 onChild = b.body->transform->TransformPoint(b.joint->anchor);
            Vector3 onParent = b.parent->transform->TransformPoint(local[i]);
            worstGap = std::max(worstGap, Vector3::Distance(onChild, onParent));
        }
    }
    EXPECT_LT(bones[0].body->position().y, 0.5f);  // it fell
    // lowest is taken from body positions, not from capsule surfaces.
    EXPECT_GT(lowest, -0.05f);                     // and lies on the floor, not through it
    EXPECT_LT(maxSpeed, 0.2f);                     // at rest
    EXPECT_LT(worstGap, 0.05f);                    // joints held together
}

TEST_F(JointTest, AnAnimatedBoneLetGoHangsFromItsParentWhereTheAnimationLeftIt) {
    // Two bones of an animated figure: kinematic, colliders off, joined; the animation carries them away.
    GameObject* hips = Box("hips", Vector3(0, 3, 0), Vector3(0.4f, 0.3f, 0.3f));
    GameObject* leg = Box("leg", Vector3(0, 2.4f, 0), Vector3(0.2f, 0.6f, 0.2f));
    auto* hipsBody = hips->AddComponent<Rigidbody>();
    auto* legBody = leg->AddComponent<Rigidbody>();
    for (GameObject* go : {hips, leg}) {
        go->GetComponent<Rigidbody>()->SetKinematic(true);
        go->GetComponent<BoxCollider>()->SetEnabled(false);
    }
    auto* joint = leg->AddComponent<FixedJoint>();
    joint->connectedBody = hipsBody;
    // One step at the starting pose lets the simulation take in the joint before the figure is
    // moved.
    Steps(1);
    // Both bones advance 0.1 a step to x = 2.0, so their relative pose stays the same all the way.
    for (int i = 1; i <= 20; ++i) {
        hips->transform->SetPosition(Vector3(0.1f * (float)i, 3, 0));
        leg->transform->SetPosition(Vector3(0.1f * (float)i, 2.4f, 0));
        Steps(1);
    }
    // The leg falls limp, the hips stay carried: the leg hangs where it was let go, not where it was joined.
    leg->GetComponent<BoxCollider>()->SetEnabled(true);
    // Only the leg is released. The hips stay kinematic and act as a fixed support.
    legBody->SetKinematic(false);
    // One second. Without a working joint the leg would drop several metres, far beyond the 0.05
    // allowed below.
    Steps(50);
    EXPECT_NEAR(leg->transform->position().x, 2.0f, 0.02f);
    EXPECT_NEAR(leg->transform->position().y, 2.4f, 0.05f) << "the joint holds the released leg";
    EXPECT_NEAR(hips->transform->position().x, 2.0f, 1e-4f);
}

TEST_F(JointTest, HingeLimitsAndConnectedCollisionSwitch) {
    // A door on a hinge to the world, pushed past its limit.
    GameObject* door = Box("door", Vector3(0.5f, 0, 0), Vector3(1, 2, 0.1f));
    auto* rb = door->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* hinge = door->AddComponent<HingeJoint>();
    // Half the door's width to the left of its centre at x = 0.5, which puts the hinge at the
    // world origin.
    hinge->anchor = Vector3(-0.5f, 0, 0);
    hinge->axis = Vector3(0, 1, 0);
    hinge->useLimits = true;
    hinge->limits = {-30, 30};
    Steps(1);
    // A speed change of 20 rad/s would carry a free door round several times in the two seconds
    // that follow.
    rb->AddTorque(Vector3(0, 20, 0), ForceMode::VelocityChange);
    Steps(100);
    // Two degrees of overshoot past the limit of 30 are allowed. The lower bound shows that the
    // door really swung, and fabs leaves open to which side.
    EXPECT_LE(std::fabs(hinge->angle()), 32.0f);
    EXPECT_GT(std::fabs(hinge->angle()), 20.0f);
    // The hinge point stays put.
    EXPECT_LT(Vector3::Distance(door->transform->TransformPoint(hinge->anchor), Vector3(0, 0, 0)), 0.02f);

    // Two overlapping boxes joined: they only push each other apart when collision is switched on.
    GameObject* a = Box("a", Vector3(5, 0, 0), Vector3(1, 1, 1));
    // Box a spans x from 4.5 to 5.5 and b from 5.0 to 6.0, so they overlap by half a metre from
    // the start.
    GameObject* b = Box("b", Vector3(5.5f, 0, 0), Vector3(1, 1, 1));
    auto* ra = a->AddComponent<Rigidbody>();
    auto* rbb = b->AddComponent<Rigidbody>();
    // With gravity off and a kinematic, only the contact between the boxes can move b.
    ra->useGravity = rbb->useGravity = false;
    ra->SetKinematic(true);
    auto* fixed = b->AddComponent<FixedJoint>();
    fixed->connectedBody = ra;
    Steps(20);
    EXPECT_NEAR(b->transform->position().x, 5.5f, 0.01f);
    fixed->SetEnabled(false);
    Steps(20);
    // The boxes are fully apart at x = 6.0. The bound of 5.9 leaves room for a small remaining
    // overlap.
    EXPECT_GT(b->transform->position().x, 5.9f);  // pushed out once unjoined
}

}  // namespace
