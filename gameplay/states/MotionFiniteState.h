#pragma once
// The joystick-fed states of the user's gamers: they move nothing (the gamer moves its body) and only feed the
// animator's "Speed" from the stick.
//  MotionFiniteState: Enter fires "Idle" and sets "Speed" 0; every frame "Speed" follows the stick (damped).
//  MotionWeaponFiniteState: the armed form; Enter and Exit only post.
#include "gameplay/states/CharacterFinitState.h"

class MotionFiniteState : public CharacterFinitState {
public:
    float speed;  // kept for the owning gamer

    MotionFiniteState(Character* character, FiniteStateMachine* fsm, float speed)
        : CharacterFinitState(character, fsm), speed(speed) {}
    engine::Vector3 inDirector() const;
    float inSpeed() const;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

class MotionWeaponFiniteState : public CharacterFinitState {
public:
    float speed;

    MotionWeaponFiniteState(Character* character, FiniteStateMachine* fsm, float speed)
        : CharacterFinitState(character, fsm), speed(speed) {}
    engine::Vector3 inDirector() const;
    float inSpeed() const;

    void DoUpdate() override;
};
