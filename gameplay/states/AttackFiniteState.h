#pragma once
// AttackFiniteState: fires "Attack"; with isStopAtAttack the gamer stands still, else "Speed" keeps following
// the stick. It never ends by itself: the owner leaves it on the attack clip's events (OnAnimatorTrigger).
#include "gameplay/states/CharacterFinitState.h"

class AttackFiniteState : public CharacterFinitState {
public:
    bool isStopAtAttack;

    AttackFiniteState(Character* character, FiniteStateMachine* fsm, bool isStopAtAttack)
        : CharacterFinitState(character, fsm), isStopAtAttack(isStopAtAttack) {}
    float inSpeed() const;

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};
