/*
 * Drives an actor's animator and runs its one-slot timer. The slot is delayCoroutine: DelayCall
 * empties it before filling it, DoDelayCall clears it just before the callback, and OnDisable
 * cancels what is left.
 */
#include "gameplay/actors/Character.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"

using namespace engine;

void Character::OnEnable() {
    // Done before the base call so that the animator is in place when Unit::OnEnable runs.
    if (!anim) anim = GetComponentInChildren<Animator>(true);
    Unit::OnEnable();
}

void Character::OnDisable() {
    Unit::OnDisable();
    Tweens::Kill(transform, false);
    CancelDelayCall();
}

// std::any keeps the exact static type, so the cast fixes what listeners must ask for: Component*,
// not Character*.
void Character::Init() { EventDispatcherExtension::PostEvent(EventID::OnInit, (Component*)this); }

void Character::SetAnimationFloat(int param, float value, bool force) {
    if (!anim) return;
    if (force)
        anim->SetFloat(param, value);
    else
        anim->SetFloat(param, value, 0.1f, Time::deltaTime);
}

void Character::SetAnimationFloat(int param, int value) {
    if (anim) anim->SetFloat(param, (float)value);
}

void Character::SetAnimationBool(int param, bool value) {
    if (anim) anim->SetBool(param, value);
}

void Character::TriggerAnimation(int param) {
    if (anim) anim->SetTrigger(param);
}

void Character::ResetTriggerAnimation(std::initializer_list<int> params) {
    if (!anim) return;
    for (int p : params) anim->ResetTrigger(p);
}

void Character::SetWeaponAnimation(WeaponType type) {
    if (!anim) return;
    struct Kind {
        WeaponType type;
        int param, layer;
    };
    const Kind kinds[] = {{WeaponType::Melee, AnimationHashConstant::WeaponMeleeHash, AnimationHashConstant::MeleeLayer},
                          {WeaponType::Gun, AnimationHashConstant::WeaponGunHash, AnimationHashConstant::GunLayer},
                          {WeaponType::Throw, AnimationHashConstant::WeaponThrowHash, AnimationHashConstant::ThrowLayer}};
    // Every kind is written on each call, so a change from Gun to Melee needs no separate reset of
    // the old weapon.
    for (const Kind& k : kinds) {
        anim->SetBool(k.param, type == k.type);
        anim->SetLayerWeight(k.layer, type == k.type ? 1.0f : 0.0f);
    }
}

void Character::DelayCall(float time, std::function<void()> callback) {
    CancelDelayCall();
    delayCoroutine = StartCoroutine(DoDelayCall(time, std::move(callback)));
}

void Character::CancelDelayCall() {
    if (delayCoroutine.IsRunning()) StopCoroutine(delayCoroutine);
    delayCoroutine = {};
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle.
Routine Character::DoDelayCall(float time, std::function<void()> callback) {
    // The extra frame lets DelayCall store the handle before the clear below; the other way round,
    // a finished call would look pending.
    if (time <= 0) co_await nullptr;
    co_await WaitForSeconds(time);
    // The call is no longer pending once it runs (a Die inside it must not stop this routine).
    delayCoroutine = {};
    if (callback) callback();
}
