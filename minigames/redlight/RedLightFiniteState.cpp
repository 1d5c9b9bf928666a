/*
 * Starts one red phase: entering it enters the base timer first, then sets off the doll's view
 * range, sound and head turn when there is a doll.
 */
#include "minigames/redlight/RedLightFiniteState.h"

#include "engine/core/Random.h"
#include "minigames/redlight/BossController.h"

using namespace engine;

RedLightFiniteState::RedLightFiniteState(BossController* boss_, FiniteStateMachine* fsm, Transform* head, float time,
                                         AudioSource* audio)
    : TimerFiniteState(boss_, fsm, time), boss(boss_), headTf(head), audioSource(audio) {}

RedLightFiniteState::RedLightFiniteState(Character* character, FiniteStateMachine* fsm, float time)
    : TimerFiniteState(character, fsm, time) {}

void RedLightFiniteState::Enter(const std::any& data) {
    TimerFiniteState::Enter(data);
    // The timer has been entered by now, so a phase without a doll still runs its time.
    if (!boss) return;
    boss->ShowViewRange(true);
    // Twice the clip's length as pitch: the sound always lasts half a second.
    const float pitch = audioSource && audioSource->clip() ? audioSource->clip()->length() * 2.0f : 1.0f;
    // A 1.5 s clip gets pitch 3 and is over after 0.5 s; without a source or a clip the pitch
    // stays 1.
    boss->PlayPhaseSound(audioSource.get(), pitch);
    boss->TurnHead(headTf.get(), Vector3(0, 0, 0), Vector3(0, 180, 0), Random::Range(0.1f, 0.5f), true);
}

void RedLightFiniteState::Exit() { CharacterFinitState::Exit(); }
