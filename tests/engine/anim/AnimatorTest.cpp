// Animator: parameters, transitions, blends, layers, behaviours, events and speed, on a two-bone rig.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Bone 0 turns about Y, bone 1 about X: each clip holds one angle, so the pose reads back as numbers.
ClipRef Hold(const char* name, float yaw, float pitch = 0, float length = 1, bool loop = true) {
    // A single key at time 0 keeps the pose constant for the whole clip, so length and looping
    // affect only the state's time, never the angles.
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    c->Rotate(0, 0, {0, yaw, 0});
    // With a pitch of 0, bone 1 gets no key at all, which differs from a key of 0: the layer test
    // needs a clip that leaves this bone alone.
    if (pitch != 0) c->Rotate(1, 0, {pitch, 0, 0});
    return c;
}

// Brings an angle read as 0 to 360 into the range -180 to 180, so a clip held at -45 that reads
// back as 315 compares as -45.
float Yaw(Transform* t) {
    float y = t->localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// Builds a model with two nested bones, a Rig and an Animator, but sets no controller, so each
// test chooses its own. The order given to SetBones fixes the bone numbers that the clips use.
class AnimatorTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("model");
        b0 = GameObject::Create("b0", go->transform)->transform;
        b1 = GameObject::Create("b1", b0)->transform;
        go->AddComponent<Rig>()->SetBones({b0, b1});
        anim = go->AddComponent<Animator>();
    }
    // Locomotion (blend on Speed 0..1 of 0° and 90°) and Jump (0.5 s, once), back at its end.
    std::shared_ptr<AnimatorController> Locomotion() {
        auto c = std::make_shared<AnimatorController>();
        c->AddFloat("Speed").AddTrigger("Jump").AddBool("Grounded", true);
        AnimatorLayer& base = c->AddLayer("Base");
        int move = base.AddState("Locomotion", Motion::Blend("Speed", {{0, Hold("idle", 0)}, {1, Hold("run", 90)}}));
        int jump = base.AddState("Jump", Motion::Clip(Hold("jump", -45, 0, 0.5f, false)));
        // This transition has no exit time, so the trigger can start the jump at any point of the
        // locomotion loop.
        base.AddTransition(move, jump).If("Jump").Duration(0.1f);
        // Exit time 1 is the end of the clip, 0.5 s after the jump began, and a duration of 0 cuts
        // straight back without a fade.
        base.AddTransition(jump, move).ExitTime(1).Duration(0);
        return c;
    }
    GameObject* go = nullptr;
    Transform* b0 = nullptr;
    Transform* b1 = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
    anim->SetController(Locomotion());
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    anim->SetTrigger("Jump");
    Frames(1);
    EXPECT_TRUE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Jump"));
    // A trigger can be read like a bool; false one frame after it was set shows that the
    // transition used it up.
    EXPECT_FALSE(anim->GetBool("Jump"));
    // Together with the frame that started the fade this makes 7 frames, or 0.117 s, just past the
    // 0.1 s.
    Frames(6);  // the 0.1 s fade is over
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    EXPECT_NEAR(Yaw(b0), -45, 0.1f);
    // The jump has now run for 37 frames, about 0.617 s, which is past its 0.5 s clip. Speed is
    // still 0, so the blend gives yaw 0 again.
    Frames(30);  // the clip ended: its exit-time transition went back
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    EXPECT_NEAR(Yaw(b0), 0, 0.1f);
}

TEST_F(AnimatorTest, ATriggerSetBeforeItsStateWaitsAndResetClearsIt) {
    anim->SetController(Locomotion());
    Frames(1);
    anim->SetTrigger("Jump");
    // No frame runs between the set and the reset, so the transition never gets to see the
    // trigger.
    anim->ResetTrigger("Jump");
    Frames(3);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
    EXPECT_FALSE(anim->IsInTransition(0));
}

