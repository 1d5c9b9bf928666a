/*
 * Carries one bomb from its drop to its removal: Init places it and marks the floor below,
 * FixedUpdate waits for the body to come to rest, Explosion lights the fuse, and Blast hides the
 * shell, hands the force to MagicManager and tells the listener. The warning marker is detached
 * for the fall, so that it stays on the floor, and is taken back at the blast.
 */
#include "minigames/bomb/BombObject.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "gameplay/audio/SoundManager.h"
#include "minigames/bomb/MagicManager.h"

using namespace engine;

namespace PlovisMiniGame {

void BombObject::Init(Vector3 position, float height) {
    if (!_rigidbody) _rigidbody = GetComponent<Rigidbody>();
    isExplosion = false;
    delay = 0.5f;
    const Vector3 start(position.x, height, position.z);
    transform->SetPosition(start);
    if (_rigidbody) {
        _rigidbody->SetPosition(start);
        _rigidbody->SetVelocity(Vector3::zero());
    }
    RaycastHit hit;
    hasGround = Physics::Raycast(start, Vector3::down(), hit, 1000.0f, enviLayer, QueryTriggerInteraction::Ignore);
    if (!hasGround) {
        Object::Destroy(gameObject);
        return;
    }
    if (warningObject) {
        warningObject->transform->SetParent(nullptr, true);
        warningObject->transform->SetPosition(hit.point + Vector3(0, 0.02f, 0));
        warningObject->SetActive(true);
    }
    if (render) render->SetActive(true);
    SoundManager::Play("sfx_bomb_fall");
}

void BombObject::FixedUpdate() {
    if (isExplosion || !hasGround) return;
    // A body just dropped has speed 0 and would count as settled, so the speed is not looked at
    // for the first 0.5 s.
    if (delay > 0) {
        delay -= Time::fixedDeltaTime;
        return;
    }
    if (!_rigidbody || _rigidbody->speed() <= SettleSpeed) Explosion();
}

void BombObject::Explosion() {
    // Set before the fuse, or every physics step at rest would light another.
    isExplosion = true;
    Tweens::DelayedCall(
        FuseTime, [this] { Blast(); }, true)
        .SetTarget(this);
}

void BombObject::Blast() {
    SoundManager::Play("sfx_bombexplode");
    if (warningObject) {
        // Back under the bomb, the marker goes when the shell is destroyed, and OnDestroy has
        // nothing left to remove.
        warningObject->transform->SetParent(transform, true);
        warningObject->SetActive(false);
    }
    if (render) render->SetActive(false);
    // The spent shell lingers unseen: nothing bumps into it.
    if (_rigidbody) {
        _rigidbody->SetVelocity(Vector3::zero());
        _rigidbody->SetKinematic(true);
    }
    for (Collider* c : GetComponentsInChildren<Collider>()) c->SetEnabled(false);
    // The particles below the blast's own (smoke, debris) play with it.
    if (particleOnExplosion)
        for (ParticleSystem* ps : particleOnExplosion->gameObject->GetComponentsInChildren<ParticleSystem>())
            ps->Play();
    MagicManager::Explosion(gameObject, explosionForce, radius);
    if (onExplosion) onExplosion(this);
    Object::Destroy(gameObject, LingerTime);
}

void BombObject::OnDestroy() {
    // A fuse still burning would otherwise call Blast on a destroyed bomb.
    Tweens::Kill(this);
    // A bomb removed before its blast (the scene unloading) takes its detached marker with it.
    if (warningObject && warningObject->transform->parent() != transform) Object::Destroy(warningObject.get());
}

}  // namespace PlovisMiniGame
