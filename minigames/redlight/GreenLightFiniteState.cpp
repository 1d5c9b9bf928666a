/*
 * Starts the phase timer and then has the doll act out the phase; the second constructor leaves
 * boss unset, so Enter stops after the timer.
 */
#include "minigames/redlight/GreenLightFiniteState.h"

#include "minigames/redlight/BossController.h"

using namespace engine;

GreenLightFiniteState::GreenLightFiniteState(BossController* boss_, FiniteStateMachine* fsm, Transform* head,
                                             float time, AudioSource* audio)
    : TimerFiniteState(boss_, fsm, time), timeAudio(time), boss(boss_), headTf(head), audioSource(audio) {}

GreenLightFiniteState::GreenLightFiniteState(Character* character, FiniteStateMachine* fsm, float time)
    : TimerFiniteState(character, fsm, time) {}

void GreenLightFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    if (!boss) return;
    boss->ShowViewRange(false);
    // A 5 s phase gives 0.9 and a 3 s one 1.5; the length must not be zero.
    boss->PlayPhaseSound(audioSource.get(), 4.5f / timeAudio);
    boss->TurnHead(headTf.get(), Vector3(0, 180, 0), Vector3(0, 0, 0), 1.0f, false);
}