TEST_F(AnimatorTest, BlendFollowsSpeedAndMissingParametersAreIgnored) {
    anim->SetController(Locomotion());
    anim->SetFloat("Speed", 0.5f);
    Frames(1);
    // Speed 0.5 lies midway between the children at 0 and 1, so the yaw is midway between 0 and
    // 90.
    EXPECT_NEAR(Yaw(b0), 45, 0.5f);
    anim->SetFloat("Speed", 2.0f);  // beyond the last child: that child alone
    Frames(1);
    EXPECT_NEAR(Yaw(b0), 90, 0.5f);

    // Unknown parameters are tried by name and by hash: writes do nothing, and reads give 0 or
    // false.
    anim->SetFloat("NoSuchParameter", 3.0f);
    anim->SetTrigger(Animator::StringToHash("Nope"));
    EXPECT_FALSE(anim->HasParameter(Animator::StringToHash("Nope")));
    EXPECT_EQ(anim->GetFloat("NoSuchParameter"), 0.0f);
    EXPECT_FALSE(anim->GetBool("Nope"));
    EXPECT_TRUE(anim->HasParameter(Animator::StringToHash("Speed")));
    // The stored value stays at 2. The limit at the last child applies to the blend, not to the
    // parameter.
    EXPECT_EQ(anim->GetFloat(Animator::StringToHash("Speed")), 2.0f);
    EXPECT_TRUE(anim->GetBool("Grounded"));  // a default value
}

TEST_F(AnimatorTest, DampedFloatApproachesWithoutOvershoot) {
    anim->SetController(Locomotion());
    float last = 0;
    for (int i = 0; i < 6; ++i) {
        // The step is taken from the delta passed in, so no frames have to run. Six calls of 1/60
        // s add up to 0.1 s, one damping time, by which the value must be clearly under way but
        // not yet there.
        anim->SetFloat("Speed", 1.0f, 0.1f, 1 / 60.0f);
        float v = anim->GetFloat("Speed");
        EXPECT_GT(v, last);
        EXPECT_LT(v, 1.0f);
        last = v;
    }
    EXPECT_GT(last, 0.2f);
    EXPECT_LT(last, 0.8f);
    // Another second is ten damping times, enough to settle within 0.01 of the target; the small
    // allowance above 1 is for rounding.
    for (int i = 0; i < 60; ++i) anim->SetFloat("Speed", 1.0f, 0.1f, 1 / 60.0f);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1.0f, 0.01f);
    EXPECT_LE(anim->GetFloat("Speed"), 1.0f + 1e-4f);
    anim->SetFloat("Speed", 0.25f);  // set at once
    EXPECT_EQ(anim->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, OverrideLayerWeightsBlendOnlyTheBonesTheLayerKeys) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Pose", Motion::Clip(Hold("base", 90, 40)));
    c->AddLayer("Gun", 0).AddState("Aim", Motion::Clip(Hold("aim", 30)));  // keys bone 0 only
    anim->SetController(c);
    struct Case {
        float weight, yaw;
    };
    // The base layer holds 90 and the Gun layer 30, so a weight of 0.5 gives 90 + 0.5 * (30 - 90)
    // = 60. A weight of 7 is limited to 1 and gives 30. The aim clip has no key for bone 1, so its
    // pitch stays at the base's 40 for every weight.
    for (Case k : {Case{0, 90}, Case{0.5f, 60}, Case{1, 30}, Case{7, 30}}) {
        anim->SetLayerWeight(1, k.weight);
        Frames(1);
        EXPECT_NEAR(Yaw(b0), k.yaw, 0.5f) << "weight " << k.weight;
        EXPECT_NEAR(b1->localEulerAngles().x, 40, 0.5f) << "weight " << k.weight;
    }
    EXPECT_EQ(anim->GetLayerWeight(1), 1.0f);
    anim->SetLayerWeight(0, 0.0f);  // the base layer stays at 1
    EXPECT_EQ(anim->GetLayerWeight(0), 1.0f);
    EXPECT_EQ(anim->GetLayerIndex("Gun"), 1);
    EXPECT_EQ(anim->GetLayerIndex("Melee"), -1);
}

