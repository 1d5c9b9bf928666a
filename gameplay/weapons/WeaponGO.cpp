/*
 * Makes a weapon model shoot when a fire event names it as the source. Awake prepares the
 * projectile pool, and enabling and disabling add and remove the listener, so a model lying in its
 * pool does not react.
 */
#include "gameplay/weapons/WeaponGO.h"

#include <vector>

#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "foundation/ObjectPool.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/weapons/Projectile.h"

using namespace engine;

void WeaponGO::Awake() {
    if (projectile) ObjectPool::CreatePool(projectile.get(), 5);
}

void WeaponGO::OnEnable() {
    if (projectile) EventDispatcherExtension::RegisterListener(EventID::OnFire, {this, &WeaponGO::OnFireHandle});
}

void WeaponGO::OnDisable() {
    if (!projectile) return;
    // Copies still in flight are called back together with the weapon, so none outlives the model
    // that launched it.
    RecycleProjectiles();
    EventDispatcherExtension::RemoveListener(EventID::OnFire, {this, &WeaponGO::OnFireHandle});
}

void WeaponGO::OnDestroy() {
    if (projectile) RecycleProjectiles();
}

void WeaponGO::RecycleProjectiles() {
    // The template may already be destroyed when this runs from OnDestroy, so it is checked before
    // its pool is touched.
    if (projectile && !projectile->IsDestroyed()) ObjectPool::RecycleAll(projectile.get());
}

void WeaponGO::OnFireHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || msg->source.get() != gameObject) return;
    PlayAttackFx();
    GameObject* atk = msg->attacker.get();
    // The effects above need no attacker, but a launch takes its position and heading from one.
    if (!atk) return;
    if (Projectile* p = ObjectPool::Spawn(projectile.get())) p->Init(atk, atk->transform->forward(), targetTag, range);
}

void WeaponGO::PlayAttackFx() {
    if (!soundFxOnAttack.empty()) SoundManager::Play(soundFxOnAttack);
    if (particleOnAttack) particleOnAttack->Play();
}

void WeaponGO::ShowOrHide(bool isShow) {
    if (model) model->SetActive(isShow);
}

void WeaponGO::Remove() {
    if (model) Object::Destroy(model.get());
}
