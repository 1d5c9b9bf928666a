/*
 * Moves one body under two owners: the nav-mesh agent while it walks or stands, and physics while
 * it is thrown. A head-on bump leads from OnCollisionEnter to Backwards, which hands the body to
 * physics and starts a coroutine; UpdateBackwards then polls until the body is slow and resumes
 * the walk or the stand. Init has to run before use when the references are not set in the editor.
 */
#include "minigames/bomb/PMGCharactorController.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "minigames/bomb/ArenaBody.h"

using namespace engine;

namespace PlovisMiniGame {

void PMGCharactorController::Init() {
    SetState(PlayerState::Init);
    if (!agent) agent = GetComponent<NavMeshAgent>();
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
    if (!bodyCollider) bodyCollider = GetComponent<CapsuleCollider>();
    // Idle comes last because entering it uses the agent and rigidbody found above.
    SetState(PlayerState::Idle);
}

void PMGCharactorController::OnStateChanged(PlayerState s) {
    if (s == PlayerState::Idle) Idle();
}

void PMGCharactorController::Idle() {
    SetActivePhysic(false);
    if (agent) agent->SetEnabled(true);
}

void PMGCharactorController::SetActivePhysic(bool on) { SetArenaPhysic(agent.get(), _rigidbody.get(), on); }

void PMGCharactorController::MoveTo(Vector3 position) {
    SetState(PlayerState::Run);
    targetPosition = position;
    if (!agent) return;
    agent->SetEnabled(true);
    agent->SetIsStopped(false);
    agent->SetDestination(targetPosition);
}

void PMGCharactorController::TakeExplosion(Vector3 position, float force, float radius) {
    if (IsOutOfPlay(currentState)) return;
    // Physics comes on before the push, since a kinematic body ignores forces.
    SetActivePhysic(true);
    if (_rigidbody) _rigidbody->AddExplosionForce(force, position, radius);
    Death();
}

void PMGCharactorController::Death() {
    if (!immortal) SetState(PlayerState::Death);
}

void PMGCharactorController::Victory() { SetState(PlayerState::Victory); }

bool PMGCharactorController::Bouncing() const {
    return currentState == PlayerState::Backwards || IsOutOfPlay(currentState);
}

void PMGCharactorController::Backwards(Vector3 direction) {
    if (Bouncing()) return;
    SetActivePhysic(true);
    delayNext = 1.0f;
    // This makes the interrupted state lastState, which UpdateBackwards reads to choose between
    // walking on and standing.
    SetState(PlayerState::Backwards);
    if (agent) agent->SetEnabled(false);
    Vector3 d = direction.normalized();
    // The lift replaces y after normalizing, so the vector is longer than 1: a level direction
    // ends up about 1.17 long, and a backwardForce of 100 pushes with about 117.
    d.y = BackwardLift;
    debugBackwardDirection = d;
    if (_rigidbody) _rigidbody->AddForce(d * backwardForce, ForceMode::Force);
    // The force acts at the next physics step; the settle time keeps the first speed check from
    // seeing a body that has not moved yet.
    StartCoroutine(CustomUpdate([this] { return UpdateBackwards(); }, BackwardSettle));
}

// True means call again next frame. Fast frames pause delayNext without resetting it, so the slow
// time adds up across small bounces.
bool PMGCharactorController::UpdateBackwards() {
    if (_rigidbody && _rigidbody->speed() > SlowSpeed) return true;
    if (delayNext < 0) {
        if (lastState == PlayerState::Run)
            MoveTo(targetPosition);
        else
            SetState(PlayerState::Idle);
        return false;
    }
    delayNext -= Time::deltaTime;
    return true;
}

// The action is taken by value so that the coroutine keeps its own copy after the caller's
// temporary is gone.
Routine PMGCharactorController::CustomUpdate(std::function<bool()> action, float delay) {
    co_await WaitForSeconds(delay);
    while (action()) co_await nullptr;
}

void PMGCharactorController::OnCollisionEnter(const Collision& collision) {
    if (Bouncing() || !collision.gameObject) return;
    const std::string& tag = collision.gameObject->tag;
    if (std::find(backwardTags.begin(), backwardTags.end(), tag) == backwardTags.end()) return;
    if (collision.contactCount() == 0) return;
    const Vector3 c = collision.GetContact(0).point;
    const Vector3 p = transform->position();
    // A positive dot product means the contact is ahead. Facing +z at the origin, a contact at z
    // 0.5 throws the body towards -z, while one at z -0.5 only clears its velocity.
    if (Vector3::Dot(transform->forward(), c - p) > 0)
        Backwards(-(c - p));
    else if (_rigidbody)
        _rigidbody->SetVelocity(Vector3::zero());
}

}  // namespace PlovisMiniGame
