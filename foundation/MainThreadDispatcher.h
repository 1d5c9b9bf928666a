#pragma once
// MainThreadDispatcher: hands work from any thread to the main thread, where all game state lives.
//
//   MainThreadDispatcher::Instance().Enqueue([] { GrantReward(); });   // from an SDK callback thread
//
// Entries are queued under a lock. Once per frame the dispatcher takes every queued entry under that lock and
// starts it as a routine on itself; an action queued with Enqueue(action) then runs in the following frame,
// through the routine scheduler and outside the lock. Entries run in the order they obtained the lock; an action
// that throws ends only itself (the scheduler logs it). One dispatcher is placed in the main scene.
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Behaviour.h"

class MainThreadDispatcher : public engine::Behaviour {
public:
    bool keepAcrossScenes = true;  // set by the scene: keep the dispatcher's object when scenes change

    // The live dispatcher. Without one: std::runtime_error (nothing is queued). Any thread.
    static MainThreadDispatcher& Instance();
    static bool Exists();  // any thread

    // Queues an action (run one frame after the drain that takes it). Any thread.
    void Enqueue(std::function<void()> action);
    // Queues the start of a routine on the dispatcher (its first step runs in the drain). Any thread.
    void Enqueue(engine::Routine routine);

    // Entries waiting for the next drain.
    static size_t PendingCount();

protected:
    void Awake() override;      // the first dispatcher records itself; later ones stay unused
    void Update() override;     // the drain
    void OnDestroy() override;  // the recorded dispatcher clears the record

private:
    static inline std::deque<engine::Routine> _executionQueue;
    // Re-entrant: a routine started by the drain may queue more work from its first step.
    static inline std::recursive_mutex lock_;
    static inline std::atomic<MainThreadDispatcher*> _instance{nullptr};
};

// Runners for routines whose exceptions must not be lost.
struct RoutineUtils {
    // done(nullptr) when the routine finished, done(exception) when it or any routine it awaited threw.
    using Done = std::function<void(std::exception_ptr)>;

    // Starts RunThrowingIterator(routine, done) on host and returns its handle.
    static engine::Coroutine StartThrowingRoutine(engine::Behaviour* host, engine::Routine routine, Done done);
    // Runs routine (nested routines inline, each wait handed to the scheduler) and then calls done exactly once.
    // An exception thrown by done itself is not caught.
    static engine::Routine RunThrowingIterator(engine::Routine routine, Done done);
    // Runs routine and logs an exception at error level instead of passing it on.
    static engine::Routine Try(engine::Routine routine);
};
