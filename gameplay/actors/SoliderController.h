#pragma once
// SoliderController: an armed guard. Fire(target, onFire) turns the guard about its vertical axis towards the
// target (0.25 s) and cross-fades its animator into "Fire"; the clip's shot event (Ins_OnGunFire) plays a gunshot
// and the muzzle flash and calls the stored callback once with the muzzle's transform. A new Fire before the shot
// replaces the target and the callback.
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/render/ParticleSystem.h"

class SoliderController : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> gunEfx;  // the muzzle flash; its transform is the muzzle
    engine::Ref<engine::Animator> anim;          // has a state "Fire" whose clip calls Ins_OnGunFire
    std::function<void(engine::Transform*)> actionOnFire;
    engine::Ref<engine::GameObject> target;

    void Fire(engine::GameObject* t, std::function<void(engine::Transform*)> onFire = {});
    void Ins_OnGunFire();

protected:
    void Awake() override;
};
