#include "gameplay/actors/SoliderController.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "gameplay/audio/SoundManager.h"

using namespace engine;

void SoliderController::Awake() {
    if (!anim) anim = GetComponentInChildren<Animator>(true);
    if (anim) anim->AddEventHandler("Ins_OnGunFire", [this](const AnimationEvent&) { Ins_OnGunFire(); });
}

void SoliderController::Fire(GameObject* t, std::function<void(Transform*)> onFire) {
    actionOnFire = std::move(onFire);
    target = t;
    Tweens::Kill(transform);
    if (t) {
        Vector3 dir = t->transform->position() - transform->position();
        dir.y = 0;
        if (dir.sqrMagnitude() > 1e-6f) DORotateQuaternion(transform, Quaternion::LookRotation(dir), 0.25f);
    }
    if (anim) anim->CrossFadeInFixedTime("Fire", 0.25f);
}

void SoliderController::Ins_OnGunFire() {
    SoundManager::Play("sfx_gun_4_" + std::to_string(Random::Range(1, 4)));
    if (gunEfx) gunEfx->Play();
    target.reset();
    // The callback belongs to one Fire: a repeated shot event of the same clip must not run it again.
    auto callback = std::move(actionOnFire);
    actionOnFire = nullptr;
    if (callback) callback(gunEfx ? gunEfx->transform : transform);
}
