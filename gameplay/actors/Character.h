#pragma once
// Character: a Unit with a body, an animator and one pending delayed call. The animator helpers do nothing
// without an animator; parameters are the hashes of AnimationHashConstant.
#include <functional>
#include <initializer_list>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/actors/Unit.h"
#include "gameplay/weapons/Weapon.h"

class Character : public Unit {
public:
    engine::Ref<engine::GameObject> characterGo;  // the worn model, set by the derived class
    engine::Ref<engine::Rigidbody> rigid;         // the body (editor-set)
    engine::Ref<engine::Animator> anim;           // editor-set, else the first animator below at activation
    engine::Coroutine delayCoroutine;             // the one pending delayed call

    FiniteState* CurrentState() const { return fsm ? fsm->CurrentState() : nullptr; }
    FiniteState* LaseState() const { return fsm ? fsm->LastState() : nullptr; }

    // Posts OnInit with the actor.
    virtual void Init();

    // ---- animator ----
    // Damped towards value (0.1 s) over the frame's delta, or set at once with force.
    void SetAnimationFloat(int param, float value, bool force = false);
    void SetAnimationFloat(int param, int value);  // at once
    void SetAnimationBool(int param, bool value);
    void TriggerAnimation(int param);
    void ResetTriggerAnimation(std::initializer_list<int> params);
    // The armed pose: "WeaponMelee", "WeaponGun" and "WeaponThrow" follow `type`, and its weapon layer weighs 1,
    // the other two 0 (None: all off).
    void SetWeaponAnimation(WeaponType type);

    // Replaces the pending delayed call: after `time` seconds of game time (a time of 0 or less waits one frame
    // first), calls callback.
    void DelayCall(float time, std::function<void()> callback);
    // Stops the pending delayed call.
    void CancelDelayCall();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DoDelayCall(float time, std::function<void()> callback);
};
