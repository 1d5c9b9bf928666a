/*
 * Checks when coroutines on a Behaviour start, wait, resume and stop. Two small behaviours supply
 * the routines, which record their progress in fields, mostly a list of steps. The tests start
 * them, move the engine on by frames or seconds, and compare the record with what should have
 * happened by then. Time scale is global, so tests that set it to 0 set it back to 1 before
 * expecting scaled waits to finish.
 */
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Host : Behaviour {
    std::vector<std::string> steps;
    std::string caught;

    Routine Waits() {
        steps.push_back("start");
        // Awaiting nullptr gives up control until the next frame.
        co_await nullptr;
        steps.push_back("frame");
        co_await WaitForSeconds(1.0f);
        steps.push_back("seconds");
    }
    Routine Real() {
        co_await WaitForSecondsRealtime(0.5f);
        steps.push_back("real");
    }
    Routine Child(bool fail) {
        steps.push_back("child");
        co_await nullptr;
        if (fail) throw std::runtime_error("child failed");
        steps.push_back("child done");
    }
    // Awaiting a child runs it at once up to its first wait. An exception that ends the child is
    // rethrown at the co_await, which skips the step after it.
    Routine Parent(bool fail) {
        try {
            co_await Child(fail);
            steps.push_back("after child");
        } catch (const std::exception& e) {
            caught = e.what();
        }
    }
};

class Routines : public testing_support::EngineTest {
protected:
    Host* host = nullptr;
    // The base SetUp runs first, because creating a GameObject needs the engine in place.
    void SetUp() override {
        EngineTest::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
};

TEST_F(Routines, FirstStepRunsInsideStartThenWaits) {
    Coroutine c = host->StartCoroutine(host->Waits());
    EXPECT_EQ(host->steps, std::vector<std::string>{"start"});
    EXPECT_TRUE(c.IsRunning());
    Frames(1);
    EXPECT_EQ(host->steps.back(), "frame");
    // The one-second wait began in the frame above, so 0.9 s is too early and a further 0.2 s
    // passes it.
    Seconds(0.9f);
    EXPECT_EQ(host->steps.back(), "frame");
    Seconds(0.2f);
    EXPECT_EQ(host->steps.back(), "seconds");
    EXPECT_FALSE(c.IsRunning());
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealtime) {
    host->StartCoroutine(host->Waits());
    host->StartCoroutine(host->Real());
    // This frame takes Waits into its scaled wait before time stops. The realtime wait of 0.5 s
    // still ends within the 2 s.
    Frames(1);
    Time::timeScale = 0;
    Seconds(2.0f);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "seconds"), 0);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "real"), 1);
    Time::timeScale = 1;
    Seconds(1.1f);
    EXPECT_EQ(std::count(host->steps.begin(), host->steps.end(), "seconds"), 1);
}

TEST_F(Routines, NestedRoutineRunsInlineAndItsExceptionReachesTheParent) {
    host->StartCoroutine(host->Parent(false));
    EXPECT_EQ(host->steps, std::vector<std::string>{"child"});
    // One frame finishes both routines, as the parent goes on in the same frame in which its child
    // ends.
    Frames(1);
    EXPECT_EQ(host->steps, (std::vector<std::string>{"child", "child done", "after child"}));
    host->steps.clear();
    host->StartCoroutine(host->Parent(true));
    Frames(1);
    EXPECT_EQ(host->caught, "child failed");
    EXPECT_EQ(host->steps, std::vector<std::string>{"child"});
}

TEST_F(Routines, DeactivationStopsRoutinesDisablingDoesNot) {
    Coroutine c = host->StartCoroutine(host->Waits());
    host->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(c.IsRunning());
    EXPECT_EQ(host->steps.back(), "frame");
    host->gameObject->SetActive(false);
    EXPECT_FALSE(c.IsRunning());
    host->gameObject->SetActive(true);
    // Two seconds would outlast the one-second wait, so the unchanged last step shows that
    // reactivating does not revive a stopped routine.
    Seconds(2);
    EXPECT_EQ(host->steps.back(), "frame");
}

TEST_F(Routines, StopOneAndDestroyOwner) {
    Coroutine a = host->StartCoroutine(host->Waits());
    Coroutine b = host->StartCoroutine(host->Real());
    host->StopCoroutine(a);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    // Destruction takes effect during the next frame. The handle outlives the owner and can still
    // be asked.
    Object::Destroy(host->gameObject);
    Frames(1);
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(RoutineScheduler::Count(), 0);
}

}  // namespace

namespace {

struct Counter : Behaviour {
    int fixed = 0;
    int resumedAfterFixed = -1;
    bool flag = false;
    std::vector<std::string> steps;
    void FixedUpdate() override { ++fixed; }
    Routine AfterFixed() {
        co_await WaitForFixedUpdate();
        // Stores the count at the moment of resuming, which shows on which side of FixedUpdate the
        // routine woke.
        resumedAfterFixed = fixed;
    }
    Routine UntilFlag() {
        co_await WaitUntil([this] { return flag; });
        steps.push_back("flag");
    }
    // Holding the shared pointer by value keeps the operation alive while the routine is
    // suspended.
    Routine OnOperation(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        steps.push_back("op");
    }
};

class RoutineWaits : public testing_support::EngineTest {};

TEST_F(RoutineWaits, FixedStepsFollowScaledTime) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Seconds(1.0f);
    EXPECT_NEAR(c->fixed, 50, 1) << "0.02 s steps";
    Time::timeScale = 0;
    int before = c->fixed;
    Seconds(1.0f);
    EXPECT_EQ(c->fixed, before) << "time scale 0 freezes the physics step";
    Time::timeScale = 1;
    c->StartCoroutine(c->AfterFixed());
    Seconds(0.1f);
    // About five steps fit in 0.1 s, but the stored count is one more than before: the routine
    // resumed after the first step's FixedUpdate.
    EXPECT_EQ(c->resumedAfterFixed, before + 1);
}

TEST_F(RoutineWaits, PredicateAndOperationWaits) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    auto op = std::make_shared<AsyncOperation>();
    c->StartCoroutine(c->UntilFlag());
    c->StartCoroutine(c->OnOperation(op));
    Frames(3);
    EXPECT_TRUE(c->steps.empty());
    c->flag = true;
    op->isDone = true;
    Frames(1);
    // Both conditions come true together, and the routines resume in the order they were started.
    EXPECT_EQ(c->steps, (std::vector<std::string>{"flag", "op"}));
}

}  // namespace