// Reports like the game's state behaviour: enter, a trigger once at a normalised time, exit.
struct Reporter : StateMachineBehaviour {
    float triggerAt = 0.5f;
    bool fired = false;
    std::vector<std::string>* log = nullptr;
    void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override {
        log->push_back("enter");
        fired = false;
    }
    void OnStateUpdate(Animator*, const AnimatorStateInfo& info, int) override {
        // normalizedTime goes on growing past 1 as the state loops, so without the flag the
        // condition would hold on every frame after the first half loop. OnStateEnter clears the
        // flag, which allows one report per entry.
        if (!fired && info.normalizedTime >= triggerAt) {
            fired = true;
            log->push_back("trigger");
        }
    }
    void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { log->push_back("exit"); }
};

TEST_F(AnimatorTest, BehavioursRunOncePerEntryOfALoopingState) {
    std::vector<std::string> log;
    auto c = std::make_shared<AnimatorController>();
    c->AddTrigger("Go").AddTrigger("Back");
    AnimatorLayer& base = c->AddLayer("Base");
    int idle = base.AddState("Idle", Motion::Clip(Hold("idle", 0)));
    int loop = base.AddState("Loop", Motion::Clip(Hold("loop", 90, 0, 0.5f, true)));
    base.AddTransition(idle, loop).If("Go").Duration(0);
    base.AddTransition(loop, idle).If("Back").Duration(0.1f);
    Reporter proto;
    // The log pointer is set before the behaviour is handed to the state, because entering the
    // state writes through it without a check.
    proto.log = &log;
    base.states[loop].AddBehaviour(proto);
    anim->SetController(c);
    ASSERT_NE(anim->GetBehaviour<Reporter>(), nullptr);

    Frames(2);
    anim->SetTrigger("Go");
    // The clip lasts 0.5 s, so normalizedTime gets close to 4, yet the log has one enter and one
    // trigger.
    Seconds(2.0f);  // four loops
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "trigger"}));
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 3.5f);
    anim->SetTrigger("Back");
    // Ten frames outlast the 0.1 s fade back to Idle, so the exit is logged before the next entry.
    // The half second after that entry passes the trigger point at 0.25 s.
    Frames(10);
    anim->SetTrigger("Go");
    Seconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "trigger", "exit", "enter", "trigger"}));
}

// Hears events as a component on the animator's own object, with no registration by name, unlike
// the handler added in the test below.
struct Listener : Component, AnimationEventReceiver {
    std::vector<std::string> heard;
    void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.functionName); }
};

TEST_F(AnimatorTest, EventsFireAtTheirClipTimeEveryLoop) {
    auto clip = std::make_shared<AnimationClip>("fire", 1.0f, true);
    clip->Rotate(0, 0, {0, 10, 0});
    clip->AddEvent(0.3f, "OnShot", 7);
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base").AddState("Fire", Motion::Clip(clip));
    std::vector<float> at;
    int param = 0;
    auto* listener = go->AddComponent<Listener>();
    anim->AddEventHandler("OnShot", [&](const AnimationEvent& e) {
        at.push_back(anim->GetCurrentAnimatorStateInfo(0).normalizedTime);
        param = e.intParameter;
    });
    anim->SetController(c);
    // The event sits at 0.3 s: 17 frames end just before it, and 19 frames, 0.317 s, just after.
    Frames(17);  // 0.283 s
    EXPECT_TRUE(at.empty());
    Frames(2);
    ASSERT_EQ(at.size(), 1u);
    // An event is raised during the update that passes its time, so the time read in the handler
    // can be up to a frame late.
    EXPECT_NEAR(at[0], 0.3f, 1.0f / 60);
    EXPECT_EQ(param, 7);
    Seconds(2.0f);  // 2.317 s: shots at 1.3 and 2.3
    EXPECT_EQ(at.size(), 3u);
    EXPECT_EQ(listener->heard.size(), 3u);
    // Removing the named handler does not affect the component: the shot at 3.3 s reaches the
    // listener only, so its count goes to 4 while the handler's stays at 3.
    anim->RemoveEventHandler("OnShot");
    Seconds(1.0f);
    EXPECT_EQ(at.size(), 3u);
    EXPECT_EQ(listener->heard.size(), 4u);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTimeAndDisabledAnimatorsHold) {
    anim->SetController(Locomotion());
    anim->speed = 2;
    // Half a second at speed 2 advances a 1 s clip by one full length, so normalizedTime is 1.
    Seconds(0.5f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).speed, 2.0f);
    anim->SetEnabled(false);
    Seconds(0.5f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 0.02f);
    anim->SetEnabled(true);  // the component switch keeps the state
    // Time scale 0.5 and speed 2 cancel out, so the next half second adds 0.5 to the 1.0 that was
    // held while disabled.
    Time::timeScale = 0.5f;
    Seconds(0.5f);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 0.02f);
}

