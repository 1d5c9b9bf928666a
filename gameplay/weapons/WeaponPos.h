#pragma once
// WeaponPos: the fixed weapon set of a character model (bound to its animation and scene events): shows the one
// model of the active kind and plays the muzzle effect.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/weapons/Weapon.h"

class WeaponPos : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> melees;
    engine::Ref<engine::GameObject> gunGo;
    engine::Ref<engine::ParticleSystem> efxGun;
    engine::Ref<engine::GameObject> throwGo;
    int meleeIndex = 0;  // which melee model shows

    // Shows the model of `wt` only; isRandom draws the melee model first.
    void Active(WeaponType wt, bool isRandom = false);
    void ShowEfxRifle();
};
