/*
 * Runs tweens through the public calls, steps frames with the fixture, then checks the tweened
 * values, the callback order and the state of the handles. Many cases share the fixture's one
 * float and its event list, so a leftover value or event from an earlier step changes what a later
 * step sees, and resets between steps matter. Time moves in whole frames, so values read
 * mid-flight are compared with a tolerance, while end values are mostly compared exactly. Where a
 * position is read on the way, the tween is usually linear, which makes elapsed time divided by
 * duration the fraction travelled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

// Used as the unit for timing tolerances: a callback can fire only on a frame, so it may be seen
// up to one frame after its due time.
constexpr float kFrame = 1.0f / 60.0f;

// The getters, setters and notes handed out here capture `this`, so they are valid only as long as
// the fixture object.
class Tweening : public EngineTest {
protected:
    float value = 0;
    std::vector<std::string> events;

    // A linear float tween on `value` (linear so positions are easy to read).
    Tween Value(float to, float duration) {
        // Two live tweens from here write the same float, and whichever is updated last in a frame
        // decides what is read afterwards.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, to, duration).SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        // `what` is captured by copy because the callback runs long after the argument has gone
        // out of scope.
        return [this, what] { events.push_back(what); };
    }
    Transform* NewTransform(const char* name = "t") { return GameObject::Create(name)->transform; }
};

// ---- kill, complete, zero length, delay ----

TEST_F(Tweening, KillStopsWhereItStandsAndKillCompleteFinishesInsideTheCall) {
    Tween a = Value(10, 1).OnComplete(Note("a.complete")).OnKill(Note("a.kill"));
    // 30 frames of 1/60 s are half of the one second tween, so the value should be 10 * 0.5 = 5.
    Frames(30);
    float mid = value;
    EXPECT_NEAR(mid, 5, 0.05f);
    a.Kill();
    // The exact list also proves that a plain Kill() does not run OnComplete.
    EXPECT_EQ(events, std::vector<std::string>{"a.kill"});
    EXPECT_FALSE(a.IsActive());
    Frames(10);
    EXPECT_EQ(value, mid) << "a killed tween leaves the value where it stood";

    value = 0;
    Tween b = Value(4, 1).OnComplete(Note("b.complete")).OnKill(Note("b.kill"));
    Frames(3);
    // Drops the "a.kill" left by the first half, so the comparison below sees only what Kill(true)
    // fires.
    events.clear();
    b.Kill(true);
    // No frame has run since the call: completion happened inside it, then the kill.
    EXPECT_EQ(value, 4);
    EXPECT_EQ(events, (std::vector<std::string>{"b.complete", "b.kill"}));
    EXPECT_FALSE(b.IsActive());
    Frames(5);
    EXPECT_EQ(events.size(), 2u) << "nothing fires twice";
}

TEST_F(Tweening, CompleteBeforeTheDelayEndsStartsThenCompletesAtOnce) {
    // Two frames are about 0.03 s of the 5 s delay, so Complete() has to skip the rest of the
    // delay, run OnStart and then finish, in that order and inside the call.
    Tween t = Value(3, 2).SetDelay(5).OnStart(Note("start")).OnComplete(Note("complete"));
    Frames(2);
    t.Complete();
    EXPECT_EQ(value, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_FALSE(t.IsActive()) << "auto-killed after completing";

    // Without auto-kill the tween stays alive and complete, and can be restarted.
    value = 0;
    // The start value read here is the 0 set just above, and that is what Restart() must write
    // back after Complete() has moved the value to 1.
    Tween kept = Value(1, 0.5f).SetAutoKill(false);
    kept.Complete();
    EXPECT_TRUE(kept.IsActive());
    EXPECT_TRUE(kept.IsComplete());
    kept.Restart();
    EXPECT_EQ(value, 0) << "restart goes back to the start value";
    Seconds(0.25f);
    EXPECT_NEAR(value, 0.5f, 0.02f);
}

TEST_F(Tweening, EndlessLoopsCannotComplete) {
    Tween t = Value(1, 1).SetLoops(-1).OnComplete(Note("complete"));
    Seconds(0.5f);
    // An endless tween has no last cycle to land on, so Complete() changes nothing and the value
    // stays at its half-way 0.5. For the same reason Kill(true) below only kills, without
    // OnComplete.
    t.Complete();
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_NEAR(value, 0.5f, 0.02f);
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(Tweening, ZeroLengthTweenCompletesAtTheNextUpdate) {
    Tween t = Value(7, 0).OnStart(Note("start")).OnComplete(Note("complete"));
    bool called = false;
    Tweens::DelayedCall(0, [&] { called = true; });
    EXPECT_EQ(value, 0) << "nothing happens inside the creating call";
    EXPECT_TRUE(events.empty());
    // One frame is enough for a zero length tween to run its whole life: OnStart, the write of the
    // end value, OnComplete and the auto-kill.
    Frames(1);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
    EXPECT_TRUE(called);
    EXPECT_FALSE(t.IsActive());

    // Still at the next update with time frozen, and with endless loops (one cycle).
    Time::timeScale = 0;
    value = 0;
    // With a length of zero, endless loops would never let the update finish, so the tween must
    // count as a single cycle. Frozen time does not hold it back, since it needs no time to pass.
    Tween frozen = Value(2, 0).SetLoops(-1);
    Frames(1);
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(frozen.IsActive());
}

TEST_F(Tweening, DelayEndsWithOnStartAndTheStartValueIsReadThen) {
    Tween t = Value(10, 1).SetDelay(0.5f).OnStart(Note("start"));
    // 0.45 s is just short of the 0.5 s delay. Elapsed() stays 0 because the delay is not part of
    // the tween's own time.
    Seconds(0.45f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(t.Elapsed(), 0);
    value = 6;  // changed during the delay: the tween goes from here
    // At 0.55 s the tween itself has run about 0.05 s: 6 + (10 - 6) * 0.05 = 6.2, inside the 6 to
    // 6.4 window. A start value read at creation would give about 0.5 instead.
    Seconds(0.1f);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_GT(value, 6);
    EXPECT_LT(value, 6.4f);
    Seconds(1.0f);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(Tweening, FromStartsAtTheGivenValueAndRelativeOffsetsTheEnd) {
    value = 2;
    // From() turns the tween round: 8 is written inside the call, and the tween then runs back to
    // the 2 that was there before.
    Value(8, 1).From();
    EXPECT_EQ(value, 8) << "From applies the given value at once";
    Seconds(1.05f);
    EXPECT_EQ(value, 2);

    Transform* t = NewTransform();
    t->SetPosition({1, 0, 0});
    // Relative makes 3 an offset, so x ends at 1 + 3 = 4.
    DOMoveX(t, 3, 0.5f).SetRelative();
    Frames(2);
    value = 5;
    // The 0.1 s delay leaves time for the change to 9 below. The offset is added to that value,
    // giving 9 + 1 = 10; from the 5 set before, it would end at 6.
    Value(1, 0.5f).SetRelative().SetDelay(0.1f);
    value = 9;  // relative tweens offset from the value at their start
    Seconds(1);
    EXPECT_NEAR(t->position().x, 4, 1e-4f);
    EXPECT_EQ(value, 10);
}

// ---- time ----

TEST_F(Tweening, TimeScaleZeroHoldsScaledTweensWhileUnscaledOnesRun) {
    float real = 0;
    Tween scaled = Value(1, 0.5f);
    Tween unscaled = Tweens::To([&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f).SetUpdate(true);
    bool scaledCall = false, realCall = false;
    Tweens::DelayedCall(0.2f, [&] { scaledCall = true; });
    Tweens::DelayedCall(
        0.2f, [&] { realCall = true; }, /*ignoreTimeScale=*/true);
    // Six frames are 0.1 s, so both tweens are under way and both 0.2 s calls are still waiting
    // when scaled time is frozen.
    Frames(6);
    float held = value;
    EXPECT_GT(held, 0);
    Time::timeScale = 0;
    // The wait goes by real time, otherwise it could not pass at a time scale of 0. One second
    // outlasts both the unscaled tween and the unscaled call.
    Seconds(1);
    EXPECT_EQ(value, held);
    EXPECT_TRUE(scaled.IsPlaying());
    EXPECT_EQ(real, 1);
    EXPECT_FALSE(unscaled.IsActive());
    EXPECT_TRUE(realCall);
    EXPECT_FALSE(scaledCall);
    Time::timeScale = 2;  // scaled time runs twice as fast
    // The tween runs from 0 to 1, so `held` is also the fraction done and 0.5 - held * 0.5 is the
    // scaled time left. At double speed half of that is enough, plus a little more than a frame.
    // With held at 0.2, 0.4 s remain and take 0.2 s.
    Seconds((0.5f - held * 0.5f) / 2 + 0.02f);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(scaledCall);
}

