#pragma once
// RedLightFiniteState: the doll's red phase, a timer. With a doll it shows the vision cone, plays the red-light
// sound squeezed into 0.5 s and turns the head from (0, 0, 0) to face the players (0, 180, 0) in a random
// 0.1 to 0.5 s; when the turn ends the dead zone goes on. Built without a doll it is a plain timer.
#include "engine/audio/AudioSource.h"
#include "gameplay/states/CharacterFinitState.h"

class BossController;

class RedLightFiniteState : public TimerFiniteState {
public:
    float timeToRot = 0;
    engine::Ref<BossController> boss;
    engine::Ref<engine::Transform> headTf;
    engine::Ref<engine::AudioSource> audioSource;

    RedLightFiniteState(BossController* boss, FiniteStateMachine* fsm, engine::Transform* head, float time,
                        engine::AudioSource* audio);
    RedLightFiniteState(Character* character, FiniteStateMachine* fsm, float time);

    void Enter(const std::any& data) override;
    void Exit() override;
};
