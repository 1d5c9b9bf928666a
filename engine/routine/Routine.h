#pragma once
// Timed routines on C++20 coroutines.
//
//   Routine Blink() {
//       co_await WaitForSeconds(0.5f);   // scaled time
//       co_await nullptr;                // next frame
//       co_await Child();                // nested routine, run inline; its exception reaches here
//   }
//   StartCoroutine(Blink());             // the body runs at once to its first wait
//
// With arguments that own resources, make the child a named local first:
//   Routine load = Load(name, onDone);   // not: co_await Load(name, [..] {...});
//   co_await std::move(load);
// GCC 12 may destroy the temporaries of a co_await expression twice when the expression suspends.
//
// Waits: nullptr / NextFrame (next frame), WaitForSeconds (scaled), WaitForSecondsRealtime, WaitUntil,
// WaitWhile, WaitForEndOfFrame, WaitForFixedUpdate, an AsyncOperation, a Coroutine handle, a Routine.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class Behaviour;
class AsyncOperation;
class Routine;

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedUpdate, Operation };

struct RoutineToken {
    bool running = true;
};

// Scheduler entry of one started routine (its root and the innermost frame that waits).
struct RoutineState {
    Behaviour* owner = nullptr;
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    int frame = 0;            // frame in which the wait began
    double until = 0;         // deadline for Seconds (Time::time) and Realtime (realtimeSinceStartup)
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    std::shared_ptr<RoutineToken> token;
    bool finished = false;
    bool resuming = false;
    bool stopRequested = false;
    std::exception_ptr error;  // of the root, logged by the scheduler
};

}  // namespace detail

// Handle to a started routine.
class Coroutine {
public:
    Coroutine() = default;
    bool IsRunning() const { return token_ && token_->running; }
    explicit operator bool() const { return (bool)token_; }
    bool operator==(const Coroutine& o) const { return token_ == o.token_; }

private:
    friend class Behaviour;
    friend class RoutineScheduler;
    explicit Coroutine(std::shared_ptr<detail::RoutineToken> t, detail::RoutineState* s) : token_(std::move(t)), state_(s) {}
    std::shared_ptr<detail::RoutineToken> token_;
    detail::RoutineState* state_ = nullptr;  // valid while token_->running
};

// ---- waits ----
struct NextFrame {};
struct WaitForSeconds { float seconds; explicit WaitForSeconds(float s) : seconds(s) {} };
struct WaitForSecondsRealtime { float seconds; explicit WaitForSecondsRealtime(float s) : seconds(s) {} };
struct WaitUntil { std::function<bool()> predicate; explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {} };
struct WaitWhile { std::function<bool()> predicate; explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {} };
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        detail::WaitKind kind;
        double amount = 0;
        std::function<bool()> predicate;
        std::shared_ptr<AsyncOperation> operation;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct NestedAwaiter;
    // A finished routine stays suspended at its end; the scheduler then resumes its awaiting parent from its own
    // loop, so a child's frame is never destroyed while code of that frame is still on the stack.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }

        WaitAwaiter await_transform(std::nullptr_t) { return {detail::WaitKind::NextFrame}; }
        WaitAwaiter await_transform(NextFrame) { return {detail::WaitKind::NextFrame}; }
        WaitAwaiter await_transform(WaitForSeconds w) { return {detail::WaitKind::Seconds, w.seconds}; }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {detail::WaitKind::Realtime, w.seconds}; }
        WaitAwaiter await_transform(WaitUntil w) { return {detail::WaitKind::Until, 0, std::move(w.predicate)}; }
        WaitAwaiter await_transform(WaitWhile w) { return {detail::WaitKind::While, 0, std::move(w.predicate)}; }
        WaitAwaiter await_transform(WaitForEndOfFrame) { return {detail::WaitKind::EndOfFrame}; }
        WaitAwaiter await_transform(WaitForFixedUpdate) { return {detail::WaitKind::FixedUpdate}; }
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) {
            return {detail::WaitKind::Operation, 0, nullptr, std::move(op)};
        }
        WaitAwaiter await_transform(Coroutine c) {
            return {detail::WaitKind::While, 0, [c] { return c.IsRunning(); }};
        }
        NestedAwaiter await_transform(Routine&& r);
        NestedAwaiter await_transform(Routine& r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    explicit operator bool() const { return (bool)h_; }

private:
    friend class Behaviour;
    friend class RoutineScheduler;
    explicit Routine(Handle h) : h_(h) {}
    Handle Release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }
    Handle h_;
};

// Owns the child routine while the parent waits on it.
struct Routine::NestedAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.h_; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
};
inline Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& r) { return {std::move(r)}; }
inline Routine::NestedAwaiter Routine::promise_type::await_transform(Routine& r) { return {std::move(r)}; }

// Engine side: resumes routines whose wait is over. Called by the frame loop.
class RoutineScheduler {
public:
    static Coroutine Start(Behaviour* owner, Routine routine);
    static void Stop(const Coroutine& c);
    static void StopAll(Behaviour* owner);
    static void ResumeFrame();        // after Update: frames, seconds, predicates, operations
    static void ResumeEndOfFrame();   // after rendering
    static void ResumeFixedUpdate();  // after each physics step
    static int Count();               // running routines
    static void Compact();            // drop finished entries (end of frame)
    static void Clear();              // engine shutdown
};

}  // namespace engine
