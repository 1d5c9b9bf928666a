#pragma once
// The weapon vocabulary and the weapon holder on a gamer.
//  Weapon: holds one pooled weapon model (a WeaponGO taken from the effects manager) under its mount.
//    Init(type, id, tag, range) arms it (WeaponId::Random: any model of the type, drawn afresh);
//    RemoveWeapon() returns the model to its pool; SetActive shows or hides it; Fire throws or shoots it.
#include <string>

#include "engine/core/Behaviour.h"
#include "gameplay/round/GameLayers.h"

enum class WeaponType : int { None = 0, Melee = 1, Gun = 2, Throw = 3 };

enum class WeaponId : int {
    Random = 0,  // any model of the requested type
    BaseBall = 100,
    Axe = 101,
    Boxing = 102,
    Star = 200,
    KnifeVesk = 201,
    KnifeBrannik = 202,
    Katana = 203,
    Hammer = 290,
    Pistol = 300,
    Ak = 301,
    Shotgun = 302,
    Uzi = 303,
    Sniper = 309,
};

class WeaponGO;

class Weapon : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> weaponPos;  // the mount (editor-set)
    engine::Ref<WeaponGO> weaponGO;            // the model in hand, or none

    // Callers remove the previous model first.
    void Init(WeaponType type, WeaponId id, const std::string& targetTag = GameTags::Enemy, float range = 9.0f);
    void RemoveWeapon();
    void SetActive(bool value);
    // The throw or shot of the model in hand: OnFire with a MessageAttack naming the model as source, `attacker`
    // and `victim` (none: straight ahead), delay 0; the model launches its projectile. Nothing without a model.
    void Fire(engine::GameObject* attacker, engine::GameObject* victim);

    float Range() const;
    void SetRange(float value);
    std::string TargetTag() const;
    void SetTargetTag(const std::string& value);
};