TEST_F(AnimatorTest, DeactivatingTheObjectResetsStatesAndParameters) {
    anim->SetController(Locomotion());
    anim->SetFloat("Speed", 1);
    anim->SetTrigger("Jump");
    // After 0.3 s the 0.5 s jump is still playing, so finding Locomotion one frame after
    // reactivation can come only from the reset, not from the clip ending.
    Seconds(0.3f);
    go->SetActive(false);
    go->SetActive(true);
    // Read before any frame runs: switching the object off and on is enough to bring the default
    // back.
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Locomotion"));
}

TEST_F(AnimatorTest, CrossFadeInFixedTimeBlendsThenSettlesAndRestartsItsOwnState) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer& base = c->AddLayer("Base");
    base.AddState("Idle", Motion::Clip(Hold("idle", 0)));
    base.AddState("Fire", Motion::Clip(Hold("fire", 80, 0, 0.6f, false)));
    anim->SetController(c);
    Frames(1);
    anim->CrossFadeInFixedTime("Fire", 0.25f);
    Frames(8);  // 0.133 s of 0.25
    EXPECT_TRUE(anim->IsInTransition(0));
    // A little over half of the fade from 0 to 80 has passed, so the yaw must be near the middle;
    // the wide bounds leave the exact curve open.
    EXPECT_GT(Yaw(b0), 20);
    EXPECT_LT(Yaw(b0), 60);
    Frames(8);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Fire"));
    EXPECT_NEAR(Yaw(b0), 80, 0.1f);
    anim->CrossFadeInFixedTime("Fire", 0.25f);  // again: a fresh play of the same state
    Frames(1);
    // Current and next state are both Fire during this fade. The next one has its own time, which
    // after one frame is about 0.0167 / 0.6 = 0.028.
    EXPECT_TRUE(anim->GetNextAnimatorStateInfo(0).IsName("Fire"));
    EXPECT_LT(anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.05f);

    testing_support::LogCapture log;
    // An unknown state name is reported in the log under the animator's tag.
    anim->CrossFadeInFixedTime("NoSuchState", 0.1f);
    EXPECT_TRUE(log.Contains("[Animator]"));
}

