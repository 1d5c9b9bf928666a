#pragma once
// Unit: the root of every actor of a round. Owns a finite-state machine and steps its current state from the
// engine's frame (HandleInput, then DoUpdate) and physics-step (DoFixedUpdate) callbacks.
#include <memory>

#include "engine/core/Behaviour.h"
#include "foundation/FiniteState.h"

class Unit : public engine::Behaviour {
public:
    engine::Transform* tf = nullptr;          // its own transform, set at creation
    engine::GameObject* go = nullptr;         // its own object, set at creation
    std::unique_ptr<FiniteStateMachine> fsm;  // created at creation, owned

protected:
    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override {}
    // Derived gamers that override it call it under their own conditions (for example only during Play).
    void Update() override;
    void FixedUpdate() override;
};
