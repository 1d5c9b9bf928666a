/*
 * Re-arms a thrower in one call and keeps the weapon's range and the range sphere's scale in step.
 */
#include "minigames/keepalive/Thrower.h"

#include "gameplay/actors/Character.h"

using namespace engine;

namespace thrower {

void Arm(Character& gamer, Weapon* weapon, GameObject* attackRange, WeaponType type, WeaponId id,
         const std::string& targetTag, float range) {
    gamer.SetWeaponAnimation(type);
    if (!weapon) return;
    weapon->RemoveWeapon();
    weapon->Init(type, id, targetTag, range);
    if (attackRange) attackRange->SetActive(true);
    // The range is read back from the weapon after Init, so the sphere shows what the weapon
    // really holds.
    SetRange(weapon, attackRange, weapon->Range());
}

void SetRange(Weapon* weapon, GameObject* attackRange, float range) {
    if (weapon) weapon->SetRange(range);
    if (attackRange) attackRange->transform->SetLocalScale(Vector3::one() * range);
}

}  // namespace thrower