// Cutting into a fade fades on from the pose as it stands: no jump, and every entered state is left once.
TEST_F(AnimatorTest, InterruptedFadeStartsFromTheCurrentPoseAndPlayCutsAtOnce) {
    std::vector<std::string> log;
    struct Named : StateMachineBehaviour {
        std::string name;
        std::vector<std::string>* log = nullptr;
        void OnStateEnter(Animator*, const AnimatorStateInfo&, int) override { log->push_back("+" + name); }
        void OnStateExit(Animator*, const AnimatorStateInfo&, int) override { log->push_back("-" + name); }
    };
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayer& base = c->AddLayer("Base");
    const char* names[] = {"A", "B", "C"};
    const float yaw[] = {0, 90, -60};
    for (int i = 0; i < 3; ++i) {
        base.AddState(names[i], Motion::Clip(Hold(names[i], yaw[i])));
        Named n;
        n.name = names[i];
        n.log = &log;
        // The states are added in the order of the arrays, so index i is the state just created.
        base.states[i].AddBehaviour(n);
    }
    anim->SetController(c);
    Frames(2);
    anim->CrossFadeInFixedTime("B", 0.5f);
    Frames(16);  // a little over halfway to B
    float before = Yaw(b0);
    EXPECT_GT(before, 30);
    anim->CrossFadeInFixedTime("C", 0.5f);
    Frames(1);
    // One frame is a thirtieth of the 0.5 s fade, so the yaw may move only a few degrees. Starting
    // the new fade from the pure pose of A or B instead would jump by far more than the 12
    // allowed.
    EXPECT_NEAR(Yaw(b0), before, 12.0f);  // one frame of the new fade, from where it was
    Seconds(0.6f);
    EXPECT_NEAR(Yaw(b0), -60, 0.5f);
    // A is left when its fade is cut, before C is entered, and B is left once the fade to C is
    // over.
    EXPECT_EQ(log, (std::vector<std::string>{"+A", "+B", "-A", "+C", "-B"}));

    anim->Play("A");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("C"));  // applied at the next update
    Frames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_NEAR(Yaw(b0), 0, 0.5f);
    // With a cut there is no overlap as in a fade: entering A is the last thing logged.
    EXPECT_EQ(log.back(), "+A");
}

TEST_F(AnimatorTest, SelectKeepsItsChoiceWhileVisible) {
    auto c = std::make_shared<AnimatorController>();
    c->AddFloat("Speed").AddFloat("IdleType");
    // Select shows one child as it is instead of mixing neighbours, so IdleType 1 gives the clip
    // held at 20. Speed starts at 0, where the outer blend shows only this selection.
    auto idles = Motion::Select("IdleType", {Hold("a", 0), Hold("b", 20), Hold("c", 40)});
    c->AddLayer("Base").AddState(
        "Move", Motion::Blend("Speed", {Motion::Child{0, idles}, Motion::Child{1, Motion::Clip(Hold("run", 90))}}));
    anim->SetController(c);
    anim->SetFloat("IdleType", 1);
    Frames(1);
    EXPECT_NEAR(Yaw(b0), 20, 0.5f);
    anim->SetFloat("IdleType", 2);  // redrawn while standing: no jump to another pose
    Frames(1);
    EXPECT_NEAR(Yaw(b0), 20, 0.5f);
    anim->SetFloat("Speed", 1);  // running hides the idles: the choice is taken again
    Frames(1);
    anim->SetFloat("Speed", 0);
    Frames(1);
    // The idles had no weight for a frame at Speed 1, so on their return IdleType 2 is read and
    // gives 40.
    EXPECT_NEAR(Yaw(b0), 40, 0.5f);
}

TEST_F(AnimatorTest, SameInputsGiveTheSamePose) {
    // Both animators use the same controller object, so the test also needs each of them to keep
    // its own parameters and state times.
    auto ctrl = Locomotion();
    GameObject* other = GameObject::Create("twin");
    Transform* o0 = GameObject::Create("b0", other->transform)->transform;
    Transform* o1 = GameObject::Create("b1", o0)->transform;
    other->AddComponent<Rig>()->SetBones({o0, o1});
    Animator* twin = other->AddComponent<Animator>();
    anim->SetController(ctrl);
    twin->SetController(ctrl);
    for (int i = 0; i < 90; ++i) {
        // The target climbs from 0 to 29/30 and drops back every 30 frames, so the damped value
        // keeps changing, and the jump at frame 40 falls in the middle of a climb.
        float s = (i % 30) / 30.0f;
        anim->SetFloat("Speed", s, 0.1f, 1 / 60.0f);
        twin->SetFloat("Speed", s, 0.1f, 1 / 60.0f);
        if (i == 40) {
            anim->SetTrigger("Jump");
            twin->SetTrigger("Jump");
        }
        Frames(1);
        // Compared for exact equality on every frame, because a tolerance would hide a small drift
        // between the two.
        ASSERT_EQ(b0->localRotation().y, o0->localRotation().y) << i;
    }
}

}  // namespace
