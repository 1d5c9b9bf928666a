#pragma once
// FiniteState and FiniteStateMachine: the state objects of every character, bot and referee.
//
// The machine holds no transitions and no per-frame logic: its owner changes state and calls the current
// state's HandleInput, DoUpdate (every frame) and DoFixedUpdate (every physics step). A state ends itself by
// calling OnDone, which the owner sets to the next transition.
#include <any>
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"

class FiniteStateMachine;

class FiniteState {
public:
    // Distance (world units) at which a walking state counts a target point as reached.
    static constexpr float STOPPING_DISTANCE = 0.5f;

    // Called by the state when it has finished. Never empty: a shared do-nothing callback until the owner sets it.
    std::function<void()> OnDone;
    engine::Ref<engine::GameObject> source;  // the object whose behaviour this state is
    FiniteStateMachine* finiteStateMachine = nullptr;

    FiniteState(engine::GameObject* source, FiniteStateMachine* fsm);
    virtual ~FiniteState() = default;

    // In the order they run. data is what the change request carried (a point, a duration, a flag, or none).
    virtual void Enter(const std::any& data) {}
    virtual void HandleInput() {}    // every frame, before DoUpdate
    virtual void DoUpdate() {}       // every frame
    virtual void DoFixedUpdate() {}  // every physics step
    virtual void Exit() {}           // another state is entered
    virtual void Cancel() {}         // abort (nothing in the game calls it)
};

class FiniteStateMachine {
public:
    // Makes the state current (no previous state), then enters it with no data. None is ignored.
    void Initialize(FiniteState* startingState);
    // Exits the current state, enters newState while CurrentState still names the old one, and only then
    // records newState as current. Changing to the running state exits and re-enters it.
    // newState must be given (std::invalid_argument otherwise, before anything changes).
    void ChangeState(FiniteState* newState, const std::any& data = {});
    // Forgets both states without calling any of them.
    void Clear();

    FiniteState* CurrentState() const { return currentState_; }
    FiniteState* LastState() const { return lastState_; }

private:
    FiniteState* currentState_ = nullptr;
    FiniteState* lastState_ = nullptr;
};

// The animator's name-to-id function: 32-bit FNV-1a of the name.
constexpr int AnimatorStringToHash(const char* name) {
    uint32_t h = 2166136261u;
    for (const char* p = name; *p; ++p) h = (h ^ (uint8_t)*p) * 16777619u;
    return (int)h;
}

// Animator parameter ids and layers of the character animators (which must carry these parameter names).
struct AnimationHashConstant {
    static constexpr int IsFallingHash = AnimatorStringToHash("isFalling");       // bool
    static constexpr int IdleHash = AnimatorStringToHash("Idle");                 // trigger
    static constexpr int IdleTypeHash = AnimatorStringToHash("IdleType");         // float (a random whole number)
    static constexpr int IdleRandHash = AnimatorStringToHash("IdleRand");         // float (a random whole number)
    static constexpr int SpeedHash = AnimatorStringToHash("Speed");               // float
    static constexpr int JumpHash = AnimatorStringToHash("Jump");                 // trigger
    static constexpr int JumpForceHash = AnimatorStringToHash("JumpForce");       // trigger
    static constexpr int JumpDownHash = AnimatorStringToHash("IsJumpDown");       // bool
    static constexpr int IsGroundedHash = AnimatorStringToHash("IsGrounded");     // bool
    static constexpr int FallHash = AnimatorStringToHash("Fall");                 // trigger
    static constexpr int VictoryParam = AnimatorStringToHash("Victory");          // trigger
    static constexpr int VictoryTypeParam = AnimatorStringToHash("VictoryType");  // float (a random whole number)
    static constexpr int PullIdleHash = AnimatorStringToHash("PullIdle");         // trigger
    static constexpr int PullHash = AnimatorStringToHash("Pull");                 // trigger
    static constexpr int PullAutoHash = AnimatorStringToHash("AutoPull");         // bool
    static constexpr int LeftRightHash = AnimatorStringToHash("LeftRight");       // float
    static constexpr int WeaponMeleeHash = AnimatorStringToHash("WeaponMelee");   // bool
    static constexpr int WeaponGunHash = AnimatorStringToHash("WeaponGun");       // bool
    static constexpr int WeaponThrowHash = AnimatorStringToHash("WeaponThrow");   // bool
    static constexpr int AttackHash = AnimatorStringToHash("Attack");             // trigger

    // Animator layers of the weapon kinds; the armed character weights its weapon's layer 1, the others 0.
    static constexpr int GunLayer = 1;
    static constexpr int MeleeLayer = 2;
    static constexpr int ThrowLayer = 3;
};
