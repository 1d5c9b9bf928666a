/*
 * Runs started coroutines from one global list of RoutineState entries. Start adds an entry and
 * runs the body to its first wait; the awaiters record on that entry what is waited for and which
 * frame is innermost; the three Resume passes scan the list and continue the entries whose wait is
 * over. Finish frees the coroutine frames but leaves the entry in place, so a pass can go on
 * indexing the list until Compact or Clear drops it. Nothing is locked, so calls belong on one
 * thread.
 */
#include "engine/routine/Routine.h"

#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// Held by pointer so that an entry keeps its address when the vector grows: promises and Coroutine
// handles store raw pointers to it.
std::vector<std::unique_ptr<detail::RoutineState>> g_routines;
int g_running = 0;

// Safe to call twice: the flag keeps both counters from dropping again. The frames must be
// suspended, as they are destroyed here.
void Finish(detail::RoutineState* s) {
    if (s->finished) return;
    s->finished = true;
    s->token->running = false;
    if (s->owner) {
        --s->owner->routineCount_;
        s->owner = nullptr;
    }
    --g_running;
    if (s->root) {
        // Destroying the root takes nested children with it, because each child Routine lives in
        // an awaiter inside its parent's frame. The leaf may point into one of those, so it is
        // cleared below.
        s->root.destroy();
        s->root = nullptr;
    }
    s->leaf = nullptr;
    s->predicate = nullptr;
    s->operation.reset();
}

void Resume(detail::RoutineState* s) {
    s->wait = detail::WaitKind::None;
    s->predicate = nullptr;
    s->operation.reset();
    // While this is set, Stop and StopAll only leave a request, since a coroutine that is
    // executing must not be destroyed.
    s->resuming = true;
    // Trampoline: when the resumed routine finishes, resume the one awaiting it, until one waits or the root ends.
    std::coroutine_handle<> h = s->leaf;
    while (h) {
        h.resume();
        std::coroutine_handle<> leaf = s->leaf;
        // A leaf that is not done has reached a new wait, so the loop ends and a later pass
        // continues it.
        if (!leaf || !leaf.done()) break;
        std::coroutine_handle<> parent = Routine::Handle::from_address(leaf.address()).promise().continuation;
        if (!parent) break;
        // Moved up before the parent runs, because the parent's await_resume destroys the child
        // frame that leaf still points to.
        s->leaf = parent;
        h = parent;
    }
    s->resuming = false;
    auto root = Routine::Handle::from_address(s->root.address());
    if (root.done()) {
        // A child's exception is rethrown in its parent, so only what no routine caught arrives
        // here. It is copied before Finish destroys the promise.
        if (root.promise().exception) s->error = root.promise().exception;
    }
    if (s->error) {
        try {
            std::rethrow_exception(s->error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in routine: ") + e.what(), "[Routine]");
        } catch (...) {
            Log::Error("Exception in routine: unknown", "[Routine]");
        }
        s->error = nullptr;
    }
    if (root.done() || s->stopRequested) Finish(s);
}

// The frame test makes each wait last at least until the next frame, even WaitForSeconds(0). Begun
// at time 2.0 for 0.5 seconds, a wait ends on the first later frame whose time is 2.5 or more. An
// empty predicate holds Until back but lets While end. EndOfFrame and FixedUpdate fall to the
// default, as their own passes pick them up.
bool Due(const detail::RoutineState* s) {
    using detail::WaitKind;
    switch (s->wait) {
        case WaitKind::NextFrame: return Time::frameCount > s->frame;
        case WaitKind::Seconds: return Time::frameCount > s->frame && Time::time >= s->until;
        case WaitKind::Realtime: return Time::frameCount > s->frame && Time::realtimeSinceStartup >= s->until;
        case WaitKind::Until: return Time::frameCount > s->frame && s->predicate && s->predicate();
        case WaitKind::While: return Time::frameCount > s->frame && (!s->predicate || !s->predicate());
        case WaitKind::Operation: return Time::frameCount > s->frame && (!s->operation || s->operation->isDone);
        default: return false;
    }
}

template <class Pred>
void ResumeWhere(Pred pred) {
    // Entries started during this pass ran their first step already.
    size_t n = g_routines.size();
    // Indexed rather than iterated, because a resumed body may start routines and so reallocate
    // the vector.
    for (size_t i = 0; i < n; ++i) {
        detail::RoutineState* s = g_routines[i].get();
        if (s->finished || s->resuming || !s->leaf) continue;
        if (s->stopRequested) {
            Finish(s);
            continue;
        }
        if (!pred(s)) continue;
        Resume(s);
    }
}

}  // namespace

