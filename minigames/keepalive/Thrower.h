#pragma once
// What the keep-alive throwers (the bots and the user's gamer) do alike with their weapon and their range sphere,
// whose uniform scale is the weapon's range.
#include <string>

#include "engine/core/GameObject.h"
#include "gameplay/weapons/Weapon.h"

class Character;

namespace thrower {

// The throw pose, the model in hand swapped for a fresh one of `id` aimed at `targetTag` with `range`, and the
// range sphere shown at that range.
void Arm(Character& gamer, Weapon* weapon, engine::GameObject* attackRange, WeaponType type, WeaponId id,
         const std::string& targetTag, float range);
// A new range for the weapon and its sphere.
void SetRange(Weapon* weapon, engine::GameObject* attackRange, float range);

}  // namespace thrower
