/*
 * Creates the state machine in Awake and passes frame and physics steps to its current state,
 * doing nothing while none is set.
 */
#include "gameplay/actors/Unit.h"

void Unit::Awake() {
    tf = transform;
    go = gameObject;
    fsm = std::make_unique<FiniteStateMachine>();
}

void Unit::Update() {
    if (fsm->CurrentState()) fsm->CurrentState()->HandleInput();
    // HandleInput may have changed the state.
    if (fsm->CurrentState()) fsm->CurrentState()->DoUpdate();
}

void Unit::FixedUpdate() {
    if (fsm->CurrentState()) fsm->CurrentState()->DoFixedUpdate();
}
