// The character, guard, doll and needle controllers: the flows the rounds rely on, and the clip table.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/Rig.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Drives the animator controllers the way game code does, through triggers, bools, floats and
// layer weights, and checks which state they reach after a given time. Make builds a humanoid
// skeleton with an animator on it; tests then set parameters, let frames of 1/60 s pass, and ask
// In whether a state has settled. The needle test builds its own one-bone rig instead. The last
// test needs no scene: it compares the clips themselves with the shared table of lengths and event
// times, on which the waits in the other tests also rest.
class HumanoidControllerTest : public testing_support::EngineTest {
protected:
    // The skeleton exists before the animator gets its controller, and it stays in a member so
    // that tests can read bone poses directly.
    Animator* Make(std::shared_ptr<AnimatorController> controller) {
        go = GameObject::Create("model");
        skeleton = BuildHumanoidSkeleton(go);
        Animator* a = go->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }
    // Counts a state only when it is current and no fade is running on that layer. Halfway through
    // a fade out of Jump the answer is false even if Jump is still the current state.
    bool In(Animator* a, const char* state, int layer = 0) {
        return a->GetCurrentAnimatorStateInfo(layer).IsName(state) && !a->IsInTransition(layer);
    }
    GameObject* go = nullptr;
    HumanoidSkeleton skeleton;
};

TEST_F(HumanoidControllerTest, TheGamesParametersAndLayersExist) {
    Animator* a = Make(CharacterAnimatorController());
    // The mixed case is part of the names: isFalling starts small, IsGrounded does not.
    for (const char* p :
         {"isFalling",  "Idle",       "IdleType",    "IdleRand",  "Speed",       "Jump",     "JumpForce",
          "IsJumpDown", "IsGrounded", "Fall",        "Victory",   "VictoryType", "PullIdle", "Pull",
          "AutoPull",   "LeftRight",  "WeaponMelee", "WeaponGun", "WeaponThrow", "Attack"})
        EXPECT_TRUE(a->HasParameter(Animator::StringToHash(p))) << p;
    // Indices found by name are held against the constants, so reordering the layers cannot go
    // unnoticed by code that uses the constants.
    EXPECT_EQ(a->GetLayerIndex("Gun"), HumanoidLayers::Gun);
    EXPECT_EQ(a->GetLayerIndex("Melee"), HumanoidLayers::Melee);
    EXPECT_EQ(a->GetLayerIndex("Throw"), HumanoidLayers::Throw);
    // The upper layers start at weight 0, so a weapon pose has no say until its layer is raised.
    for (int l = 1; l <= 3; ++l) EXPECT_EQ(a->GetLayerWeight(l), 0.0f);
}

TEST_F(HumanoidControllerTest, JumpRunsPrepareJumpDescentAndLandingInTime) {
    Animator* a = Make(CharacterAnimatorController());
    Frames(2);
    a->SetTrigger("Jump");
    // One frame lets the animator take the trigger before the timed wait begins.
    Frames(1);
    Seconds(0.1f);
    EXPECT_TRUE(In(a, "JumpPrepare"));
    Seconds(HumanoidClipTimes::JumpPrepare - 0.05f);  // the wind-up ends on its own
    // This moment may fall inside the fade, where In would be false, so Jump is accepted as either
    // the current or the next state.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump") || a->GetNextAnimatorStateInfo(0).IsName("Jump"));
    Seconds(0.1f);
    EXPECT_TRUE(In(a, "Jump"));
    // Nothing but the flags moves the jump on: IsJumpDown starts the descent and IsGrounded the
    // landing, which then returns to Locomotion by itself.
    a->SetBool("IsJumpDown", true);
    Seconds(0.3f);
    EXPECT_TRUE(In(a, "JumpDown"));
    a->SetBool("IsGrounded", true);
    Seconds(0.1f);
    EXPECT_TRUE(In(a, "JumpLanding"));
    Seconds(HumanoidClipTimes::JumpLanding + 0.2f);
    EXPECT_TRUE(In(a, "Locomotion"));
}

TEST_F(HumanoidControllerTest, AStaleIdleTriggerDoesNotEndAFall) {
    Animator* a = Make(CharacterAnimatorController());
    a->SetTrigger("Idle");  // fired while already moving: nothing takes it
    Frames(3);
    // The old Idle trigger may still be pending here. If it alone could end the fall, the figure
    // would be back in Locomotion well before the second is over.
    a->SetBool("isFalling", true);
    a->SetTrigger("Fall");
    Seconds(1.0f);
    EXPECT_TRUE(In(a, "Fall"));
    // Clearing the flag together with a new Idle trigger is what lets the fall end.
    a->SetBool("isFalling", false);
    a->SetTrigger("Idle");
    Seconds(0.5f);
    EXPECT_TRUE(In(a, "Locomotion"));
}

