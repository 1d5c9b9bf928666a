/*
 * Moves a pooled bill through its pick-up. OnEnable restores the free state, OnTriggerEnter picks
 * the target and switches physics off, and LateUpdate flies the bill there and recycles it. The
 * target doubles as the state flag: empty means free, set means flying.
 */
#include "core/MoneyInteractive.h"

#include "core/GameStateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/ObjectPool.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

namespace {
constexpr float kPickUpDelay = 0.5f;       // seconds after appearing before a touch counts
constexpr float kArrivalDistance = 0.25f;  // metres
}  // namespace

void MoneyInteractive::OnEnable() {
    // A recycled bill comes back with its colliders off and its body kinematic from the last
    // flight, so each is reset here.
    target.reset();
    if (box) box->SetEnabled(true);
    if (sphere) sphere->SetEnabled(true);
    if (rig) rig->SetKinematic(false);
    Tweens::Kill(transform);
    Tweens::Kill(gameObject);
    transform->SetLocalScale(Vector3::one());
    spawnTime = Time::time;
    // An acceleration ignores mass: the default factor of 2 gives 19.62 metres per second squared.
    if (rig) rig->AddForce(Vector3::down() * (9.81f * gravityScale), ForceMode::Acceleration);
}

void MoneyInteractive::OnTriggerEnter(Collider* other) {
    // A bill already flying keeps its first target.
    if (target || !other) return;
    if (GameStateManager::CurrentState() != GameState::Play) return;
    if (Time::time - spawnTime < kPickUpDelay) return;
    if (!other->CompareTag(GameTags::Player)) return;
    target = Ref<Transform>(other->transform);
    // From here the transform is moved by hand, so collisions and forces must no longer act on the
    // bill.
    if (box) box->SetEnabled(false);
    if (sphere) sphere->SetEnabled(false);
    if (rig) rig->SetKinematic(true);
}

void MoneyInteractive::LateUpdate() {
    if (!target) return;
    const Vector3 to = target->position();
    if (Vector3::Distance(transform->position(), to) < kArrivalDistance) {
        // Cleared before recycling so that a later LateUpdate cannot credit the amount twice.
        target.reset();
        FxManager::MoneyPick(amount, transform->position());
        ObjectPool::Recycle(gameObject);
        return;
    }
    // MoveTowards does not overshoot; at speed 10 and a 0.02 second frame the step is 0.2 metres.
    transform->SetPosition(Vector3::MoveTowards(transform->position(), to, speed * Time::deltaTime));
}

void MoneyInteractive::DoInit(Vector3 velocity) {
    if (rig) rig->SetVelocity(velocity);
    transform->SetRotation(
        Quaternion::Euler(10.0f * Random::Range(0, 36), 10.0f * Random::Range(0, 36), 10.0f * Random::Range(0, 36)));
}