// ---- loops ----

struct LoopCase {
    LoopType type;
    int loops;
    float end;     // value after every cycle of a 0 -> 2 tween
    float middle;  // value half-way through the second cycle
};

TEST_F(Tweening, LoopsEndWhereTheirTypeSays) {
    // One cycle goes from 0 to 2. Yoyo runs every second cycle backwards, so two cycles end at 0
    // and three at 2. Incremental starts a cycle where the last one ended: three cycles end at 6,
    // and the middle of the second is 2 + 1 = 3.
    const LoopCase cases[] = {
        {LoopType::Restart, 2, 2, 1},
        {LoopType::Yoyo, 2, 0, 1},
        {LoopType::Yoyo, 3, 2, 1},
        {LoopType::Incremental, 3, 6, 3},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << (int)c.type << " loops " << c.loops);
        // The previous case leaves its end value behind, and this tween would otherwise start from
        // there.
        value = 0;
        int steps = 0;
        bool done = false;
        Value(2, 0.5f).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { done = true; });
        // 0.75 s is one and a half cycles of 0.5 s, so exactly one step has completed.
        Seconds(0.75f);
        EXPECT_NEAR(value, c.middle, 0.05f);
        EXPECT_EQ(steps, 1);
        Seconds(0.5f * c.loops);
        EXPECT_FLOAT_EQ(value, c.end);
        // The last cycle counts as a step too, so OnStepComplete fires as often as there are
        // loops, not one time less.
        EXPECT_EQ(steps, c.loops);
        EXPECT_TRUE(done);
    }
}

