/*
 * Checks how work reaches the main thread and how coroutines report their exceptions. An action is
 * queued, possibly from a worker thread, taken from the queue by a drain in one frame and run in
 * the next, so tests of plain actions step two frames. A queued routine instead takes its first
 * step in the drain itself. The fixture creates the dispatcher by hand, because asking for the
 * instance throws when there is none. The later tests use the frames for RoutineUtils, which hands
 * an exception to a callback or writes it to the log.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/MainThreadDispatcher.h"
#include "support/EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::LogCapture;

namespace {

class Dispatcher : public EngineTest {
protected:
    void SetUp() override {
        // The base SetUp has to come first, since the next line already creates an object in the
        // engine.
        EngineTest::SetUp();
        dispatcher = GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>();
    }
    MainThreadDispatcher* dispatcher = nullptr;
};

TEST_F(Dispatcher, AnActionFromAnotherThreadRunsOnTheMainThreadOneFrameAfterTheDrain) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id ranOn;
    // Stays -1 until the action has run, which lets the test tell "taken from the queue" from
    // "executed".
    int ranInFrame = -1;
    // The queued action captures locals by reference. That works because the frames that run it
    // are stepped later in this same test, while the locals still exist.
    std::thread worker([&] {
        MainThreadDispatcher::Instance().Enqueue([&] {
            ranOn = std::this_thread::get_id();
            ranInFrame = Time::frameCount;
        });
    });
    worker.join();
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 1u);

    Frames(1);  // the drain takes it
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
    EXPECT_EQ(ranInFrame, -1);
    // Taken after the frame that drained the queue, so the action is expected in exactly the next
    // one.
    const int drainFrame = Time::frameCount;
    Frames(1);
    EXPECT_EQ(ranInFrame, drainFrame + 1);
    EXPECT_EQ(ranOn, mainThread);
}

TEST_F(Dispatcher, ActionsRunInTheOrderEachThreadQueuedThem) {
    constexpr int kThreads = 4, kEach = 200;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            // The action captures t and i by value, since both loops have moved on by the time it
            // runs. It appends on the main thread, so the seen lists need no lock.
            for (int i = 0; i < kEach; ++i)
                MainThreadDispatcher::Instance().Enqueue([&, t, i] { seen[t].push_back(i); });
        });
    for (auto& w : workers) w.join();
    // The first frame drains all 800 actions and the second runs them.
    Frames(2);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ((int)seen[t].size(), kEach) << t;
        // Order is checked within each thread only. How the four threads interleave is left open.
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST_F(Dispatcher, AThrowingActionEndsOnlyItself) {
    std::vector<std::string> trace;
    LogCapture logs;
    dispatcher->Enqueue([&] { trace.push_back("a"); });
    dispatcher->Enqueue([&]() { throw std::runtime_error("reward failed"); });
    dispatcher->Enqueue([&] { trace.push_back("c"); });
    Frames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(logs.Contains("reward failed"));
}

TEST_F(Dispatcher, AQueuedRoutineStartsInTheDrain) {
    int steps = 0;
    // The lambda must outlive the routine, because the coroutine reaches its captures through the
    // lambda object.
    auto routine = [&]() -> Routine {
        ++steps;
        co_await nullptr;
        ++steps;
    };
    dispatcher->Enqueue(routine());
    // Creating and queuing the routine runs none of its body.
    EXPECT_EQ(steps, 0);
    // The drain starts the routine at once, so the first step happens one frame earlier than a
    // plain action would. The null wait then puts the second step in the next frame.
    Frames(1);
    EXPECT_EQ(steps, 1);
    Frames(1);
    EXPECT_EQ(steps, 2);
}

TEST_F(Dispatcher, OnlyTheFirstDispatcherIsUsedAndItsDestructionClearsTheRecord) {
    auto* second = GameObject::Create("second")->AddComponent<MainThreadDispatcher>();
    EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher);
    // Destroying the surplus dispatcher must leave the record alone, because it points to the
    // first one.
    Object::DestroyImmediate(second->gameObject);
    EXPECT_EQ(&MainThreadDispatcher::Instance(), dispatcher);

    Object::DestroyImmediate(dispatcher->gameObject);
    EXPECT_FALSE(MainThreadDispatcher::Exists());
    EXPECT_THROW(MainThreadDispatcher::Instance(), std::runtime_error);
}

TEST_F(Dispatcher, IsKeptWhenItsSceneIsReplaced) {
    SceneManager::RegisterScene(
        "Main", 1, [](Scene) { GameObject::Create("MainThreadDispatcher")->AddComponent<MainThreadDispatcher>(); });
    SceneManager::RegisterScene("Other", 2, [](Scene) {});
    // The fixture's dispatcher has to go first. Otherwise the one from the scene would be the
    // second and would not be used.
    Object::DestroyImmediate(dispatcher->gameObject);
    SceneManager::LoadScene("Main");
    // A single load replaces "Main", so the dispatcher made there exists afterwards only if it is
    // kept across scenes.
    SceneManager::LoadScene("Other", LoadSceneMode::Single);
    Frames(1);
    ASSERT_TRUE(MainThreadDispatcher::Exists());
    bool ran = false;
    MainThreadDispatcher::Instance().Enqueue([&] { ran = true; });
    Frames(2);
    EXPECT_TRUE(ran);
}

// ---- RoutineUtils ----

class Host : public Behaviour {};

// An exception_ptr can be read only by throwing it again. The pointer must not be null, which is
// why the caller asserts that first.
std::string Message(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

TEST_F(Dispatcher, ThrowingRunnerReportsANestedExceptionOnceAndStopsTheOuterRoutine) {
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> trace;
    int calls = 0;
    std::exception_ptr reported;
    auto inner = [&]() -> Routine {
        trace.push_back("inner");
        co_await nullptr;
        throw std::runtime_error("scene missing");
    };
    auto outer = [&]() -> Routine {
        trace.push_back("outer");
        co_await inner();
        trace.push_back("outer resumed");
    };
    RoutineUtils::StartThrowingRoutine(host, outer(), [&](std::exception_ptr e) {
        ++calls;
        reported = e;
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner"}));  // nested routines run inline
    // The nested routine throws after one wait. The extra frames would expose a second report, or
    // an outer routine that resumed after the failure.
    Frames(3);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(reported);
    EXPECT_EQ(Message(reported), "scene missing");
    EXPECT_EQ(trace, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Dispatcher, ThrowingRunnerReportsNoneOnceAfterTheLastWait) {
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    int calls = 0, doneFrame = -1;
    // Starts true so that the check for no error cannot pass unless the callback has set it.
    bool gotError = true;
    auto body = [&]() -> Routine {
        co_await WaitForSeconds(0.1f);
        co_await nullptr;
    };
    const int start = Time::frameCount;
    RoutineUtils::StartThrowingRoutine(host, body(), [&](std::exception_ptr e) {
        ++calls;
        gotError = (bool)e;
        doneFrame = Time::frameCount;
    });
    // The body needs about 7 frames: 0.1 s is 6 at 60 per second, plus one for the null wait. The
    // rest leave time for a wrong second call to show.
    Frames(20);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(gotError);
    EXPECT_GE(doneFrame - start, 7);  // 0.1 s at 60 frames per second, then one more frame
}

TEST_F(Dispatcher, TryLogsTheExceptionInsteadOfPassingItOn) {
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    auto body = [&]() -> Routine {
        co_await nullptr;
        throw std::runtime_error("bad table");
    };
    LogCapture logs;
    // Try wraps the body in a routine that catches for it, so the host runs the wrapper and no
    // callback is needed.
    host->StartCoroutine(RoutineUtils::Try(body()));
    Frames(2);
    EXPECT_EQ(logs.Count("bad table"), 1);
    EXPECT_TRUE(logs.Contains("[RoutineUtils]"));
}

}  // namespace
