#pragma once
// GreenLightFiniteState: the doll's green phase, a timer. With a doll it hides the vision cone, sings the chant
// fitted to the phase (pitch 4.5 / length) and turns the head from the players (0, 180, 0) away to (0, 0, 0)
// over 1 s; when the turn ends the dead zone goes off. Built without a doll it is a plain timer.
// Gamers and displays tell the green phase by this type.
#include "engine/audio/AudioSource.h"
#include "gameplay/states/CharacterFinitState.h"

class BossController;

class GreenLightFiniteState : public TimerFiniteState {
public:
    float timeAudio = 5.0f;  // seconds the chant is stretched over
    engine::Ref<BossController> boss;
    engine::Ref<engine::Transform> headTf;
    engine::Ref<engine::AudioSource> audioSource;

    GreenLightFiniteState(BossController* boss, FiniteStateMachine* fsm, engine::Transform* head, float time,
                          engine::AudioSource* audio);
    GreenLightFiniteState(Character* character, FiniteStateMachine* fsm, float time);

    void Enter(const std::any& data) override;
};
