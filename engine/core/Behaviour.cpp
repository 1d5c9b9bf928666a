/*
 * Runs the callbacks of scripted components and keeps the registry that tracks them. Enabling a
 * behaviour puts it in the active list and, until it has started, in the pending-start queue;
 * RunStarts later drains that queue. Each behaviour stores its own index in both lists, so removal
 * needs no search and leaves a null slot, which Compact later squeezes out of the active list.
 * Exceptions from the callbacks called here are logged and go no further.
 */
#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {

bool InvokeGuarded(const char* what, const Object* who, const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        Log::Error("Exception in " + TypeName(who) + "." + what + ": " + e.what(), "[Engine]");
    } catch (...) {
        Log::Error("Exception in " + TypeName(who) + "." + what + ": unknown", "[Engine]");
    }
    return false;
}

// Expands inside a member function, as it uses `this`; `label` must be a string literal because
// the second handler joins it to its neighbours at compile time.
#define ENGINE_GUARD(label, call)                                                                      \
    try {                                                                                             \
        call;                                                                                         \
    } catch (const std::exception& e) {                                                               \
        Log::Error("Exception in " + TypeName(this) + "." + std::string(label) + ": " + e.what(), "[Engine]");         \
    } catch (...) {                                                                                   \
        Log::Error("Exception in " + TypeName(this) + "." label ": unknown", "[Engine]");             \
    }

Behaviour::~Behaviour() {
    // Clears the slots that still point here before the memory goes away.
    BehaviourRegistry::Remove(this);
}

void Behaviour::EngineAwake() { ENGINE_GUARD("Awake", Awake()); }

void Behaviour::EngineEnable() {
    BehaviourRegistry::Add(this);
    // Queued at most once: not after Start has run, nor while a slot is already held. Both
    // registrations precede OnEnable, so they stand even if it throws.
    if (!started_ && startIndex_ < 0) {
        startIndex_ = (int)BehaviourRegistry::pendingStart.size();
        BehaviourRegistry::pendingStart.push_back(this);
    }
    ENGINE_GUARD("OnEnable", OnEnable());
}

void Behaviour::EngineDisable() {
    BehaviourRegistry::Remove(this);
    if (startIndex_ >= 0) {
        BehaviourRegistry::pendingStart[startIndex_] = nullptr;
        startIndex_ = -1;
    }
    // Routines survive a disabled behaviour but not an inactive or destroyed object.
    if (IsDestroyed() || !gameObject->activeInHierarchy()) RoutineScheduler::StopAll(this);
    ENGINE_GUARD("OnDisable", OnDisable());
}

void Behaviour::EngineDestroy() {
    RoutineScheduler::StopAll(this);
    ENGINE_GUARD("OnDestroy", OnDestroy());
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    // Only the object's activity matters here, so a disabled behaviour on an active object may
    // still start a routine.
    if (IsDestroyed() || !gameObject->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + name() + "' is inactive!",
                     "[Engine]");
        return {};
    }
    return RoutineScheduler::Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& routine) { RoutineScheduler::Stop(routine); }
void Behaviour::StopAllCoroutines() { RoutineScheduler::StopAll(this); }

// ---- registry ----

void BehaviourRegistry::Add(Behaviour* b) {
    if (b->regIndex_ >= 0) return;
    b->regIndex_ = (int)active.size();
    active.push_back(b);
}

void BehaviourRegistry::Remove(Behaviour* b) {
    if (b->regIndex_ >= 0 && b->regIndex_ < (int)active.size() && active[b->regIndex_] == b) {
        // Erasing would shift later entries and spoil their stored indices. Removing B from A, B,
        // C leaves A, null, C, with C still at 2, so code walking the list must skip nulls.
        active[b->regIndex_] = nullptr;
        ++holes;
    }
    b->regIndex_ = -1;
    if (b->startIndex_ >= 0 && b->startIndex_ < (int)pendingStart.size() && pendingStart[b->startIndex_] == b)
        pendingStart[b->startIndex_] = nullptr;
    b->startIndex_ = -1;
}

void BehaviourRegistry::RunStarts() {
    // The size is read again on each pass, so a behaviour enabled by another's Start is appended
    // and started in this same run.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Behaviour* b = pendingStart[i];
        if (!b) continue;
        pendingStart[i] = nullptr;
        b->startIndex_ = -1;
        // One that is inactive now simply leaves the queue; EngineEnable queues it again, as
        // started_ is still false.
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not repeated.
        b->started_ = true;
        InvokeGuarded("Start", b, [b] { b->Start(); });
    }
    pendingStart.clear();
}

// Keeps the order and renumbers: A, null, C becomes A, C, with C's index going from 2 to 1. Since
// entries move, running it during an index walk over the list could skip some.
void BehaviourRegistry::Compact() {
    if (holes == 0) return;
    size_t w = 0;
    for (size_t r = 0; r < active.size(); ++r) {
        Behaviour* b = active[r];
        if (!b) continue;
        b->regIndex_ = (int)w;
        active[w++] = b;
    }
    active.resize(w);
    holes = 0;
}

}  // namespace engine
