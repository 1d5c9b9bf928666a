/*
 * Enters the character states one at a time on a bare actor and checks velocity, animator
 * parameters, bus messages and how often each completion fires. A state is built on the actor and
 * its state machine, gets an OnDone that counts into a shared counter, and starts through
 * ChangeState, which may carry boxed data such as a duration, a target or a flag. The actor has no
 * gravity, so vertical speed is what the test or the state sets. The last test covers the jump
 * pad, which reports through the bus instead.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/Messages.h"
#include "gameplay/actors/Character.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/JumpFiniteState.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class CharacterStates : public gameplay_test::GameplayTest {
protected:
    Character* actor = nullptr;
    Rigidbody* body = nullptr;
    int done = 0;

    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Actor");
        ConstructionScope scope(go);
        body = go->AddComponent<Rigidbody>();
        body->useGravity = false;
        go->AddComponent<CapsuleCollider>()->center = Vector3(0, 1, 0);  // the pivot at the feet
        // The skeleton and animator are in place before Character is added. Nothing here sets
        // actor->anim, though Param reads it, so the character has to find the animator by itself.
        GameObject* model = GameObject::Create("Model", go->transform);
        BuildHumanoidSkeleton(model);
        model->AddComponent<Animator>()->SetController(CharacterAnimatorController());
        actor = go->AddComponent<Character>();
        actor->rigid = body;
    }
    float Param(int hash) const { return actor->anim->GetFloat(hash); }
    // topY is the height of the surface: the box is 1 high and centred half a unit lower, so
    // Ground(0) has its top at the actor's feet.
    GameObject* Ground(float topY) {
        GameObject* g = GameObject::Create("Ground");
        g->layer = LayerMask::NameToLayer("Envi");
        g->transform->SetPosition(Vector3(0, topY - 0.5f, 0));
        g->AddComponent<BoxCollider>()->size = Vector3(10, 1, 10);
        return g;
    }
};

TEST_F(CharacterStates, TimerOfZeroEndsInItsFirstFrameAndABoxedDurationStays) {
    BusWatcher bus({EventID::OnFSMStateEnter, EventID::OnFSMStateUpdate});
    TimerFiniteState timer(actor, actor->fsm.get(), 0);
    timer.OnDone = [&] { ++done; };
    actor->fsm->ChangeState(&timer);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bus.Count(EventID::OnFSMStateUpdate), 0);
    EXPECT_EQ(bus.Last<FiniteState*>(EventID::OnFSMStateEnter), &timer);

    done = 0;
    actor->fsm->ChangeState(&timer, 2.5f);
    // The waits straddle the duration: 2.45 s is still short of 2.5, and 2.55 s is past it.
    Seconds(2.45f);
    EXPECT_EQ(done, 0);
    Seconds(0.1f);
    EXPECT_EQ(done, 1);
    auto last = bus.Last<std::shared_ptr<MessageFSMUpdate>>(EventID::OnFSMStateUpdate);
    EXPECT_LT(last->process, 1.0f);
    EXPECT_FLOAT_EQ(last->total, 2.5f);
    actor->fsm->ChangeState(&timer);
    EXPECT_FLOAT_EQ(timer.totalTime, 2.5f) << "kept for entries without data";
    // The 3 is boxed as an int while the state unboxes a float, so the duration has to be written
    // as 3.0f.
    EXPECT_THROW(actor->fsm->ChangeState(&timer, 3), std::bad_any_cast);
}

TEST_F(CharacterStates, TargetWalkWithoutAPointStandsAndWithOneArrivesOnce) {
    MotionTargetFiniteState walk(actor, actor->fsm.get(), 4.0f, 1.0f);
    walk.OnDone = [&] { ++done; };
    actor->SetAnimationFloat(AnimationHashConstant::SpeedHash, 0.3f, true);
    actor->fsm->ChangeState(&walk);
    Frames(30);
    // Without a point the state counts as reached from the start but doesn't call OnDone, so a
    // caller can't wait for a completion here.
    EXPECT_TRUE(walk.isReached);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(Param(AnimationHashConstant::SpeedHash), 0.3f) << "Speed unchanged";
    EXPECT_LT(body->velocity().magnitude(), 1e-4f);

    // The point is 5 units from the origin (3, 4, 5), far enough for a real walk before the
    // arrival.
    actor->fsm->ChangeState(&walk, Vector3(3, 0, 4));
    EXPECT_FLOAT_EQ(Param(AnimationHashConstant::SpeedHash), 1.0f);
    RunUntil([&] { return done > 0; }, 3.4f);
    EXPECT_EQ(done, 1);
    Vector3 p = actor->transform->position();
    EXPECT_LT(Vector3::Distance(Vector3(p.x, 0, p.z), Vector3(3, 0, 4)), 0.3f);
    // Ten more frames at the target show that arriving is reported once and not on every frame
    // spent there.
    Frames(10);
    EXPECT_EQ(done, 1);
}

TEST_F(CharacterStates, StraightRunKeepsVerticalVelocityAtZeroAndFacesForward) {
    MotionAIFiniteState run(actor, actor->fsm.get(), 1.0f, 3.0f);
    run.OnDone = [&] { ++done; };
    // Both starting values are wrong on purpose: the actor faces +x and moves up at 5, so the
    // checks below pass only if the state overrides heading and vertical speed.
    actor->transform->SetEulerAngles(Vector3(0, 90, 0));
    body->SetVelocity(Vector3(0, 5, 0));
    actor->fsm->ChangeState(&run);
    EXPECT_GE(run.speedDelta, 0.5f);
    EXPECT_LE(run.speedDelta, 1.0f);
    Frames(10);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-3f);
    // speedDelta is drawn between 0.5 and 1 on entry, so the run goes at 1.5 to 3 units a second
    // along world z.
    EXPECT_NEAR(body->velocity().z, 3.0f * run.speedDelta, 1e-3f);
    EXPECT_NEAR(Vector3::Dot(actor->transform->forward(), Vector3::forward()), 1.0f, 1e-3f);
    Seconds(1.0f);
    EXPECT_EQ(done, 1);
    actor->fsm->ChangeState(&run);
    actor->fsm->Clear();
}

TEST_F(CharacterStates, VictoryFacesWorldBackWhateverTheHeadingAndNeverEnds) {
    VictoryFiniteState win(actor, actor->fsm.get());
    win.OnDone = [&] { ++done; };
    actor->transform->SetEulerAngles(Vector3(0, 37, 0));
    body->SetVelocity(Vector3(1, 0, 1));
    actor->fsm->ChangeState(&win);
    EXPECT_LT(body->velocity().magnitude(), 1e-4f);
    const float dance = Param(AnimationHashConstant::VictoryTypeParam);
    EXPECT_GE(dance, 0.0f);
    EXPECT_LE(dance, 6.0f);
    // The parameter is a float but must hold a whole number from 0 to 6, one of seven dances. A
    // value in between would not name one.
    EXPECT_FLOAT_EQ(dance, std::round(dance));
    Seconds(1.2f);
    EXPECT_NEAR(Vector3::Dot(actor->transform->forward(), Vector3::back()), 1.0f, 1e-3f);
    EXPECT_EQ(done, 0);
}

TEST_F(CharacterStates, FallCallsItsCompletionOnceAfterItsTime) {
    FallFiniteState fall(actor, actor->fsm.get(), 2.0f);
    fall.OnDone = [&] { ++done; };
    actor->fsm->ChangeState(&fall);
    EXPECT_TRUE(actor->anim->GetBool(AnimationHashConstant::IsFallingHash));
    Seconds(1.95f);
    EXPECT_EQ(done, 0);
    // Runs nearly a second past the 2 s, so a completion made on every frame after the time would
    // count far above 1.
    Seconds(1.0f);
    EXPECT_EQ(done, 1) << "latched: once, not every frame after its time";
    actor->fsm->ChangeState(&fall);
    Seconds(2.1f);
    EXPECT_EQ(done, 2) << "a new entry may end again";
}

TEST_F(CharacterStates, AscentNeverEndsWhileRisingAndDescentNotInItsFirstQuarterSecond) {
    Ground(0);
    JumpFiniteState up(actor, actor->fsm.get());
    up.OnDone = [&] { ++done; };
    // Set beforehand so that clearing can be seen: entry without data leaves the flag alone, while
    // entry with true resets it.
    actor->SetAnimationBool(AnimationHashConstant::JumpDownHash, true);
    actor->fsm->ChangeState(&up);
    EXPECT_TRUE(actor->anim->GetBool(AnimationHashConstant::JumpDownHash)) << "an ordinary jump sets nothing";
    body->SetVelocity(Vector3(0, 3, 0));
    Frames(10);
    EXPECT_EQ(done, 0) << "rising, ground or not";
    // Gravity is off, so the sign of the vertical speed is turned by hand. Ten frames at 3 have
    // lifted the actor about half a unit, and the ascent ends because it now moves down.
    body->SetVelocity(Vector3(0, -1, 0));
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(up.isJumpDown);
    actor->fsm->ChangeState(&up, true);
    EXPECT_FALSE(actor->anim->GetBool(AnimationHashConstant::JumpDownHash)) << "a forced jump clears it";

    done = 0;
    JumpDownFiniteState down(actor, actor->fsm.get());
    down.OnDone = [&] { ++done; };
    body->SetVelocity(Vector3::zero());
    actor->fsm->ChangeState(&down);
    // Fifteen frames of 1/60 s come to 0.25 s, where the descent must still hold, and two more
    // bring it to about 0.283 s, past the limit.
    Frames(15);
    EXPECT_EQ(done, 0) << "not before 0.25 s";
    Frames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(CharacterStates, JumpPadReportsEveryEntrantWithOneReusedMessage) {
    GameObject* pad = GameObject::Create("Pad");
    BoxCollider* trigger = pad->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = Vector3(2, 2, 2);
    pad->transform->SetPosition(Vector3(0, 0, 10));
    JumpPoint* point = nullptr;
    {
        ConstructionScope scope(pad);
        point = pad->AddComponent<JumpPoint>();
        point->jumpDirector = JumpDirector::TopLeft;
    }
    BusWatcher bus({EventID::OnJump});
    // The crate has no Character, so its report shows that the pad doesn't ask what kind of body
    // enters.
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<Rigidbody>()->useGravity = false;
    crate->AddComponent<BoxCollider>();
    crate->transform->SetPosition(Vector3(0, 0, 10));
    body->SetPosition(Vector3(0, 0, 10));
    Frames(3);
    // Three frames give two messages, one for each body, so a body that stays inside isn't
    // reported again.
    ASSERT_EQ(bus.Count(EventID::OnJump), 2);
    auto first = std::any_cast<std::shared_ptr<MessageJump>>(bus.posts[0].payload);
    auto second = std::any_cast<std::shared_ptr<MessageJump>>(bus.posts[1].payload);
    // Since both posts share one object, a listener that keeps the pointer will see it change with
    // the next jump and should copy what it needs.
    EXPECT_EQ(first.get(), second.get()) << "one message object";
    EXPECT_NEAR(first->forward.x, -0.6f, 1e-3f);
}

}  // namespace
