/*
 * Hands a model's bones to either the animator or physics, with DoRagdoll as the one switch that
 * sets `ragdoll_`. Awake collects the bones and starts in the animated state. Death events are
 * filtered by victim, then Push works out a direction and switches to physics; a matching revive
 * event or disabling switches back. Init works before or after Awake, since both set chaGo.
 */
#include "gameplay/actors/RagdollController.h"

#include "engine/anim/Ragdoll.h"
#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "foundation/FiniteState.h"

using namespace engine;

void RagdollController::Init(Transform* chaTf) {
    characterTransform = chaTf;
    chaGo = chaTf ? chaTf->gameObject : nullptr;
}

void RagdollController::Awake() {
    // A model built with the engine's humanoid ragdoll hands its bones over when the lists were left empty.
    if (rigids.empty())
        if (Ragdoll* r = GetComponent<Ragdoll>()) {
            rigids = r->rigids;
            cols = r->cols;
            joints = r->joints;
            if (!anim) anim = r->animator;
        }
    if (!anim) anim = GetComponent<Animator>();
    if (characterTransform) chaGo = characterTransform->gameObject;
    // With no gamer bound, the model stands for itself and reacts to messages naming its own
    // object.
    if (!chaGo) chaGo = gameObject;
    if (forceIdleType > 0 && anim) anim->SetFloat(AnimationHashConstant::IdleTypeHash, (float)forceIdleType);
    DoRagdoll(false);
}

void RagdollController::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &RagdollController::OnDeathHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnReborn, {this, &RagdollController::OnRebornHandle});
}

void RagdollController::OnDisable() {
    DoRagdoll(false);
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &RagdollController::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnReborn, {this, &RagdollController::OnRebornHandle});
}

void RagdollController::OnDeathHandle(const std::any& obj) {
    // The payload must hold exactly this shared_ptr type; any_cast throws std::bad_any_cast on
    // another one.
    Death(std::any_cast<std::shared_ptr<MessageAttack>>(obj));
}

void RagdollController::OnRebornHandle(const std::any& obj) {
    if (std::any_cast<GameObject*>(obj) == chaGo.get()) DoRagdoll(false);
}

void RagdollController::Death(const std::shared_ptr<MessageAttack>& msg) {
    // Each listening controller hears each death, so only the one whose gamer is the victim goes
    // on.
    if (!msg || !chaGo || msg->victim.get() != chaGo.get()) return;
    Push(msg->attacker ? msg->attacker->transform : nullptr);
}

void RagdollController::Death(Transform* attacker) {
    if (chaGo) Push(attacker);
}

void RagdollController::Push(Transform* attacker) {
    Transform* victim = chaGo->transform;
    Vector3 dir = attacker ? (victim->position() - attacker->position()).normalized() : -victim->forward();
    DoRagdoll(true, dir);
}

void RagdollController::DoRagdoll(bool active, Vector3 forward, bool exploision) {
    ragdoll_ = active;
    for (auto& c : cols)
        if (c) c->SetEnabled(active);
    for (auto& j : joints)
        if (j) j->SetEnableCollision(active);
    // The animator is off while physics moves the bones, so the two do not both write the same
    // transforms.
    if (anim) anim->SetEnabled(!active);
    // An empty index list gives -1, which no bone matches, so the body drops without a push.
    const int k = rigidIndexs.empty() ? -1 : rigidIndexs[Random::Range(0, (int)rigidIndexs.size())];
    const float r1 = Random::Range(0.0f, 1.0f);
    const float r2 = Random::Range(0.0f, 1.0f);
    const float b = exploision ? 1.0f : 0.25f;
    // With force 20, r1 = r2 = 0.5 and no explosion this is (1.5 * forward + 0.5 * up) * 20, so 30
    // along the push and 10 upwards.
    const Vector3 push = ((1 + r1) * forward + (b + 0.5f * r2) * Vector3::up()) * force;
    int n = 0;
    for (auto& body : rigids) {
        if (!body) continue;
        body->SetVelocity(Vector3::zero());
        body->SetKinematic(!active);
        body->interpolation = active ? RigidbodyInterpolation::Interpolate : RigidbodyInterpolation::None;
        body->useGravity = active;
        // `n` counts non-empty bones only, and the push comes after the body has left kinematic
        // mode.
        if (active && n == k) body->AddForce(push, ForceMode::VelocityChange);
        ++n;
    }
}

void RagdollController::OnRecycleHandle() {
    for (auto& c : cols)
        if (c) c->SetEnabled(false);
    for (auto& j : joints)
        if (j) j->SetEnableCollision(false);
    for (auto& body : rigids)
        if (body) body->SetKinematic(true);
}