TEST_F(Tweening, CompleteOfALoopedTweenLandsOnTheLastCycleEnd) {
    // The fourth Yoyo cycle runs backwards and lands on the start value 0. The Incremental tween
    // after it starts from that 0 and adds 2 three times.
    Value(2, 1).SetLoops(4, LoopType::Yoyo).Complete();
    EXPECT_EQ(value, 0);
    Value(2, 1).SetLoops(3, LoopType::Incremental).Complete();
    EXPECT_EQ(value, 6);
}

// ---- sequences ----

TEST_F(Tweening, SequencePlacesAppendJoinInsertIntervalsAndCallbacks) {
    float a = 0, b = 0, c = 0;
    // The slot is captured by reference, so the floats have to stay in scope until the sequence
    // has finished with them.
    auto make = [](float& slot, float seconds) {
        return Tweens::To([&slot] { return slot; }, [&slot](float v) { slot = v; }, 1.0f, seconds)
            .SetEase(Ease::Linear);
    };
    std::vector<std::pair<std::string, float>> log;
    auto at = [&](std::string what) { return [&log, what] { log.push_back({what, Time::time}); }; };
    Sequence s = Tweens::Sequence();
    // Before the prepend, a runs 0 to 1, b 0 to 0.5, the call sits at 0.25, the interval ends at
    // 1.5, the callback is there too, and c runs 1.5 to 2.5. PrependInterval then shifts all of it
    // by 0.5, so a ends at 1.5, the callback and c's start fall on 2.0, and the total is 3.0.
    s.Append(make(a, 1).OnStart(at("a.start")).OnComplete(at("a.end")))
        .Join(make(b, 0.5f).OnComplete(at("b.end")))
        .AppendInterval(0.5f)
        .AppendCallback(at("callback"))
        .Append(make(c, 1).OnStart(at("c.start")))
        .Insert(0.25f, Tweens::DelayedCall(0, at("inserted")))
        .PrependInterval(0.5f)
        .OnStart(at("seq.start"))
        .OnComplete(at("seq.end"));
    EXPECT_FLOAT_EQ(s.Duration(), 3.0f);
    // At 0.75 s both a and b have run 0.25 s: a quarter of a's one second, and half of b's 0.5 s.
    Seconds(0.75f);
    EXPECT_NEAR(a, 0.25f, 0.02f);
    EXPECT_NEAR(b, 0.5f, 0.04f) << "joined: starts with a";
    EXPECT_EQ(c, 0);
    Seconds(2.4f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 1);

    std::vector<std::string> order;
    for (auto& [what, time] : log) order.push_back(what);
    // The callback and c.start share the time 2.0, so their order here must follow the order in
    // which they were appended. The sequence's own OnStart comes first, before the prepended
    // interval has passed.
    EXPECT_EQ(order, (std::vector<std::string>{"seq.start", "a.start", "inserted", "b.end", "a.end", "callback",
                                               "c.start", "seq.end"}));
    // The expected times are compared with Time::time directly, which requires the clock to stand
    // at 0 when the sequence is made.
    const std::pair<const char*, float> times[] = {{"inserted", 0.75f}, {"b.end", 1.0f},   {"a.end", 1.5f},
                                                   {"callback", 2.0f},  {"c.start", 2.0f}, {"seq.end", 3.0f}};
    for (auto& [what, expected] : times)
        for (auto& [name, time] : log)
            if (name == what) {
                EXPECT_NEAR(time, expected, 1.5f * kFrame) << what;
            }
    EXPECT_FALSE(s.IsActive());
}

