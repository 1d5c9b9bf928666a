#pragma once
// The four phases of a jump between glass panes, chained by their owner through OnDone and animation events:
//  JumpPrepareFiniteState  wind-up: fires "Jump", stops horizontal motion; ends on the clip's event.
//  JumpFiniteState         ascent: ends (OnDone once) when falling faster than 0.25 units/s with "Envi" ground
//                          within `groundDistance`; a boxed true entry is a forced jump ("JumpForce").
//  JumpDownFiniteState     descent: ends after at least 0.25 s once "Envi" ground is within `groundDistance`.
//  JumpLandingFiniteState  touch-down: "IsGrounded"; ends on the clip's event.
// JumpPoint: a pad (trigger) that posts OnJump with one reused MessageJump naming the entering object.
#include <memory>

#include "engine/core/Behaviour.h"
#include "foundation/Messages.h"
#include "gameplay/states/CharacterFinitState.h"

namespace engine {
class Collider;
}

class JumpPrepareFiniteState : public CharacterFinitState {
public:
    using CharacterFinitState::CharacterFinitState;
    void Enter(const std::any& data) override;
};

class JumpFiniteState : public CharacterFinitState {
public:
    bool isJumpDown = false;
    int layerGround;              // layer mask of "Envi"
    float groundDistance = 1.0f;  // probe radius

    JumpFiniteState(Character* character, FiniteStateMachine* fsm);
    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

class JumpDownFiniteState : public CharacterFinitState {
public:
    bool isGrounded = false;
    int layerGround;
    float groundDistance = 0.5f;
    float elapsed = 0.0f;

    JumpDownFiniteState(Character* character, FiniteStateMachine* fsm);
    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

class JumpLandingFiniteState : public CharacterFinitState {
public:
    using CharacterFinitState::CharacterFinitState;
    void Enter(const std::any& data) override;
    void Exit() override;
};

class JumpPoint : public engine::Behaviour {
public:
    JumpDirector jumpDirector = JumpDirector::Top;
    std::shared_ptr<MessageJump> msg;  // built at creation, reused for every post

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
