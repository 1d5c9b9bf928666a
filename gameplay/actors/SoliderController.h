#pragma once
// SoliderController: an armed guard. Fire(target, onFire) turns the guard about its vertical axis towards the
// target (0.25 s) and cross-fades its animator into "Fire"; the clip's shot event (Ins_OnGunFire) plays a gunshot
// and the muzzle flash and calls the stored callback once with the muzzle's transform. A new Fire before the shot
// replaces the target and the callback, unless `queueShots`: then it waits for the pending shot and is aimed
// and fired after it, so an execution at a quicker pace than the clip still shoots every victim, in order.
#include <deque>
#include <functional>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

class SoliderController : public engine::Behaviour {
public:
    using FireCallback = std::function<void(engine::Transform*)>;

    engine::Ref<engine::ParticleSystem> gunEfx;  // the muzzle flash; its transform is the muzzle
    engine::Ref<engine::Animator> anim;          // has a state "Fire" whose clip calls Ins_OnGunFire
    bool queueShots = false;                     // editor-set: keep every request instead of the latest
    // Optional: a streak drawn from the muzzle to the target's chest for `tracerTime` seconds, so a shot reads
    // from afar; hidden otherwise.
    engine::Ref<engine::LineRenderer> tracer;
    float tracerTime = 0.09f;
    FireCallback actionOnFire;
    engine::Ref<engine::GameObject> target;

    void Fire(engine::GameObject* t, FireCallback onFire = {});
    void Ins_OnGunFire();
    // A shot is aimed and not yet fired.
    bool IsPending() const { return pending_; }
    // Requests waiting behind the pending shot (queueShots only).
    int QueuedShots() const { return (int)queued_.size(); }

protected:
    void Awake() override;

private:
    void Aim(engine::GameObject* t, FireCallback onFire);
    void DrawTracer(engine::GameObject* t);
    bool pending_ = false;
    bool firing_ = false;
    std::deque<std::pair<engine::Ref<engine::GameObject>, FireCallback>> queued_;
};