// ---- Routine ----
Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}
Routine::~Routine() {
    if (h_) h_.destroy();
}

void Routine::WaitAwaiter::await_suspend(Handle h) noexcept {
    detail::RoutineState* s = h.promise().state;
    // Without a scheduler entry there is nowhere to record the wait, so the routine just stays
    // suspended.
    if (!s) return;
    s->leaf = h;
    s->wait = kind;
    s->frame = Time::frameCount;
    if (kind == detail::WaitKind::Seconds) s->until = Time::time + amount;
    if (kind == detail::WaitKind::Realtime) s->until = Time::realtimeSinceStartup + amount;
    s->predicate = std::move(predicate);
    s->operation = std::move(operation);
}

// The child shares the parent's entry, so its waits are recorded there. Returning its handle
// starts it at once, without a nested resume call.
std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.h_.promise();
    cp.continuation = parent;
    cp.state = parent.promise().state;
    if (cp.state) cp.state->leaf = child.h_;
    return child.h_;
}

void Routine::NestedAwaiter::await_resume() {
    if (!child.h_) return;
    // Copied out first, as the exception lives in the frame that the next line destroys.
    std::exception_ptr e = child.h_.promise().exception;
    child = Routine();
    if (e) std::rethrow_exception(e);
}

// ---- scheduler ----
Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.h_) return {};
    auto state = std::make_unique<detail::RoutineState>();
    detail::RoutineState* s = state.get();
    s->owner = owner;
    s->token = std::make_shared<detail::RoutineToken>();
    Routine::Handle h = routine.Release();
    h.promise().state = s;
    s->root = h;
    s->leaf = h;
    s->frame = Time::frameCount;
    g_routines.push_back(std::move(state));
    ++g_running;
    if (owner) ++owner->routineCount_;
    Coroutine handle(s->token, s);
    // The counters are raised and the handle made before this, because the body may run to its end
    // here; the caller then gets a handle that is no longer running.
    Resume(s);
    return handle;
}

void RoutineScheduler::Stop(const Coroutine& c) {
    if (!c.IsRunning()) return;
    detail::RoutineState* s = c.state_;
    if (s->resuming) s->stopRequested = true;
    else Finish(s);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    for (auto& up : g_routines) {
        detail::RoutineState* s = up.get();
        if (s->owner != owner || s->finished) continue;
        if (s->resuming) s->stopRequested = true;
        else Finish(s);
    }
}

void RoutineScheduler::ResumeFrame() {
    ResumeWhere([](const detail::RoutineState* s) { return Due(s); });
}
void RoutineScheduler::ResumeEndOfFrame() {
    ResumeWhere([](const detail::RoutineState* s) { return s->wait == detail::WaitKind::EndOfFrame; });
}
void RoutineScheduler::ResumeFixedUpdate() {
    ResumeWhere([](const detail::RoutineState* s) { return s->wait == detail::WaitKind::FixedUpdate; });
}

int RoutineScheduler::Count() { return g_running; }

void RoutineScheduler::Compact() {
    bool any = false;
    for (auto& up : g_routines)
        if (up->finished) {
            any = true;
            break;
        }
    if (!any) return;
    // Survivors keep their starting order. Handles to dropped entries stay usable because
    // IsRunning reads the shared token, not the entry.
    std::vector<std::unique_ptr<detail::RoutineState>> keep;
    keep.reserve(g_routines.size());
    for (auto& up : g_routines) {
        if (up->finished) continue;
        keep.push_back(std::move(up));
    }
    g_routines.swap(keep);
}

void RoutineScheduler::Clear() {
    // Destroys frames without looking at resuming, so this must not be called from inside a
    // routine.
    for (auto& up : g_routines) Finish(up.get());
    g_routines.clear();
}

}  // namespace engine
