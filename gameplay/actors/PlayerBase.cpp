/*
 * Dresses an actor in a character model and keeps ragdoll and anim pointing into that model. Wear
 * is the central step: it swaps the model, drops both references and has GetGamerComponents find
 * them again. An object with the player tag also follows the character selection while enabled.
 * Victory, Death and Reborn repeat the lookup first, to fill in a part that is still missing.
 */
#include "gameplay/actors/PlayerBase.h"

#include "core/DataManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

void PlayerBase::OnEnable() {
    Character::OnEnable();
    if (!gameObject->CompareTag(GameTags::Player) || !DataManager::CurrentCharacter()) return;
    // The current selection is applied directly, since the event reports only later changes.
    CharactersAsset_OnChanged(DataManager::CurrentCharacter(), {});
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerBase::CharactersAsset_OnChanged};
        subscribed_ = true;
    }
}

void PlayerBase::OnDisable() {
    Character::OnDisable();
    if (!subscribed_) return;
    if (::CharactersAsset* chars = DataManager::CharactersAsset())
        chars->OnChanged -= {this, &PlayerBase::CharactersAsset_OnChanged};
    subscribed_ = false;
}

void PlayerBase::Start() {
    if (anim) SetAnimationFloat(AnimationHashConstant::IdleRandHash, Random::Range(randomIdleMin, randomIdleMax));
    // Again once the animator is awake: a model worn while the scene was being built had its pose set too early.
    if (anim && idleType > 0) SetAnimationFloat(AnimationHashConstant::IdleTypeHash, idleType);
}

void PlayerBase::IdleRandom() {
    SetAnimationFloat(AnimationHashConstant::IdleRandHash, Random::Range(randomIdleMin, randomIdleMax));
}

void PlayerBase::CharactersAsset_OnChanged(std::shared_ptr<CharacterData> current,
                                           std::vector<std::shared_ptr<CharacterData>>) {
    if (!current) return;
    // characterData survives a disable, so enabling the object again with the same selection does
    // not rebuild the model.
    if (characterData && characterData->id == current->id) return;
    characterData = current;
    if (current->modelPrefab) {
        Wear(current->modelPrefab);
        return;
    }
    // A character without a model template leaves the actor bare, so the references into the old
    // model are dropped too.
    if (characterGo) Object::Destroy(characterGo.get());
    characterGo.reset();
    ragdoll.reset();
    anim.reset();
}

void PlayerBase::Wear(const Prefab* model) {
    if (!model) return;
    WearModel(this, model, false);
    // The old model's parts go with it.
    ragdoll.reset();
    anim.reset();
    GetGamerComponents();
    if (anim && idleType > 0) SetAnimationFloat(AnimationHashConstant::IdleTypeHash, idleType);
}

// Fills only empty references, which is why Wear clears them first: otherwise the old ones could
// be kept. With no model worn, the search covers the whole object.
void PlayerBase::GetGamerComponents() {
    GameObject* root = characterGo ? characterGo.get() : gameObject;
    if (!ragdoll) ragdoll = root->GetComponentInChildren<RagdollController>(true);
    if (!anim) anim = root->GetComponentInChildren<Animator>(true);
}

void PlayerBase::Victory(Vector3 target, float timeAnimation) {
    GetGamerComponents();
    if (!anim) return;
    ResetTriggerAnimation({AnimationHashConstant::VictoryParam});
    TriggerAnimation(AnimationHashConstant::VictoryParam);
    // Draws a whole number from 0 to 6, as the upper bound is excluded.
    SetAnimationFloat(AnimationHashConstant::VictoryTypeParam, Random::Range(0, 7));
    if (rigid) rigid->SetVelocity(Vector3::zero());
    // Forced, because a damped change would only move part of the way to 0 in this one call.
    SetAnimationFloat(AnimationHashConstant::SpeedHash, 0.0f, true);
    if (target != Vector3::zero()) {
        Vector3 dir = target - transform->position();
        // Height is removed so the actor turns without tilting. A target straight above or below
        // then leaves no direction, and the length test skips the turn.
        dir.y = 0;
        if (dir.magnitude() > 1e-4f) DORotateQuaternion(transform, Quaternion::LookRotation(dir), timeAnimation);
    } else {
        // The zero vector means no target: the actor turns to a yaw of 180 degrees instead.
        DORotate(transform, Vector3(0, 180, 0), timeAnimation);
    }
}

void PlayerBase::Death(Transform* attacker) {
    GetGamerComponents();
    // Without a ragdoll nothing happens and isDeath keeps its value, whereas Reborn clears the
    // flag either way.
    if (!ragdoll) return;
    FxManager::HitFx(ragdoll->transform->position() + Vector3::up());
    ragdoll->Death(attacker);
    isDeath = true;
}

void PlayerBase::Reborn() {
    GetGamerComponents();
    if (ragdoll) ragdoll->DoRagdoll(false);
    isDeath = false;
}
