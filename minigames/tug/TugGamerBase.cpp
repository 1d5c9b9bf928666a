/*
 * Carries a tug gamer from its place in the line over the edge and into the fall. Ready records
 * the starting position; each Update then runs the state machine, probes the way travelled since
 * lastPosition_, and tests the height. LetGo ends the probing by removing the parent, while Fall
 * sets isFalling, which blocks further pulls and a second report until the next Ready.
 */
#include "minigames/tug/TugGamerBase.h"

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/states/VictoryFiniteState.h"

using namespace engine;

void TugGamerBase::CreateSchedule() {
    // The old states may be current: the machine forgets them before they go.
    fsm->Clear();
    idleState = std::make_unique<PullIdleFiniteState>(this, fsm.get());
    pullState = std::make_unique<PullFinitState>(this, fsm.get(), pullTime);
    pullState->OnDone = [this] { fsm->ChangeState(idleState.get()); };
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), fallTime);
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
}

void TugGamerBase::SetLeftRight() {
    SetAnimationFloat(AnimationHashConstant::LeftRightHash, transform->position().x < 0 ? 1.0f : 0.0f, true);
}

void TugGamerBase::Ready() {
    BaseGamer::Ready();
    isFalling = false;
    // Without this the first frame of play would probe from wherever the last round ended and
    // could find a false edge.
    lastPosition_ = transform->position();
}

void TugGamerBase::Pull() {
    if (isDead || isVictory || isFalling || !pullState) return;
    fsm->ChangeState(pullState.get());
}

void TugGamerBase::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    // Comes after Unit::Update, so the fall state keeps running while the edge and height tests
    // are skipped.
    if (isFalling) return;
    if (transform->parent()) {
        Vector3 edge;
        if (LeftTheGround(edge)) {
            transform->SetPosition(edge);
            LetGo();
        }
        // Stored only after LetGo, which needs the old value to work out the speed.
        lastPosition_ = transform->position();
    }
    if (transform->position().y < fallHeight) Fall();
}

void TugGamerBase::LetGo() {
    transform->SetParent(nullptr, true);
    // A zero frame time would divide by zero below.
    if (!rigid || Time::deltaTime <= 0) return;
    Vector3 carried = (transform->position() - lastPosition_) / Time::deltaTime;
    carried.y = 0;
    // A way of 0.1 m in 0.02 s makes 5 m/s, cut to 2.5 with the default limit. The vertical speed
    // is left to the body.
    if (carried.magnitude() > letGoSpeed) carried = carried.normalized() * letGoSpeed;
    rigid->SetVelocity(carried + Vector3::up() * rigid->velocity().y);
}

bool TugGamerBase::GroundedAt(Vector3 at) const {
    const float lift = 0.5f;
    // The ray starts 0.5 m above the feet, so a foot level with the surface or slightly in it
    // still finds it; with the default reach it ends 0.6 m below. Triggers do not count as ground.
    return Physics::Raycast(at + Vector3::up() * lift, Vector3::down(), lift + footReach, 1 << GameLayers::Envi,
                            QueryTriggerInteraction::Ignore);
}

bool TugGamerBase::LeftTheGround(Vector3& edge) const {
    // Probed along the way the line carried it, not only where it ended: one long frame of a quick pull can
    // carry it right across the drop.
    const Vector3 from = lastPosition_, to = transform->position();
    // A way of 1.2 m gives three probes, at 0.4, 0.8 and 1.2 m. A gamer that has not moved still
    // gets one, at its position. The start is left out, and edge stays unwritten when ground is
    // found throughout.
    const int steps = Mathf::Max(1, Mathf::CeilToInt((to - from).magnitude() / groundProbeStep));
    for (int k = 1; k <= steps; ++k) {
        const Vector3 at = Vector3::Lerp(from, to, (float)k / steps);
        if (!GroundedAt(at)) {
            edge = at;
            return true;
        }
    }
    return false;
}

void TugGamerBase::Fall() {
    // Set before the event goes out, so listeners already see the gamer as falling and a pull they
    // cause is ignored.
    isFalling = true;
    if (transform->parent()) LetGo();
    // The cast fixes the type the event carries: a listener has to cast back to Component*, not to
    // the derived class.
    EventDispatcherExtension::PostEvent(EventID::OnFall, (Component*)this);
    if (fallState) fsm->ChangeState(fallState.get());
}

void TugGamerBase::OnTriggerEnter(Collider* other) {
    if (!other->CompareTag(GameTags::DeadPlane)) return;
    auto msg = std::make_shared<MessageAttack>();
    msg->victim = gameObject;
    Die(msg);
}
