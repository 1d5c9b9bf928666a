#pragma once
// The figures of the game, built from rounded primitives into one skinned, vertex-coloured mesh per figure:
// toy proportions (a big head on a short rounded body), tracksuits with side stripes and a chest number,
// hair or hats; the masked guards with their rifle; the tall doll; the needle; and simple props.
//
// Each model is a registered prefab (Prefab::Find(name)) with a Rig and an Animator on its root, bones as
// child objects (see HumanoidRig.h), and a SkinnedMeshRenderer named "Body":
//   Character_0 .. Character_11    players in twelve looks (CharacterLooks()), the names the characters asset uses
//   Guard_Circle, Guard_Triangle, Guard_Square   guards; the rifle is the object "Rifle" on the weapon mount
//   Doll                           the doll (about 3.4 m); its "Head" bone is left for the round to turn
//   Needle                         one bone, "Needle", on the needle controller
//   Prop_Rifle, Prop_Knife, Prop_Hammer, Prop_Bat, Prop_Marble, Prop_Bomb, Prop_CandyTin, Prop_Rope
//   hand weapons, along +Z with the grip at the origin: Prop_Axe, Prop_Glove (worn on the fist), Prop_Pistol,
//   Prop_Shotgun, Prop_Uzi, Prop_Sniper, Prop_Star (flat), Prop_Katana, Prop_Cleaver
// Models with a ragdoll (players and guards) carry a Ragdoll component, animated at start.
#include <string>
#include <vector>

#include "engine/anim/HumanoidRig.h"
#include "engine/math/Math.h"

namespace engine {

enum class HeadWear { ShortHair, Ponytail, Bun, Cap, Beanie, Mohawk, Bob, Spiky, Pigtails };

struct CharacterLook {
    std::string prefab;  // registered name
    Color suit, trim, skin, hair, shoes;
    HeadWear headWear = HeadWear::ShortHair;
    Color hat = Color::white();  // caps and beanies
    int number = 1;              // on the chest, three digits
};

enum class GuardMask { Circle, Triangle, Square };

// The player looks, in prefab order.
const std::vector<CharacterLook>& CharacterLooks();

GameObject* BuildCharacterModel(const CharacterLook& look);
GameObject* BuildGuardModel(GuardMask mask);
GameObject* BuildDollModel();
GameObject* BuildNeedleModel();
GameObject* BuildProp(const std::string& prefabName);  // null for an unknown prop

// Registers every model above as a prefab (once per process).
void RegisterModelPrefabs();

}  // namespace engine