TEST_F(Tweening, SequenceLoopsReplayThePartsOnTheSameValue) {
    // There and back on one value: a part that has not been reached must not write its start value early.
    Sequence s = Tweens::Sequence();
    // The second part must read its start value when it is reached, which is 1. Read at creation
    // it would be 0, and the part would go from 0 to 0.
    s.Append(Value(1, 1)).Append(Value(0, 1)).SetLoops(2, LoopType::Restart);
    std::vector<float> samples;
    // A cycle lasts 2 s. The samples fall in the middle of the rise and the fall of both cycles,
    // so all four are 0.5. Waiting for the difference to the clock keeps frame rounding from
    // adding up between samples.
    for (float t : {0.5f, 1.5f, 2.5f, 3.5f}) {
        Seconds(t - Time::unscaledTime);
        samples.push_back(value);
    }
    EXPECT_NEAR(samples[0], 0.5f, 0.03f);
    EXPECT_NEAR(samples[1], 0.5f, 0.03f);
    EXPECT_NEAR(samples[2], 0.5f, 0.03f) << "second cycle starts again from the first part";
    EXPECT_NEAR(samples[3], 0.5f, 0.03f);
    Seconds(0.6f);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(s.IsActive());

    // Yoyo runs the timeline backwards on odd cycles, firing callbacks only on the forward passes.
    value = 0;
    int calls = 0;
    Sequence y = Tweens::Sequence();
    // Three one second passes go up, down and up, with the callback at the upper end. At 1.5 s the
    // value is half-way down and one call was made, at 2 s it is back near 0, and after 3 s the
    // second forward pass has made the second call.
    y.Append(Value(4, 1)).AppendCallback([&] { ++calls; }).SetLoops(3, LoopType::Yoyo);
    Seconds(1.5f);
    EXPECT_NEAR(value, 2, 0.1f);
    EXPECT_EQ(calls, 1);
    Seconds(0.5f);
    EXPECT_NEAR(value, 0, 0.1f);
    EXPECT_EQ(calls, 1);
    Seconds(1.1f);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(y.IsActive());
}

