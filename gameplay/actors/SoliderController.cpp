/*
 * Runs a guard's shots as a loop between Fire and the animation's shot event. Aim stores target
 * and callback and starts the clip; Ins_OnGunFire later consumes them, and then aims the next
 * queued request. Nothing is fired until the clip raises its event, so that event is what moves
 * the queue on.
 */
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

void SoliderController::Fire(GameObject* t, FireCallback onFire) {
    if (queueShots && (pending_ || firing_)) {
        queued_.emplace_back(t, std::move(onFire));
        return;
    }
    Aim(t, std::move(onFire));
}

void SoliderController::Aim(GameObject* t, FireCallback onFire) {
    actionOnFire = std::move(onFire);
    target = t;
    pending_ = true;
    Tweens::Kill(transform);
    if (t) {
        Vector3 dir = t->transform->position() - transform->position();
        dir.y = 0;
        // Height was dropped so the guard stays upright; a target straight above or below gives no
        // heading, and the facing is kept.
        if (dir.sqrMagnitude() > 1e-6f) DORotateQuaternion(transform, Quaternion::LookRotation(dir), 0.25f);
    }
    if (anim) anim->CrossFadeInFixedTime("Fire", 0.25f);
}

void SoliderController::DrawTracer(GameObject* t) {
    if (!tracer || !t) return;
    const Vector3 from = gunEfx ? gunEfx->transform->position() : transform->position() + Vector3(0, 1.4f, 0);
    Tweens::Kill(tracer.get());  // a quicker second shot keeps its own streak
    tracer->SetPositions({from, t->transform->position() + Vector3(0, 1.1f, 0)});
    tracer->gameObject->SetActive(true);
    Ref<LineRenderer> line(tracer);
    Tweens::DelayedCall(
        tracerTime,
        [line] {
            if (line) line->gameObject->SetActive(false);
        },
        true)
        .SetTarget(tracer.get());
}

void SoliderController::Ins_OnGunFire() {
    SoundManager::Play("sfx_gun_4_" + std::to_string(Random::Range(1, 4)));
    if (gunEfx) gunEfx->Play();
    DrawTracer(target.get());
    // Target, flag and callback are cleared before the callback runs: without queueShots, a Fire
    // made inside it aims at once and sets them anew, and clearing later would wipe that shot.
    target.reset();
    pending_ = false;
    // The callback belongs to one Fire: a repeated shot event of the same clip must not run it again.
    auto callback = std::move(actionOnFire);
    actionOnFire = nullptr;
    firing_ = true;  // a Fire from the callback queues behind the waiting ones
    if (callback) callback(gunEfx ? gunEfx->transform : transform);
    firing_ = false;
    // The next request starts only if the callback has not already left a shot pending.
    if (!pending_ && !queued_.empty()) {
        auto next = std::move(queued_.front());
        queued_.pop_front();
        Aim(next.first.get(), std::move(next.second));
    }
}
