/*
 * Runs state changes as direct Exit and Enter calls on raw pointers it never deletes, so a state
 * must outlive its time as the current one.
 */
#include "foundation/FiniteState.h"

#include <cstdint>
#include <stdexcept>

using namespace engine;

namespace {
// Calling an empty std::function throws, so each new state starts with a copy of this no-op.
const std::function<void()>& EmptyDone() {
    static const std::function<void()> empty = [] {};
    return empty;
}
}  // namespace

FiniteState::FiniteState(GameObject* source_, FiniteStateMachine* fsm)
    : OnDone(EmptyDone()), source(source_), finiteStateMachine(fsm) {}

void FiniteStateMachine::Initialize(FiniteState* startingState) {
    if (!startingState) return;
    // Set before Enter, unlike in ChangeState, so the starting state already finds itself in
    // CurrentState.
    currentState_ = startingState;
    lastState_ = nullptr;
    startingState->Enter({});
}

void FiniteStateMachine::ChangeState(FiniteState* newState, const std::any& data) {
    if (!newState) throw std::invalid_argument("FiniteStateMachine.ChangeState: no state given");
    FiniteState* old = currentState_;
    if (old) old->Exit();
    newState->Enter(data);
    lastState_ = old;
    currentState_ = newState;
}

void FiniteStateMachine::Clear() {
    // With null here, the next ChangeState calls no Exit and records null as the last state.
    currentState_ = nullptr;
    lastState_ = nullptr;
}