TEST_F(Tweening, NestedSequenceReplaysWithItsParent) {
    int calls = 0;
    Sequence inner = Tweens::Sequence();
    inner.Append(Value(1, 0.5f)).AppendCallback([&] { ++calls; });
    Sequence outer = Tweens::Sequence();
    outer.Append(inner).AppendInterval(0.5f).SetLoops(2);
    // A cycle is 0.5 s of inner sequence plus the 0.5 s interval, and Duration() counts both
    // loops.
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    Seconds(0.75f);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(calls, 1);
    // This reaches 1.25 s, a quarter second into the second pass of the inner sequence, where its
    // 0.5 s tween is half done.
    Seconds(0.5f);
    EXPECT_NEAR(value, 0.5f, 0.03f) << "the second cycle rewinds the inner sequence";
    Seconds(0.8f);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(Tweening, SequenceRejectsStartedOrNestedTweens) {
    LogCapture log;
    Tween started = Value(1, 1);
    // One frame starts the tween, which is what makes Append refuse it and log a message.
    Frames(1);
    Sequence s = Tweens::Sequence().Append(started);
    EXPECT_EQ(s.Duration(), 0) << "a tween that already runs stays on its own";
    Tween part = Value(1, 1);
    // The sequence takes ownership of `part` even though its handle is a temporary. The second
    // Append is therefore refused, which is the second logged message.
    Tweens::Sequence().Append(part);
    Sequence other = Tweens::Sequence().Append(part);
    EXPECT_EQ(other.Duration(), 0);
    EXPECT_EQ(log.Count("[Tween]"), 2);
    part.Kill();
    EXPECT_TRUE(part.IsActive()) << "a nested tween is controlled through its sequence";
}

// ---- targets and ids ----

TEST_F(Tweening, DestroyedTargetEndsItsTweensSilently) {
    Transform* t = NewTransform();
    Tween move = DOMove(t, {5, 0, 0}, 1).OnComplete(Note("complete")).OnKill(Note("kill"));
    // The tweens here are tied to the object through its Transform or its GameObject, and both
    // ties must end them when the object is destroyed.
    Tween call = Tweens::DelayedCall(0.5f, Note("call")).SetTarget(t->gameObject);
    Sequence seq = Tweens::Sequence().Append(DOScale(t, 2, 1)).SetTarget(t);
    Tween paused = DOMoveY(t, 1, 1).OnKill(Note("paused.kill"));
    paused.Pause();
    // Ten frames are about 0.17 s, so the 0.5 s call and the one second tweens are all still
    // pending when the object goes.
    Frames(10);
    Object::Destroy(t->gameObject);
    Seconds(2);
    EXPECT_TRUE(events.empty()) << "no callback of any kind";
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(paused.IsActive()) << "a paused tween is dropped with its target too";
    EXPECT_EQ(Tweens::Count(), 0);

    // Kill(true) and Complete on a dead target do not write to it either.
    Transform* u = NewTransform("u");
    Tween m = DOMoveY(u, 3, 1).OnComplete(Note("u.complete")).OnKill(Note("u.kill"));
    Tween n = DOMoveX(u, 3, 1).OnKill(Note("u.kill"));
    // No frame runs after this, so both tweens are still registered when Kill is called on them.
    // The first Kill(true) ends `m`, which leaves only `n` to be counted by the kill by target.
    Object::DestroyImmediate(u->gameObject);
    m.Kill(true);
    EXPECT_EQ(Tweens::Kill(u), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(n.IsActive());
}

TEST_F(Tweening, KillAndCompleteByTargetAndById) {
    Transform* a = NewTransform("a");
    Transform* b = NewTransform("b");
    DOMoveX(a, 1, 1);
    DOScale(a, 2, 1);
    Tween onB = DOMoveX(b, 1, 1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // Kill by target returns how many tweens it ended, here the move and the scale on `a`. The
    // tween on `b` must survive.
    EXPECT_EQ(Tweens::Kill(a), 2);
    EXPECT_FALSE(Tweens::IsTweening(a));
    EXPECT_TRUE(onB.IsActive());
    EXPECT_EQ(Tweens::Complete(b), 1);
    EXPECT_EQ(b->position().x, 1);

    int plain = 0;  // any pointer is a target
    Value(1, 1).SetTarget(&plain);
    EXPECT_EQ(Tweens::Kill(&plain, true), 1);
    EXPECT_EQ(value, 1);

    value = 0;
    // All three write `value`, so the final 5 and the single event can come only from the kill by
    // object id, which passes true and completes first.
    Tween byInt = Value(5, 1).SetId(42);
    Tween byName = Value(5, 1).SetId("count");
    Tween byObject = Value(5, 1).SetId(a->gameObject).OnComplete(Note("object.complete"));
    EXPECT_EQ(Tweens::KillById(7), 0);
    EXPECT_EQ(Tweens::KillById(42), 1);
    EXPECT_EQ(Tweens::KillById(std::string("count")), 1);
    EXPECT_FALSE(byInt.IsActive());
    EXPECT_FALSE(byName.IsActive());
    EXPECT_EQ(Tweens::KillById(a->gameObject, true), 1);
    EXPECT_EQ(events, std::vector<std::string>{"object.complete"});
    EXPECT_EQ(value, 5);
    EXPECT_EQ(Tweens::Kill((int*)nullptr), 0) << "no target is no match";
}

TEST_F(Tweening, TweensOnAnInactiveObjectKeepRunning) {
    Transform* t = NewTransform();
    bool done = false;
    DOLocalMove(t, {0, 4, 0}, 0.5f).OnComplete([&] { done = true; });
    Frames(3);
    // Only destroying a target ends its tweens. Deactivating it after 0.05 s must neither pause
    // nor drop the move.
    t->gameObject->SetActive(false);
    Seconds(0.6f);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(t->localPosition().y, 4);
}

// ---- rotations and transform shortcuts ----

TEST_F(Tweening, RotationsTakeTheShortestWayOrGoBeyond360) {
    Transform* t = NewTransform();
    t->SetEulerAngles({0, 350, 0});
    DORotate(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    // A quarter of the +20 turn is 350 + 5 = 355. The long way round would be at 350 - 85 = 265.
    Seconds(0.25f);
    EXPECT_NEAR(t->eulerAngles().y, 355, 0.5f) << "350 -> 10 turns +20, through 360";
    Seconds(0.25f);
    float y = t->eulerAngles().y;
    // Half-way the angle is 360, which may be read as just above 0 or just below 360. DeltaAngle
    // makes both count as close to 0.
    EXPECT_NEAR(Mathf::DeltaAngle(0, y), 0, 0.5f);
    Seconds(0.55f);
    EXPECT_NEAR(t->eulerAngles().y, 10, 1e-3f);

    Transform* u = NewTransform("u");
    // 720 degrees is the same orientation as 0, so the shortest way would not turn at all. Nine
    // frames are 0.15 of 1.2 s, an eighth, giving 90; 27 frames are three eighths, giving 270.
    DORotate(u, {0, 720, 0}, 1.2f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(9);  // an eighth
    EXPECT_NEAR(u->eulerAngles().y, 90, 0.5f);
    Frames(18);
    EXPECT_NEAR(u->eulerAngles().y, 270, 0.5f);

    // A full turn per cycle about the local z axis, added cycle after cycle.
    Transform* w = NewTransform("w");
    int turns = 0;
    DOLocalRotate(w, {0, 0, -360}, 0.4f, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(3, LoopType::Incremental)
        .OnStepComplete([&] { ++turns; });
    // A quarter of a -360 turn is -90, which reads back as 270.
    Seconds(0.1f);
    EXPECT_NEAR(w->localEulerAngles().z, 270, 0.5f);
    Seconds(1.2f);
    EXPECT_EQ(turns, 3);
    EXPECT_NEAR(Mathf::DeltaAngle(0, w->localEulerAngles().z), 0, 1e-2f);

    Transform* f = NewTransform("f");
    DOLocalRotate(f, {0, 0, 90}, 0.5f).From();
    EXPECT_NEAR(f->localEulerAngles().z, 90, 1e-3f) << "From turns to the given angles at once";

    Transform* q = NewTransform("q");
    DORotateQuaternion(q, Quaternion::Euler(0, 90, 0), 0.5f);
    // 0.6 s also covers the 0.5 s From tween on `f`, which is why its return to identity can be
    // checked below.
    Seconds(0.6f);
    EXPECT_TRUE(q->rotation() == Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(f->localRotation() == Quaternion::identity());
}

TEST_F(Tweening, PunchesAndShakesReturnToTheStartAndReplayWithTheSeed) {
    auto run = [this](std::vector<Vector3>& trail) {
        // Both runs start from the same seed, so the shakes draw the same random numbers and their
        // trails must match frame by frame.
        Random::InitState(99);
        Transform* t = NewTransform();
        t->SetLocalPosition({1, 1, 1});
        DOShakePosition(t, 0.5f, 2.0f);
        // 40 frames are about 0.67 s, longer than the 0.5 s shake, so the trail also covers the
        // object resting at its start again.
        for (int i = 0; i < 40; ++i) {
            Frames(1);
            trail.push_back(t->localPosition());
        }
        return t;
    };
    std::vector<Vector3> first, second;
    Transform* t = run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    float farthest = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_TRUE(first[i] == second[i]) << "frame " << i;
        farthest = std::max(farthest, Vector3::Distance(first[i], {1, 1, 1}));
    }
    // Without a lower bound, a shake that never moved would pass the comparison of the two trails.
    EXPECT_GT(farthest, 0.3f);
    // A strength of 2 on each of three axes allows a distance of at most 2 * sqrt(3), about 3.46.
    EXPECT_LE(farthest, 2.0f * std::sqrt(3.0f) + 1e-3f);
    EXPECT_TRUE(t->localPosition() == Vector3(1, 1, 1));

    Transform* p = NewTransform("p");
    float peak = 0;
    // The scale is back at 1 when the punch ends, so the swing can be seen only by recording the
    // highest value along the way.
    DOPunchScale(p, {0.5f, 0.5f, 0.5f}, 0.5f).OnUpdate([&] { peak = std::max(peak, p->localScale().x); });
    Seconds(0.6f);
    EXPECT_GT(peak, 1.2f);
    EXPECT_TRUE(p->localScale() == Vector3::one());
}

TEST_F(Tweening, JumpPathAndLookAtArrive) {
    Transform* j = NewTransform("j");
    float top = 0;
    DOJump(j, {4, 0, 0}, 2, 2, 1).SetEase(Ease::Linear).OnUpdate([&] { top = std::max(top, j->position().y); });
    Transform* p = NewTransform("p");
    DOPath(p, {{0, 0, 2}, {2, 0, 2}}, 1).SetEase(Ease::Linear);
    Transform* c = NewTransform("c");
    DOPath(c, {{1, 1, 0}, {2, 0, 0}}, 1, PathType::CatmullRom);
    Transform* l = NewTransform("l");
    DOLookAt(l, {5, 0, 0}, 0.5f);
    // Both legs of the path are 2 long. A quarter of the total 4 is 1, so the object is still on
    // the first leg at z = 1.
    Seconds(0.25f);
    EXPECT_NEAR(p->position().z, 1, 0.05f) << "a quarter of the way: half of the first leg";
    Seconds(0.8f);
    EXPECT_NEAR(top, 2, 0.05f);
    EXPECT_TRUE(j->position() == Vector3(4, 0, 0));
    EXPECT_TRUE(p->position() == Vector3(2, 0, 2));
    EXPECT_TRUE(c->position() == Vector3(2, 0, 0));
    // The dot product of two unit vectors is 1 only when they point the same way, here along +x
    // towards the target.
    EXPECT_NEAR(Vector3::Dot(l->forward(), Vector3::right()), 1, 1e-4f);
}

// ---- values and eases ----

TEST_F(Tweening, EveryValueTypeReachesItsEnd) {
    int i = 0;
    Vector2 v2;
    Vector4 v4;
    Color col = Color::black();
    Quaternion q;
    Tweens::To([&] { return i; }, [&](int x) { i = x; }, 10, 0.5f);
    Tweens::To([&] { return v2; }, [&](Vector2 x) { v2 = x; }, Vector2(1, 2), 0.5f);
    Tweens::To([&] { return v4; }, [&](Vector4 x) { v4 = x; }, Vector4(1, 2, 3, 4), 0.5f);
    Tweens::To([&] { return col; }, [&](Color x) { col = x; }, Color::white(), 0.5f);
    Tweens::To([&] { return q; }, [&](Quaternion x) { q = x; }, Quaternion::Euler(0, 0, 170), 0.5f);
    Quaternion spin;  // the change keeps adding up, cycle after cycle
    // Five cycles of 100 degrees add up to 500, the same orientation as 140. Plain restarts would
    // end at 100.
    Tweens::To([&] { return spin; }, [&](Quaternion x) { spin = x; }, Quaternion::Euler(0, 100, 0), 0.1f)
        .SetLoops(5, LoopType::Incremental);
    float number = 0;
    Tweens::Number(100, 0, 0.5f, [&](float x) { number = x; });
    float stepped = 0;  // a curve of one's own replaces the named ease
    // At 0.25 s the fraction is 0.5, still below the 0.6 step, so nothing has moved. At the end
    // the curve gives 1 and the value becomes 8.
    Tweens::To([&] { return stepped; }, [&](float x) { stepped = x; }, 8.0f, 0.5f).SetEase([](float t) {
        return t < 0.6f ? 0.0f : 1.0f;
    });
    Seconds(0.25f);
    EXPECT_EQ(stepped, 0);
    EXPECT_GT(i, 3);
    EXPECT_LT(i, 10);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the rotation has covered 127.5 of its 170
    // degrees.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::identity()), 170 * 0.75f, 2) << "OutQuad by default";
    Seconds(0.3f);
    EXPECT_EQ(i, 10);
    EXPECT_TRUE(v2 == Vector2(1, 2));
    EXPECT_TRUE(v4 == Vector4(1, 2, 3, 4));
    EXPECT_TRUE(col == Color::white());
    EXPECT_TRUE(q == Quaternion::Euler(0, 0, 170));
    EXPECT_TRUE(spin == Quaternion::Euler(0, 500, 0)) << spin.eulerAngles().ToString();
    EXPECT_EQ(number, 0);
    EXPECT_EQ(stepped, 8);
}

TEST_F(Tweening, TextRevealsOneUtf8CharacterAtATime) {
    std::string shown;
    std::vector<std::string> seen;
    Tweens::ToText(
        [&](const std::string& s) {
            shown = s;
            seen.push_back(s);
        },
        "xxxxxxxx", "héllo €", 0.7f)
        .SetEase(Ease::Linear);
    // Seven characters in 0.7 s reveal one every 0.1 s, so two are out by now. Counting bytes
    // would cut through the é, which takes two bytes in UTF-8.
    Seconds(0.2f);
    EXPECT_EQ(shown,
              "hé"
              "xxxxxx")
        << "two characters revealed, the rest of the start text shows";
    Seconds(0.55f);
    EXPECT_EQ(shown, "héllo €");
    for (size_t k = 1; k < seen.size(); ++k) EXPECT_NE(seen[k], seen[k - 1]) << "written only on change";

    Tweens::ToText([&](const std::string& s) { shown = s; }, "", "12345", 1, ScrambleMode::Custom, "ab")
        .SetEase(Ease::Linear);
    // Five characters in one second take 0.2 s each, so two are revealed just after 0.4 s. The
    // other three places are filled from the given letters.
    Seconds(0.41f);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.substr(0, 2), "12");
    for (char ch : shown.substr(2)) EXPECT_TRUE(ch == 'a' || ch == 'b') << shown;
}

TEST(TweenEase, EveryEaseStartsAtZeroEndsAtOneAndKeepsItsShape) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_NEAR(EaseEvaluate(e, 0), 0, 1e-6f);
        EXPECT_NEAR(EaseEvaluate(e, 1), 1, 1e-6f);
        std::string name = EaseName(e);
        // InOut has to be tested before In, since a name starting with InOut also starts with In.
        // rfind with position 0 can match only at the beginning, which makes it a prefix test.
        if (name.rfind("InOut", 0) == 0) {
            EXPECT_NEAR(EaseEvaluate(e, 0.5f), 0.5f, 1e-5f);
            EXPECT_NEAR(EaseEvaluate(e, 0.4999f), EaseEvaluate(e, 0.5001f), 0.05f) << "continuous at the middle";
            EXPECT_NEAR(EaseEvaluate(e, 0.2f), 1 - EaseEvaluate(e, 0.8f), 1e-5f) << "symmetric";
        } else if (name.rfind("In", 0) == 0) {
            EXPECT_LT(EaseEvaluate(e, 0.5f), 0.5f);
        } else if (name.rfind("Out", 0) == 0) {
            EXPECT_GT(EaseEvaluate(e, 0.5f), 0.5f);
        }
    }
    EXPECT_LT(EaseEvaluate(Ease::OutBack, 0.8f, 1.70158f), EaseEvaluate(Ease::OutBack, 0.8f, 3.0f))
        << "overshoot grows the swing";
    EXPECT_GT(EaseEvaluate(Ease::OutBack, 0.8f), 1) << "back overshoots";
    // Tweens elsewhere that set no ease depend on this default, such as the rotation expected at
    // three quarters after half its time.
    EXPECT_EQ(TweenDefaults::ease, Ease::OutQuad);
}

// ---- callbacks that change the tween world ----

TEST_F(Tweening, CallbacksMayCreateAndKillTweensDuringTheUpdate) {
    float second = 0;
    Tween victim = Value(100, 1).SetId("victim").OnComplete(Note("victim.complete"));
    Tween killer = Tweens::DelayedCall(0.1f, [&] {
        Tweens::KillById("victim");
        // Made inside the update: waits for the next frame.
        Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0).OnComplete(Note("second"));
        events.push_back("made");
    });
    Seconds(0.1f);
    // The new tween has zero length and would finish at once if this update picked it up, so the
    // missing "second" proves that it waits a frame.
    EXPECT_EQ(events, std::vector<std::string>{"made"});
    EXPECT_FALSE(victim.IsActive());
    float stopped = value;
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"made", "second"}));
    EXPECT_EQ(second, 1);
    Frames(30);
    EXPECT_EQ(value, stopped);

    // A callback that kills everything, including itself, mid-update.
    int after = 0;
    Value(1, 1).OnUpdate([] { Tweens::KillAll(); });
    // Made after the tween that kills everything, so its turn comes later in the same update.
    // `after` stays 0 only if the running update skips tweens killed part way through.
    Value(1, 1).OnUpdate([&] { ++after; });
    Frames(3);
    EXPECT_EQ(Tweens::Count(), 0);
    EXPECT_EQ(after, 0);
}

