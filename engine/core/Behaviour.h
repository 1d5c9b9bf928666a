#pragma once
// Behaviour: the base of scripted components, with the lifecycle callbacks and timed routines.
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // ---- timed routines (stop when the object is deactivated or destroyed) ----
    // The routine's body runs at once to its first wait.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // ---- lifecycle callbacks, in the order they run ----
    virtual void Awake() {}           // once, when the object is first active (even if disabled)
    virtual void OnEnable() {}        // on every change to active and enabled
    virtual void Start() {}           // once, before the first Update / FixedUpdate
    virtual void FixedUpdate() {}     // every physics step (Time::fixedDeltaTime of scaled time)
    virtual void Update() {}          // every frame
    virtual void LateUpdate() {}      // every frame, after routines, tweens, animators and agents
    virtual void OnDisable() {}       // on every change away from active and enabled
    virtual void OnDestroy() {}       // once, when destroyed (only if it was ever awake)
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

    // ---- physics callbacks (to the components of the collider's object and of its body's object) ----
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerStay(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnCollisionStay(const Collision& collision) {}
    virtual void OnCollisionExit(const Collision& collision) {}

    ~Behaviour() override;

protected:
    Behaviour() = default;
    void EngineAwake() override;
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;

    // ---- engine internals: game code never touches what follows ----
public:
    friend class BehaviourRegistry;
    friend class RoutineScheduler;
    int regIndex_ = -1;
    int startIndex_ = -1;
    bool started_ = false;
    int routineCount_ = 0;
};

// Runs fn, catching and logging an exception with the callback's name; answers false if it threw.
bool InvokeGuarded(const char* what, const Object* who, const std::function<void()>& fn);

}  // namespace engine
