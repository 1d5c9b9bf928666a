/*
 * Checks how a humanoid body passes between animator and physics, and how animation states report
 * their progress. Death and revive reach the ragdoll controller as events on the shared bus, and
 * it reacts only when they concern the gamer it was bound to. The clip tests listen to the same
 * bus for enter, trigger and exit messages, so their watchers are set up before the first animator
 * frame. The last test follows a worn model through a whole jump, from wind-up to landing.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/anim/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/AnimationStateMachine.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/actors/RagdollController.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class Ragdolls : public gameplay_test::GameplayTest {
protected:
    GameObject* gamer = nullptr;
    RagdollController* ragdoll = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        gamer = GameObject::Create("Gamer");
        GameObject* model = GameObject::Create("Model", gamer->transform);
        // Order matters here: the skeleton is built first because the ragdoll is made from it. The
        // controller sits on the model but is bound to the gamer above it, which is the object
        // that death and revive events name.
        ConstructionScope scope(model);
        HumanoidSkeleton skeleton = BuildHumanoidSkeleton(model);
        model->AddComponent<Animator>()->SetController(CharacterAnimatorController());
        BuildHumanoidRagdoll(model, skeleton);
        ragdoll = model->AddComponent<RagdollController>();
        ragdoll->Init(gamer->transform);
    }
    // Only builds the message; each test posts it itself. A null attacker is a valid case, tested
    // below.
    std::shared_ptr<MessageAttack> Death(GameObject* victim, GameObject* attacker) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        msg->attacker = attacker;
        return msg;
    }
    // The one bone pushed: the fastest.
    Vector3 Push() const {
        // Read straight after the death event with no frame in between, so gravity and collisions
        // have not yet changed the velocities.
        Vector3 best;
        for (auto& b : ragdoll->rigids)
            if (b && b->velocity().magnitude() > best.magnitude()) best = b->velocity();
        return best;
    }
};

TEST_F(Ragdolls, KilledFromTheFrontFallsBackwardsWithALift) {
    Frames(1);
    ASSERT_GE(ragdoll->rigids.size(), 9u);
    EXPECT_FALSE(ragdoll->IsRagdoll());
    EXPECT_TRUE(ragdoll->rigids[0]->isKinematic());
    GameObject* hunter = GameObject::Create("Hunter");
    hunter->transform->SetPosition(Vector3(0, 0, 3));  // in front of the gamer (+z)
    EventDispatcherExtension::PostEvent(EventID::OnDeath, Death(gamer, hunter));
    EXPECT_TRUE(ragdoll->IsRagdoll());
    EXPECT_FALSE(ragdoll->anim->enabled());
    const Vector3 v = Push();
    // The attacker stands at z = +3, so away from it is -z. The limits leave 1 unit of slack on
    // the weak side and 0.01 elsewhere, and the lift must lie between 5 and 15.
    EXPECT_LT(v.z, -19.0f) << "20 to 40 units/s away from the attacker";
    EXPECT_GE(v.z, -40.01f);
    EXPECT_GE(v.y, 4.99f);
    EXPECT_LE(v.y, 15.01f);
    for (auto& b : ragdoll->rigids) EXPECT_FALSE(b->isKinematic());
}

TEST_F(Ragdolls, WithoutAnAttackerTheBodyGoesTowardsItsBackAndOthersDeathsAreIgnored) {
    Frames(1);
    GameObject* other = GameObject::Create("Other");
    // Same event, different victim: the controller has to compare the victim with its own gamer
    // before it falls.
    EventDispatcherExtension::PostEvent(EventID::OnDeath, Death(other, nullptr));
    EXPECT_FALSE(ragdoll->IsRagdoll());
    gamer->transform->SetEulerAngles(Vector3(0, 90, 0));  // facing +x
    EventDispatcherExtension::PostEvent(EventID::OnDeath, Death(gamer, nullptr));
    // Turned by 90 degrees the gamer faces +x, so a fall towards its back must show as negative x.
    EXPECT_LT(Push().x, -19.0f);
}

TEST_F(Ragdolls, ReviveAndDeactivationGiveTheBonesBackToTheAnimator) {
    Frames(1);
    EventDispatcherExtension::PostEvent(EventID::OnDeath, Death(gamer, nullptr));
    // The revive event carries the revived object itself, unlike the death event, which carries a
    // message.
    EventDispatcherExtension::PostEvent(EventID::OnReborn, GameObject::Create("Someone"));
    EXPECT_TRUE(ragdoll->IsRagdoll()) << "a revive of another object";
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gamer);
    EXPECT_FALSE(ragdoll->IsRagdoll());
    EXPECT_TRUE(ragdoll->anim->enabled());
    EXPECT_TRUE(ragdoll->rigids[3]->isKinematic());
    // Killed again so that deactivation, and not a revive, has to end the ragdoll. The colliders
    // must be off afterwards too.
    EventDispatcherExtension::PostEvent(EventID::OnDeath, Death(gamer, nullptr));
    ragdoll->gameObject->SetActive(false);
    EXPECT_FALSE(ragdoll->IsRagdoll());
    for (auto& c : ragdoll->cols) EXPECT_FALSE(c->enabled());
}

// A one-state controller playing a 1 s looping clip with the behaviour on it.
std::shared_ptr<AnimatorController> ClipController(float triggerAt) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer& base = c->AddLayer("Base");
    int s = base.AddState("Attack", Motion::Clip(HumanoidClip("Run")), 0.6f);  // 0.6 s clip at 0.6: 1 s
    base.states[s].AddBehaviour(AnimationStateMachine(AnimationID::Attack, triggerAt));
    // This state has no behaviour, so switching to it yields the exit message of the first state
    // and nothing else.
    base.AddState("Other", Motion::Clip(HumanoidClip("Idle0")));
    return c;
}

TEST_F(Ragdolls, ClipReportsEnterTriggerOncePerEntryAndExitWithTheSameMessages) {
    GameObject* go = GameObject::Create("Clip");
    BuildHumanoidSkeleton(go);
    Animator* animator = go->AddComponent<Animator>();
    // Created before the controller is set, so that the enter message of the first frame is
    // caught.
    BusWatcher bus({EventID::OnAnimatorTrigger});
    animator->SetController(ClipController(0.5f));
    Frames(1);
    auto state = [&](size_t i) { return std::any_cast<std::shared_ptr<MessageAnimator>>(bus.posts[i].payload); };
    ASSERT_EQ(bus.posts.size(), 1u);
    EXPECT_EQ(state(0)->state, AnimationState::Enter);
    EXPECT_EQ(state(0)->source.get(), go);
    // One frame plus 0.45 s is about 0.47 s, just short of the trigger at 0.5; the next 0.1 s
    // passes it.
    Seconds(0.45f);
    EXPECT_EQ(bus.posts.size(), 1u);
    Seconds(0.1f);
    ASSERT_EQ(bus.posts.size(), 2u);
    EXPECT_EQ(state(1)->state, AnimationState::Trigger);
    // Two more seconds carry the 1 s loop past the trigger point twice more without another post.
    Seconds(2.0f);
    EXPECT_EQ(bus.posts.size(), 2u) << "once per entry however long it loops";
    animator->Play("Other");
    Frames(2);
    ASSERT_EQ(bus.posts.size(), 3u);
    EXPECT_EQ(state(2)->state, AnimationState::Exit);
    animator->Play("Attack");
    Frames(2);
    ASSERT_GE(bus.posts.size(), 4u);
    // Compares pointers, not contents: a listener that keeps the message does not get a separate
    // object for each entry.
    EXPECT_EQ(state(3).get(), state(0).get()) << "the messages are reused";
}

TEST_F(Ragdolls, ClipWithTriggerAtZeroReportsEnterAndTriggerAtOnce) {
    GameObject* go = GameObject::Create("Clip");
    BuildHumanoidSkeleton(go);
    Animator* animator = go->AddComponent<Animator>();
    BusWatcher bus({EventID::OnAnimatorTrigger});
    // A trigger point of 0 is already reached on entry, so a single frame must post both messages,
    // enter first.
    animator->SetController(ClipController(0));
    Frames(1);
    ASSERT_EQ(bus.posts.size(), 2u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<MessageAnimator>>(bus.posts[1].payload)->state, AnimationState::Trigger);
}

// A worn model reports its jump phases, whose ends the jumping gamers wait for: the wind-up's end starts the
// jump, the landing's end lets the gamer walk on.
TEST_F(Ragdolls, AWornModelReportsTheStartAndEndOfEachJumpPhase) {
    RegisterModelPrefabs();
    ReportJumpClips();
    ReportJumpClips();  // once per run
    BaseGamer* jumper = GameObject::Create("Jumper")->AddComponent<BaseGamer>();
    WearModel(jumper, Prefab::Find(CharacterLooks().front().prefab), false);
    ASSERT_TRUE(jumper->characterGo && jumper->anim);
    BusWatcher bus({EventID::OnAnimatorTrigger});
    // Counts the posts for one clip and phase that come from this model. Exact counts of 1 also
    // show that the second ReportJumpClips call did not double the reports.
    auto seen = [&](AnimationID id, AnimationState state) {
        int n = 0;
        for (auto& p : bus.posts) {
            auto m = std::any_cast<std::shared_ptr<MessageAnimator>>(p.payload);
            n += m->animId == id && m->state == state && m->source.get() == jumper->characterGo.get();
        }
        return n;
    };
    Frames(2);
    jumper->anim->SetTrigger("Jump");
    // Half the wind-up, then a whole one: 1.5 lengths in all, so the two checks fall on either
    // side of its end.
    Seconds(HumanoidClipTimes::JumpPrepare * 0.5f);
    EXPECT_EQ(seen(AnimationID::JumpPrepare, AnimationState::Enter), 1);
    EXPECT_EQ(seen(AnimationID::JumpPrepare, AnimationState::Exit), 0) << "the wind-up still plays";
    Seconds(HumanoidClipTimes::JumpPrepare);
    EXPECT_EQ(seen(AnimationID::JumpPrepare, AnimationState::Exit), 1);
    EXPECT_EQ(seen(AnimationID::Jump, AnimationState::Enter), 1) << "its end starts the jump";
    // The jump and the fall end on animator flags and not after a set time, so the test sets them
    // as a gamer would.
    jumper->anim->SetBool("IsJumpDown", true);
    Seconds(0.3f);
    EXPECT_EQ(seen(AnimationID::JumpDown, AnimationState::Enter), 1);
    jumper->anim->SetBool("IsGrounded", true);
    Seconds(HumanoidClipTimes::JumpLanding * 0.5f);
    EXPECT_EQ(seen(AnimationID::JumpLanding, AnimationState::Enter), 1);
    EXPECT_EQ(seen(AnimationID::JumpLanding, AnimationState::Exit), 0);
    // The extra 0.2 s leaves room for the change back to walking before the exit is counted.
    Seconds(HumanoidClipTimes::JumpLanding + 0.2f);
    EXPECT_EQ(seen(AnimationID::JumpLanding, AnimationState::Exit), 1) << "once, back to the walk";
}

}  // namespace