TEST_F(Tweening, AThrowingCallbackIsLoggedAndEndsOnlyThatCall) {
    LogCapture log;
    bool otherDone = false, completed = false;
    Value(1, 0.2f).OnUpdate([] { throw std::runtime_error("update boom"); }).OnComplete([&] { completed = true; });
    Tweens::DelayedCall(0.1f, [] { throw std::runtime_error("call boom"); });
    Tweens::DelayedCall(0.1f, [&] { otherDone = true; });
    Seconds(0.3f);
    EXPECT_TRUE(log.Contains("[Tween] Exception in OnUpdate: update boom"));
    // A delayed call is reported under OnComplete because its function runs as the completion
    // callback.
    EXPECT_TRUE(log.Contains("[Tween] Exception in OnComplete: call boom"));
    EXPECT_TRUE(completed) << "the tween goes on after its callback threw";
    EXPECT_TRUE(otherDone);

    // A setter that throws kills its tween, once.
    Tween bad = Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter"); }, 1.0f, 1);
    Frames(5);
    EXPECT_FALSE(bad.IsActive());
    // Five frames would log the message five times if the tween survived its first failing write.
    EXPECT_EQ(log.Count("setter"), 1);
}

TEST_F(Tweening, PauseRewindAndProgress) {
    Tween t = Value(10, 2).SetLoops(2);
    Seconds(1);
    t.Pause();
    Seconds(1);
    EXPECT_NEAR(value, 5, 0.1f);
    EXPECT_FALSE(t.IsPlaying());
    // One second of the 4 s total is 0.25 over all loops. Passing false asks for the current cycle
    // only: 1 of 2 s, or 0.5.
    EXPECT_NEAR(t.ElapsedPercentage(), 0.25f, 0.01f);
    EXPECT_NEAR(t.ElapsedPercentage(false), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(t.Duration(), 4);
    t.Play();
    // Time spent paused does not count, so the tween is at 3 s here, with one cycle done and the
    // second half-way.
    Seconds(2);
    EXPECT_EQ(t.CompletedLoops(), 1);
    // Rewind goes back across the finished cycle to the very start and leaves the tween paused but
    // alive.
    t.Rewind();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(t.Elapsed(), 0);
    Tween empty;
    empty.SetEase(Ease::InBack).Kill(true);  // an empty handle is harmless
    EXPECT_FALSE(empty.IsActive());
}

}  // namespace
