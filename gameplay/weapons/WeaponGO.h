#pragma once
// WeaponGO: a pooled weapon model. Guns and thrown weapons carry a projectile template: while active they hear
// OnFire and, for a post whose `source` is their own object, play their attack effects and launch one projectile
// from the template's pool (5 copies made at creation). Going back to the pool returns the template's live
// projectiles to theirs. Melee models never hear OnFire.
#include <any>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/weapons/Weapon.h"

class Projectile;

class WeaponGO : public engine::Behaviour {
public:
    // ---- editor-set ----
    WeaponType weaponType = WeaponType::None;
    WeaponId weaponId = WeaponId::Random;
    engine::Ref<engine::ParticleSystem> particleOnAttack;  // optional
    std::string soundFxOnAttack;                           // optional sound name
    engine::Ref<engine::GameObject> model;                 // the visible part
    engine::Ref<Projectile> projectile;                    // template; none on melee models
    // ---- set by Weapon.Init ----
    float range = 9.0f;
    std::string targetTag = GameTags::Enemy;

    void OnFireHandle(const std::any& obj);  // payload: std::shared_ptr<MessageAttack>
    void PlayAttackFx();
    void ShowOrHide(bool isShow);
    void Remove();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RecycleProjectiles();
};
