// Ragdoll: kinematic bones follow the animation; switched, they fall from their pose as one body; and back.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/Ragdoll.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Follows one humanoid through both modes of its ragdoll. SetUp builds ground, skeleton, animator
// and ragdoll in that order, and tests then let time run and compare bodies with bones. While
// animated, the bodies are kinematic with colliders off and trail the pose; SetActive(true) turns
// the animator off and hands the bones to physics, and SetActive(false) reverses that.
class RagdollTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* ground = GameObject::Create("ground");
        auto* box = ground->AddComponent<BoxCollider>();
        box->size = {20, 1, 20};
        // Half of the box's height of 1 below zero puts its top at y = 0.
        ground->transform->SetPosition({0, -0.5f, 0});
        model = GameObject::Create("model");
        model->transform->SetPosition({0, 0, 0});
        skeleton = BuildHumanoidSkeleton(model);
        anim = model->AddComponent<Animator>();
        anim->SetController(CharacterAnimatorController());
        // Built last, when the animator it has to switch off and on is already on the model.
        rag = BuildHumanoidRagdoll(model, skeleton);
    }
    GameObject* model = nullptr;
    HumanoidSkeleton skeleton;
    Animator* anim = nullptr;
    Ragdoll* rag = nullptr;
};

TEST_F(RagdollTest, AnimatedBonesAreKinematicAndFollowThePose) {
    ASSERT_EQ(rag->rigids.size(), 11u);  // ordinals 0, 5 and 8 name real bones
    // One joint fewer than bodies: each body but one hangs from another, so the figure is a single
    // tree.
    EXPECT_EQ(rag->joints.size(), 10u);
    EXPECT_EQ(rag->animator.get(), anim);
    anim->SetFloat("Speed", 1);
    Seconds(0.5f);
    for (auto& r : rag->rigids) {
        EXPECT_TRUE(r->isKinematic());
        EXPECT_FALSE(r->useGravity);
    }
    for (auto& c : rag->cols) EXPECT_FALSE(c->enabled());
    Rigidbody* shin = rag->rigids[2].get();
    // The body may be at most a millimetre from its bone, in a moving pose.
    EXPECT_LT((shin->position() - skeleton[HumanBone::LeftLowerLeg]->position()).magnitude(), 1e-3f);
}

TEST_F(RagdollTest, SwitchedItFallsInOnePieceAndComesBackToTheAnimation) {
    Seconds(0.3f);
    Vector3 hipsStart = skeleton[HumanBone::Hips]->position();
    // Thigh length before the fall; a joint that gives way would change it.
    float legLength =
        (skeleton[HumanBone::LeftLowerLeg]->position() - skeleton[HumanBone::LeftUpperLeg]->position()).magnitude();
    rag->SetActive(true);
    // Comes after the switch, since a kinematic body ignores forces.
    rag->rigids[9]->AddForce({0, 0, -3}, ForceMode::VelocityChange);  // a push on the torso
    EXPECT_FALSE(anim->enabled());
    for (auto& c : rag->cols) EXPECT_TRUE(c->enabled());
    Seconds(2.5f);
    Vector3 hips = skeleton[HumanBone::Hips]->position();
    EXPECT_LT(hips.y, hipsStart.y - 0.4f);  // collapsed
    EXPECT_GT(hips.y, -0.05f);              // on the ground, not through it
    EXPECT_LT(hips.z, hipsStart.z);         // the push took it backwards
    float legNow =
        (skeleton[HumanBone::LeftLowerLeg]->position() - skeleton[HumanBone::LeftUpperLeg]->position()).magnitude();
    EXPECT_NEAR(legNow, legLength, 0.02f);  // the joints hold the limbs on
    for (auto& r : rag->rigids) {
        EXPECT_FALSE(r->isKinematic());
        EXPECT_LT(r->velocity().magnitude(), 0.25f) << r->gameObject->name;  // at rest, not twitching
    }

    rag->SetActive(false);
    // The animator needs to run again before the bones are back in its pose.
    Frames(2);
    EXPECT_TRUE(anim->enabled());
    EXPECT_LT((skeleton[HumanBone::Hips]->position() - hipsStart).magnitude(), 0.05f);
    for (auto& r : rag->rigids) EXPECT_TRUE(r->isKinematic());
    for (auto& c : rag->cols) EXPECT_FALSE(c->enabled());
    Seconds(1.0f);  // and it stays there: nothing falls any more
    EXPECT_LT((skeleton[HumanBone::Hips]->position() - hipsStart).magnitude(), 0.05f);
}

}  // namespace
