/*
 * Swaps the model a gamer wears and picks which model that should be. WearModel clears the old
 * model, instantiates the new one under the gamer, then points the gamer's animator, weapon mount,
 * ragdoll and buff visuals at it. The other functions only choose prefabs: the selected
 * character's, a random one from a list, or the unselected ones to extend such a list.
 */
#include "gameplay/actors/WearModel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/DataManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "foundation/TransformExtend.h"
#include "gameplay/actors/Character.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/weapons/Weapon.h"
#include "gameplay/weapons/WeaponGO.h"

using namespace engine;

// A null model leaves the gamer exactly as it was, old model included.
void WearModel(Character* gamer, const Prefab* model, bool buffVisuals) {
    if (!model) return;
    Weapon* weapon = gamer->GetComponent<Weapon>();
    if (gamer->characterGo) {
        // A pooled weapon in the old hand must not go down with the model.
        if (weapon && weapon->weaponGO && weapon->weaponGO->transform->IsChildOf(gamer->characterGo->transform)) {
            weapon->RemoveWeapon();
            weapon->weaponGO.reset();
        }
        Object::Destroy(gamer->characterGo.get());
    }
    GameObject* m = Instantiate(*model, gamer->transform);
    m->transform->SetLocalPosition(Vector3::zero());
    m->transform->SetLocalRotation(Quaternion::identity());
    gamer->characterGo = m;
    // The search starts at the new model, so a mount on the old one cannot be picked.
    if (weapon)
        if (Transform* mount = TransformExtend::FindDeep(m->transform, "WeaponMount")) weapon->weaponPos = mount;
    gamer->anim = m->GetComponent<Animator>();
    RagdollController* ragdoll = m->AddComponent<RagdollController>();
    // Binding to the gamer replaces the model's own object as chaGo, so deaths and revives naming
    // the gamer reach this ragdoll.
    ragdoll->Init(gamer->transform);
    BuffListener* buffs = m->AddComponent<BuffListener>();
    if (Transform* body = m->transform->Find("Body")) buffs->skinnedMesh = body->GetComponent<Renderer>();
    if (buffs->skinnedMesh && !buffs->defaultMaterial) buffs->defaultMaterial = buffs->skinnedMesh->sharedMaterial;
    buffs->invicibleMaterial = Material::Create(Color(0.6f, 0.8f, 1, 0.3f), ShadingModel::Unlit);
    buffs->invicibleMaterial->blendMode = BlendMode::Transparent;
    // A marked target glows red through a rifle's scope.
    buffs->targetMaterial = Material::Create(Color(1, 0.12f, 0.1f), ShadingModel::Unlit);
    // Buffs belong to the user: a bot's listener stays off.
    buffs->SetEnabled(buffVisuals);
    gamer->SetAnimationFloat(AnimationHashConstant::IdleRandHash, Random::Range(0, 8));
}

const Prefab* CurrentCharacterModel() {
    auto character = DataManager::CurrentCharacter();
    return character && character->modelPrefab ? character->modelPrefab : Prefab::Find(CharacterLooks().front().prefab);
}

const Prefab* RandomCharacterModel(const std::vector<const Prefab*>& models) {
    if (models.empty()) return nullptr;
    std::vector<std::pair<std::string, const Prefab*>> keyed;
    keyed.reserve(models.size());
    // Sorting by random key shuffles the list: keys "b7", "1c", "e0" for A, B, C put B first. A
    // model listed twice gets two keys and so two chances.
    for (const Prefab* p : models) keyed.emplace_back(Random::NewGuid(), p);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return keyed.front().second;
}

void AddModelsNotInUse(std::vector<const Prefab*>& models) {
    ::CharactersAsset* chars = DataManager::CharactersAsset();
    if (!chars) return;
    // The check runs against the growing list, so two characters sharing one model add it once.
    for (auto& c : chars->GetListNotUse())
        if (c && c->modelPrefab && std::find(models.begin(), models.end(), c->modelPrefab) == models.end())
            models.push_back(c->modelPrefab);
}
