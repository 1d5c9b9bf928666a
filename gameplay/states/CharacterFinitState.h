#pragma once
// CharacterFinitState: the root of the character states, bound to one Character. Every Enter posts
// OnFSMStateEnter and every Exit OnFSMStateExit, with the state itself (FiniteState*) as payload.
//
// TimerFiniteState: a state that lasts `totalTime` seconds of game time. Every frame before its time-out it posts
// OnFSMStateUpdate (progress 0 .. below 1); OnDone comes once, in the first frame that starts with the time spent.
#include <any>
#include <memory>

#include "engine/math/Math.h"
#include "foundation/FiniteState.h"

class Character;
struct MessageFSMUpdate;

class CharacterFinitState : public FiniteState {
public:
    CharacterFinitState(Character* character, FiniteStateMachine* fsm);

    Character* character() const { return character_; }
    void SetCharacter(Character* c) { character_ = c; }

    void Enter(const std::any& data) override;
    void Exit() override;

protected:
    // Helpers on the character's body and animator (nothing without them).
    void SetSpeedAtOnce(float value);
    void SetSpeedDamped(float value);
    engine::Vector3 BodyVelocity() const;
    void SetBodyVelocity(engine::Vector3 v);
    void KeepVerticalVelocityOnly();
    // (destination - position) with y = 0.
    engine::Vector3 HorizontalOffsetTo(engine::Vector3 destination) const;

    Character* character_;
};

class TimerFiniteState : public CharacterFinitState {
public:
    float totalTime = 0;  // seconds; a boxed float entry replaces it (for later entries too)
    float elapsedTime = 0;
    bool isTimeOut = false;

    TimerFiniteState(Character* character, FiniteStateMachine* fsm, float time);

    // elapsedTime / totalTime clamped to 0..1 (a total of 0 or less divides by 1).
    float process() const;

    void Enter(const std::any& data) override;
    void DoUpdate() override;

private:
    std::shared_ptr<MessageFSMUpdate> updateMsg_;  // rewritten before each progress post
};
