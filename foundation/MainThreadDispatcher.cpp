/*
 * Moves work from any thread onto the main thread as coroutines. Enqueue only appends to a static
 * queue under the lock; the recorded dispatcher's Update later empties it and starts each entry on
 * itself. The record is an atomic pointer, so checking for a dispatcher needs no lock. The routine
 * helpers at the end turn an exception inside a routine into a callback argument or a log line.
 */
#include "foundation/MainThreadDispatcher.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// The action is a by-value parameter, so the coroutine frame keeps it alive across the suspension.
// The drain runs only up to the co_await, which keeps the action itself out of the lock.
Routine RunNextFrame(std::function<void()> action) {
    co_await nullptr;
    action();
}

std::string Describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    MainThreadDispatcher* live = _instance.load();
    if (!live)
        throw std::runtime_error(
            "MainThreadDispatcher could not be found in the scene. Add the MainThreadDispatcher object (its prefab) "
            "to the main scene.");
    return *live;
}

bool MainThreadDispatcher::Exists() { return _instance.load() != nullptr; }

void MainThreadDispatcher::Enqueue(std::function<void()> action) { Enqueue(RunNextFrame(std::move(action))); }

void MainThreadDispatcher::Enqueue(Routine routine) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    _executionQueue.push_back(std::move(routine));
}

size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return _executionQueue.size();
}

void MainThreadDispatcher::Awake() {
    MainThreadDispatcher* expected = nullptr;
    // Only the dispatcher that finds the record empty wins; a later one returns before it is kept
    // across scenes or adds a shutdown step.
    if (!_instance.compare_exchange_strong(expected, this)) return;
    if (keepAcrossScenes) Object::DontDestroyOnLoad(gameObject);
    // The queue lives for the whole run: what is still queued when the engine stops is dropped with it.
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        _executionQueue.clear();
    });
}

void MainThreadDispatcher::Update() {
    if (_instance.load() != this) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    while (!_executionQueue.empty()) {
        // The entry leaves the queue before it starts. Work queued by its first step therefore
        // goes behind the rest and is still taken by this loop.
        Routine entry = std::move(_executionQueue.front());
        _executionQueue.pop_front();
        StartCoroutine(std::move(entry));
    }
}

void MainThreadDispatcher::OnDestroy() {
    MainThreadDispatcher* expected = this;
    // Succeeds only while the record still points here, so destroying an unused duplicate leaves
    // the live dispatcher recorded.
    _instance.compare_exchange_strong(expected, nullptr);
}

// ---- RoutineUtils ----

Coroutine RoutineUtils::StartThrowingRoutine(Behaviour* host, Routine routine, Done done) {
    return host->StartCoroutine(RunThrowingIterator(std::move(routine), std::move(done)));
}

Routine RoutineUtils::RunThrowingIterator(Routine routine, Done done) {
    std::exception_ptr error;
    try {
        co_await std::move(routine);
    } catch (...) {
        error = std::current_exception();
    }
    // Called outside the try block, so a throw from done cannot cause a second call.
    if (done) done(error);
}

Routine RoutineUtils::Try(Routine routine) {
    try {
        co_await std::move(routine);
    } catch (...) {
        Log::Error("Exception in routine: " + Describe(std::current_exception()), "[RoutineUtils]");
    }
}
