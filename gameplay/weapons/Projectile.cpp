/*
 * Launches pooled projectiles, times their flight, reports hits and hands the copies back to their
 * pool. Init prepares a copy and starts the flight timer; a contact starts the impact routine,
 * which recycles the copy by itself. ProjectileManager creates the pool and answers fire events,
 * passing each spawned copy to Init.
 */
#include "gameplay/weapons/Projectile.h"

#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "foundation/ObjectPool.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

void Projectile::Init(GameObject* atk, Vector3 forward, const std::string& tag, float range) {
    attacker = atk;
    // Each launch gets its own message. Hits within one flight share it, with only the victim
    // rewritten, so a listener that keeps the message sees the latest victim.
    message = std::make_shared<MessageAttack>();
    message->attacker = atk;
    Transform* t = tf ? tf.get() : transform;
    // A copy that hid its visible part on an earlier impact shows it again.
    if (go) go->SetActive(true);
    t->SetPosition(atk->transform->position() + Vector3::up() * 0.75f);
    t->SetForward(forward);
    if (rigid) {
        // The body gets the same pose as the transform, so physics starts from the launch point
        // and not from where the copy was last used.
        rigid->SetPosition(t->position());
        rigid->SetRotation(t->rotation());
        rigid->SetVelocity(forward * speed);
    }
    targetTag = tag;
    // A range of 6 at speed 6 gives 1 second of flight, and a range of 9 gives 1.5. The speed must
    // not be zero.
    timeAlive = range / speed;
    // A flight or impact routine left from an earlier use could otherwise recycle this copy in the
    // middle of its new flight.
    StopAllCoroutines();
    StartCoroutine(DoFlight());
}

Routine Projectile::DoFlight() {
    co_await WaitForSeconds(timeAlive);
    EventDispatcherExtension::PostEvent(EventID::OnBulletRecycle, go ? go.get() : gameObject);
    Recycle();
}

void Projectile::Recycle() { ObjectPool::Recycle(gameObject); }

void Projectile::OnTriggerEnter(Collider* other) {
    if (!message) return;  // not launched
    if (other->CompareTag(targetTag)) {
        // The attacker can carry the target tag too, and the projectile starts close to it.
        if (other->gameObject == attacker.get()) return;
        message->victim = other->gameObject;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, message);
        WaitParticle(1.0f);
    } else if (other->CompareTag(EnviTag) || other->CompareTag(BulletTag)) {
        WaitParticle(0.75f);
    }
}

void Projectile::WaitParticle(float scale) { StartCoroutine(DoImpact(scale)); }

Routine Projectile::DoImpact(float scale) {
    if (hideGoOnTarget && go) {
        go->SetActive(false);
        if (rigid) rigid->SetVelocity(Vector3::zero());
    }
    if (!particleOnTarget) {
        Recycle();
        co_return;
    }
    particleOnTarget->transform->SetLocalScale(Vector3(scale, scale, scale));
    particleOnTarget->Play();
    while (true) {
        // Waits for both emission and playback to end, so particles already in the air can fade
        // before the copy goes back. An effect destroyed meanwhile also ends the wait.
        if (!particleOnTarget || (!particleOnTarget->isEmitting() && !particleOnTarget->isPlaying())) {
            Recycle();
            co_return;
        }
        co_await nullptr;
    }
}

void ProjectileManager::Awake() {
    if (throwProjectile) ObjectPool::CreatePool(throwProjectile.get(), 5);
}

void ProjectileManager::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnFire, {this, &ProjectileManager::OnFireHandle});
}

void ProjectileManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnFire, {this, &ProjectileManager::OnFireHandle});
}

void ProjectileManager::OnFireHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // Fire events reach every registered launcher, so each one keeps only those of its own gamer.
    if (!msg || !msg->attacker || msg->attacker.get() != character.get()) return;
    GameObject* atk = msg->attacker.get();
    if (Projectile* p = ObjectPool::Spawn(throwProjectile.get())) p->Init(atk, atk->transform->forward(), GameTags::Enemy, 6);
}
