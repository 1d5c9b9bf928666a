#pragma once
// The nav-mesh walks of the bots:
//  MotionNavFiniteState: Enter with a boxed Vector3 sends the agent to the nearest mesh point within 5 units of
//    it (none: the agent stops); OnDone once within 0.1 (horizontally) of the requested point. Enter without
//    data counts as arrived at once (OnDone inside Enter).
//  MotionFollowFiniteState: a timed chase of another character; ends within 0.5 of it or at the time-out.
//  FleeFiniteState: a timed run away from a scene object (the Enter data), re-planned every 0.5 s to the mesh
//    point nearest to the position mirrored away from it. Each flight uses a new state (Enter does not reset
//    the timer).
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/states/CharacterFinitState.h"

class MotionNavFiniteState : public CharacterFinitState {
public:
    engine::Vector3 point;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vector3 offset;
    bool isReached = false;

    MotionNavFiniteState(Character* character, FiniteStateMachine* fsm, engine::NavMeshAgent* agent)
        : CharacterFinitState(character, fsm), agent(agent) {}

    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

class MotionFollowFiniteState : public TimerFiniteState {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<Character> target;
    engine::Vector3 offset;

    MotionFollowFiniteState(Character* character, FiniteStateMachine* fsm, engine::NavMeshAgent* agent,
                            Character* target, float time);
    void DoUpdate() override;
};

class FleeFiniteState : public TimerFiniteState {
public:
    engine::Ref<engine::GameObject> target;  // what it flees from
    engine::Vector3 newPos;
    float interval = 0.0f;
    float coolDownFlee = 0.5f;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Transform* tf = nullptr;

    FleeFiniteState(Character* character, FiniteStateMachine* fsm, float time, engine::NavMeshAgent* agent);
    void Enter(const std::any& data) override;
    void DoUpdate() override;
    void Exit() override;
};

// |(agent speed now) / (agent top speed) - 0.2|: the walk amount fed to "Speed".
float AgentWalkAmount(const engine::NavMeshAgent* agent);
