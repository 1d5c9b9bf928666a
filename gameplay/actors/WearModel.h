#pragma once
// Equips a gamer (or a seated PlayerBase) with a copy of a character model: animator, ragdoll bound to the
// wearer, buff visuals (a bot's stay off). The models carry no game components, so the ragdoll controller and the
// buff listener are added here. A Weapon holder on the gamer mounts in the new model's hand ("WeaponMount"); a
// weapon held in the old model goes back to its pool first (the caller arms again).
#include <vector>

namespace engine {
struct Prefab;
}
class Character;

void WearModel(Character* gamer, const engine::Prefab* model, bool buffVisuals);

// The model of the user's selected character; the first character look when none is selected or it has none.
const engine::Prefab* CurrentCharacterModel();

// The first of `models` in a fresh random order (each gets a new random key); none when the list is empty.
const engine::Prefab* RandomCharacterModel(const std::vector<const engine::Prefab*>& models);

// Adds the model of every character the user has not selected to `models`, skipping those already in it.
void AddModelsNotInUse(std::vector<const engine::Prefab*>& models);