TEST_F(HumanoidControllerTest, GuardFireShootsOnceAtItsEventTimeThenRests) {
    Animator* a = Make(GuardAnimatorController());
    int shots = 0;
    // Stays -1 if no shot comes, which makes the time below negative and fails that check too.
    int shotFrame = -1;
    a->AddEventHandler("Ins_OnGunFire", [&](const AnimationEvent&) {
        ++shots;
        shotFrame = Time::frameCount;
    });
    Frames(10);
    int start = Time::frameCount;
    // The clip's time runs from the start of the fade, so the shot is measured from this call and
    // not from the end of the 0.25 s blend.
    a->CrossFadeInFixedTime("Fire", 0.25f);
    Seconds(1.5f);
    EXPECT_EQ(shots, 1);
    // Frames turn into seconds at 60 a second: a shot 30 frames after the start counts as 0.5 s.
    // Events fire on whole frames, so two frames of slack are allowed.
    EXPECT_NEAR((shotFrame - start) / 60.0f, HumanoidClipTimes::GuardShot, 2.0f / 60);
    EXPECT_TRUE(In(a, "Idle"));
}

TEST_F(HumanoidControllerTest, AttackPlaysOnTheWeightedWeaponLayerOnly) {
    Animator* a = Make(CharacterAnimatorController());
    std::vector<float> hits;
    a->AddEventHandler("AttackHit", [&](const AnimationEvent& e) { hits.push_back(e.time); });
    // Only the melee layer is weighted, yet the Attack trigger below also starts the gun layer.
    // That difference is what the hit count tests.
    a->SetLayerWeight(HumanoidLayers::Melee, 1);
    Frames(5);
    // Poses are taken after a few frames, when the weighted layer already holds the arm.
    Quaternion held = skeleton[HumanBone::RightUpperArm]->localRotation();
    // Despite its name this keeps the left upper leg's rotation, which the attack must leave
    // alone.
    Quaternion hipsHeld = skeleton[HumanBone::LeftUpperLeg]->localRotation();
    a->SetTrigger("Attack");
    Seconds(0.2f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(HumanoidLayers::Melee).IsName("Attack"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(HumanoidLayers::Gun).IsName("Attack"));  // it runs, unseen
    EXPECT_GT(Quaternion::Angle(held, skeleton[HumanBone::RightUpperArm]->localRotation()), 45.0f);
    EXPECT_LT(Quaternion::Angle(hipsHeld, skeleton[HumanBone::LeftUpperLeg]->localRotation()), 1.0f);
    Seconds(1.0f);
    ASSERT_EQ(hits.size(), 1u);  // the unweighted layers send nothing
    // The event carries its time within the clip, so it equals the table value exactly, whatever
    // frame it was sent on.
    EXPECT_FLOAT_EQ(hits[0], HumanoidClipTimes::MeleeHit);
    EXPECT_TRUE(In(a, "Hold", HumanoidLayers::Melee));
}

TEST_F(HumanoidControllerTest, PullSidesMirrorAndPullRestartsWhilePulling) {
    Animator* a = Make(CharacterAnimatorController());
    a->SetTrigger("PullIdle");
    Seconds(0.5f);
    EXPECT_TRUE(In(a, "PullIdle"));
    float rightSide = skeleton[HumanBone::Hips]->localEulerAngles().y;
    a->SetFloat("LeftRight", 1);
    // A single frame is enough, so the side switches at once and is not eased in.
    Frames(1);
    float leftSide = skeleton[HumanBone::Hips]->localEulerAngles().y;
    // DeltaAngle brings angles to a signed turn from 0: readings of 20 and 340 become 20 and -20,
    // which are mirror images.
    EXPECT_NEAR(Mathf::DeltaAngle(0, rightSide), -Mathf::DeltaAngle(0, leftSide), 0.5f);
    // Without a real turn, two zero angles would pass as mirrored.
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(0, rightSide)), 10.0f);
    a->SetTrigger("Pull");
    Seconds(0.6f);
    // Fired 0.6 s into the first pull. Had it not restarted, the state would be about 0.8 s in by
    // the next check instead of near its beginning.
    a->SetTrigger("Pull");
    Seconds(0.2f);
    EXPECT_TRUE(In(a, "Pull"));
    EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    // A full clip length from here is more than the restarted pull has left, so it must have gone
    // back to waiting.
    Seconds(HumanoidClipTimes::Pull);
    EXPECT_TRUE(In(a, "PullIdle"));
    a->SetBool("AutoPull", true);
    Seconds(0.4f);
    EXPECT_TRUE(In(a, "PullAuto"));
}

