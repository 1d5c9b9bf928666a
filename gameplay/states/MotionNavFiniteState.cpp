/*
 * Steers bots over the nav mesh in three ways: to a fixed point, after a moving character, and
 * away from an object. The states give the agent a destination, stop or release it, and feed the
 * animator a matching walk amount. Arrival and contact are judged here from the horizontal offset,
 * not asked of the agent, and a flag then keeps later updates from reporting the end again.
 */
#include "gameplay/states/MotionNavFiniteState.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "gameplay/actors/Character.h"

using namespace engine;

// With a top speed of 5, moving at 5 gives |1 - 0.2| = 0.8 and moving at 2.5 gives 0.3. A missing
// agent or a top speed of 0 or less gives 0, which also avoids dividing by zero.
float AgentWalkAmount(const NavMeshAgent* agent) {
    if (!agent || agent->speed <= 0) return 0;
    return Mathf::Abs(agent->velocity().magnitude() / agent->speed - 0.2f);
}

void MotionNavFiniteState::Enter(const std::any& data) {
    CharacterFinitState::Enter(data);
    if (!data.has_value()) {
        // Set before OnDone, so that an update still reaching this state returns at once.
        isReached = true;
        if (agent) agent->SetIsStopped(true);
        SetSpeedAtOnce(0);
        OnDone();
        return;
    }
    point = std::any_cast<Vector3>(data);
    NavMeshHit hit;
    if (agent && NavMesh::SamplePosition(point, hit, 5.0f, NavMesh::AllAreas)) {
        agent->SetIsStopped(false);
        agent->SetDestination(hit.position);
    } else {
        if (agent) agent->SetIsStopped(true);
        SetSpeedAtOnce(0);
    }
    isReached = false;
}

void MotionNavFiniteState::DoUpdate() {
    if (isReached) return;
    offset = HorizontalOffsetTo(point);
    if (offset.magnitude() < 0.1f) {
        SetSpeedAtOnce(0);
        isReached = true;
        OnDone();
        return;
    }
    SetSpeedDamped(AgentWalkAmount(agent.get()));
}

void MotionNavFiniteState::Exit() {
    CharacterFinitState::Exit();
    if (agent) agent->SetIsStopped(true);
    SetSpeedAtOnce(0);
}

MotionFollowFiniteState::MotionFollowFiniteState(Character* character, FiniteStateMachine* fsm, NavMeshAgent* agent,
                                                 Character* target, float time)
    : TimerFiniteState(character, fsm, time), agent(agent), target(target) {}

void MotionFollowFiniteState::DoUpdate() {
    if (isTimeOut) return;
    TimerFiniteState::DoUpdate();
    // The timer may have run out in the call just made; going on would set the agent walking again
    // after the chase has ended.
    if (!target || isTimeOut) return;
    offset = HorizontalOffsetTo(target->transform->position());
    if (offset.magnitude() < 0.5f) {
        if (agent) agent->SetIsStopped(true);
        SetSpeedAtOnce(0);
        // Sharing the time-out flag makes a catch end the chase as the clock does: the check at
        // the top then blocks further updates and a second OnDone.
        isTimeOut = true;
        OnDone();
        return;
    }
    if (agent) {
        agent->SetIsStopped(false);
        // The target moves, so the destination is renewed each frame.
        agent->SetDestination(target->transform->position());
    }
    SetSpeedDamped(AgentWalkAmount(agent.get()));
}

FleeFiniteState::FleeFiniteState(Character* character, FiniteStateMachine* fsm, float time, NavMeshAgent* agent)
    : TimerFiniteState(character, fsm, time), agent(agent), tf(character ? character->transform : nullptr) {}

void FleeFiniteState::Enter(const std::any& data) {
    target = data.has_value() ? std::any_cast<GameObject*>(data) : nullptr;
    // Zero lets the first update plan a route at once instead of waiting out the cooldown.
    interval = 0;
}

void FleeFiniteState::DoUpdate() {
    TimerFiniteState::DoUpdate();
    if (!target) return;
    if (interval > 0) {
        interval -= Time::deltaTime;
        return;
    }
    interval = coolDownFlee;
    const Vector3 pos = tf->position();
    // Mirrors the threat through the bot: with the bot at x = 2 and the threat at x = 5, the
    // candidate is 2 + (2 - 5) = -1, as far away on the other side.
    const Vector3 candidate = pos + (pos - target->transform->position());
    float walk = 0;
    NavMeshHit hit;
    if (NavMesh::SamplePosition(candidate, hit, 10.0f, NavMesh::AllAreas)) {
        newPos = hit.position;
        // A mesh point this close means there is nowhere useful to run, so the bot stands, with
        // walk left at 0, until the next plan.
        if (Vector3::Distance(newPos, pos) < 0.5f) {
            if (agent) agent->SetIsStopped(true);
        } else {
            if (agent) {
                agent->SetIsStopped(false);
                agent->SetDestination(newPos);
            }
            walk = 1;
        }
    } else if (agent) {
        agent->SetIsStopped(true);
    }
    SetSpeedAtOnce(walk);
}

void FleeFiniteState::Exit() {
    CharacterFinitState::Exit();
    SetSpeedAtOnce(0);
    target.reset();
}
