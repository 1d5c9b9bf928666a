/*
 * Gives a gamer one handle on whichever weapon model it holds. Range and target tag are stored on
 * the model, not here, so without one the getters return 0 and an empty string and the setters do
 * nothing. Firing is indirect: an event is posted, and the model recognises itself in it.
 */
#include "gameplay/weapons/Weapon.h"

#include <memory>

#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "foundation/ObjectPool.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/weapons/WeaponGO.h"

using namespace engine;

void Weapon::Init(WeaponType type, WeaponId id, const std::string& targetTag, float range) {
    // Without a mount set, the model hangs on this object's own transform.
    weaponGO = FxManager::SetWeapon(weaponPos ? weaponPos.get() : transform, type, id);
    if (!weaponGO) return;
    weaponGO->targetTag = targetTag;
    weaponGO->range = range;
}

void Weapon::RemoveWeapon() {
    if (weaponGO) ObjectPool::Recycle(weaponGO->gameObject);
}

void Weapon::SetActive(bool value) {
    if (weaponGO) weaponGO->ShowOrHide(value);
}

void Weapon::Fire(GameObject* attacker, GameObject* victim) {
    if (!weaponGO) return;
    auto msg = std::make_shared<MessageAttack>();
    // The source selects the shooter: other active models hear the same post and ignore it.
    msg->source = weaponGO->gameObject;
    msg->attacker = attacker;
    msg->victim = victim;
    msg->delayToDeath = 0;
    EventDispatcherExtension::PostEvent(EventID::OnFire, msg);
}

float Weapon::Range() const { return weaponGO ? weaponGO->range : 0.0f; }
void Weapon::SetRange(float value) {
    if (weaponGO) weaponGO->range = value;
}
std::string Weapon::TargetTag() const { return weaponGO ? weaponGO->targetTag : std::string(); }
void Weapon::SetTargetTag(const std::string& value) {
    if (weaponGO) weaponGO->targetTag = value;
}