TEST_F(HumanoidControllerTest, NeedlePressSendsOnDownAndLiftReturns) {
    GameObject* needle = GameObject::Create("needle");
    Transform* tip = GameObject::Create("tip", needle->transform)->transform;
    // The rig is given its single bone by hand, before the animator is added.
    needle->AddComponent<Rig>()->SetBones({tip});
    Animator* a = needle->AddComponent<Animator>();
    a->SetController(NeedleAnimatorController());
    int down = 0;
    // Adds up the parameters, so one event carrying 3 gives 3 and a repeated one would give 6.
    a->AddEventHandler("OnDown", [&](const AnimationEvent& e) { down += e.intParameter; });
    Frames(5);
    // The resting height is read once the controller has posed the tip, not from the height it was
    // created at.
    float upY = tip->localPosition().y;
    a->SetTrigger("MoveDown");
    Seconds(0.5f);
    EXPECT_EQ(down, 3);
    EXPECT_TRUE(In(a, "Press"));
    EXPECT_LT(tip->localPosition().y, upY - 0.08f);
    a->SetTrigger("MoveUp");
    Seconds(0.3f);
    EXPECT_TRUE(In(a, "Up"));
}

TEST(HumanoidClipTable, LengthsAndEventsAreTheDocumentedOnes) {
    // A null event means the clip must carry none at all.
    struct Row {
        const char* clip;
        float length;
        bool loop;
        const char* event;
        float eventTime;
    };
    // Expected values come from the shared constants, so this shows that clips and constants agree
    // and does not pin the numbers.
    const Row rows[] = {
        {"Walk", HumanoidClipTimes::Walk, true, nullptr, 0},
        {"Run", HumanoidClipTimes::Run, true, nullptr, 0},
        {"Idle0", HumanoidClipTimes::Idle, true, nullptr, 0},
        {"Idle7", HumanoidClipTimes::Idle, true, nullptr, 0},
        {"Freeze1", HumanoidClipTimes::Freeze, true, nullptr, 0},
        {"Freeze18", HumanoidClipTimes::Freeze, true, nullptr, 0},
        {"Sit", HumanoidClipTimes::Idle, true, nullptr, 0},
        {"JumpPrepare", HumanoidClipTimes::JumpPrepare, false, nullptr, 0},
        {"Jump", HumanoidClipTimes::Jump, false, nullptr, 0},
        {"JumpLanding", HumanoidClipTimes::JumpLanding, false, nullptr, 0},
        {"Pull", HumanoidClipTimes::Pull, false, nullptr, 0},
        {"GunAttack", HumanoidClipTimes::GunAttack, false, "AttackHit", HumanoidClipTimes::GunShot},
        {"MeleeAttack", HumanoidClipTimes::MeleeAttack, false, "AttackHit", HumanoidClipTimes::MeleeHit},
        {"ThrowAttack", HumanoidClipTimes::ThrowAttack, false, "AttackHit", HumanoidClipTimes::ThrowRelease},
        {"GuardFire", HumanoidClipTimes::GuardFire, false, "Ins_OnGunFire", HumanoidClipTimes::GuardShot},
        {"NeedleDown", HumanoidClipTimes::NeedleDown, false, "OnDown", HumanoidClipTimes::NeedleHit},
        {"DollTurn", HumanoidClipTimes::DollTurn, false, nullptr, 0},
    };
    for (const Row& r : rows) {
        ClipRef c = HumanoidClip(r.clip);
        ASSERT_TRUE(c) << r.clip;
        EXPECT_FLOAT_EQ(c->length(), r.length) << r.clip;
        EXPECT_EQ(c->isLooping(), r.loop) << r.clip;
        if (r.event) {
            // Asserted because the next lines index the first event, which an empty list would not
            // have.
            ASSERT_EQ(c->events().size(), 1u) << r.clip;
            EXPECT_EQ(c->events()[0].functionName, r.event);
            EXPECT_FLOAT_EQ(c->events()[0].time, r.eventTime);
        } else {
            EXPECT_TRUE(c->events().empty()) << r.clip;
        }
    }
    // The numbering starts at 0, so the last dance is VictoryDances - 1.
    for (int i = 0; i < HumanoidClipTimes::VictoryDances; ++i) EXPECT_TRUE(HumanoidClip("Victory" + std::to_string(i)));
    // An unknown clip name gives an empty reference, which is what makes the checks by name above
    // mean something.
    EXPECT_FALSE(HumanoidClip("Moonwalk"));
    // The doll's head is the round's to turn.
    for (const char* n : {"DollIdle", "DollSing", "DollTurn", "DollWatch"})
        EXPECT_FALSE(HumanoidClip(n)->boneMask() & (1u << BoneIndex(HumanBone::Head))) << n;
}

}  // namespace
