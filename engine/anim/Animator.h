#pragma once
// Animator: runs an AnimatorController on the Rig of its object. Sections: set-up, parameters, layers,
// states, events, behaviours, evaluation.
//
// Every frame (in the engine's animation phase, after tweens and before LateUpdate) each enabled animator
// advances by Time::deltaTime * speed: pending Play/CrossFade requests apply, state times advance,
// transitions are checked (any-state first, then the current state's, in order), state behaviours are
// called, the pose is written to the bones, then the animation events that were passed are sent. Triggers
// used by a transition that fired are reset at the end of the update, so every layer sees them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine {

class Rig;

struct AnimatorStateInfo {
    int shortNameHash = 0;
    int fullPathHash = 0;      // the same as shortNameHash (no sub-machines)
    float normalizedTime = 0;  // 0 at entry, 1 at the end of the first play, beyond 1 for later loops
    float length = 0;          // seconds of one play at speed 1
    float speed = 1;           // the state's speed times the animator's
    bool loop = false;
    std::string_view tag;
    bool IsName(std::string_view name) const { return AnimatorHash(name) == shortNameHash; }
    bool IsTag(std::string_view t) const { return t == tag; }
};

// Components of the animator's object that derive from this receive every animation event.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

class Animator final : public Component {
public:
    static constexpr int StringToHash(std::string_view name) { return AnimatorHash(name); }

    // ---- set-up ----
    void SetController(ControllerRef controller);  // restarts every layer in its default state
    const ControllerRef& runtimeAnimatorController() const { return controller_; }
    float speed = 1;                          // playback speed of every layer
    bool keepAnimatorStateOnDisable = false;  // else deactivating the object resets states and parameters
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }
    Rig* rig() const;

    // ---- parameters (a name or hash the controller lacks is ignored; reads answer 0 / false) ----
    void SetFloat(int hash, float value);
    // Moves towards `value` with a damping time (seconds) over `deltaTime` (usually Time::deltaTime).
    void SetFloat(int hash, float value, float dampTime, float deltaTime);
    float GetFloat(int hash) const;
    void SetInteger(int hash, int value) { SetFloat(hash, (float)value); }
    int GetInteger(int hash) const { return (int)GetFloat(hash); }
    void SetBool(int hash, bool value) { SetFloat(hash, value ? 1.0f : 0.0f); }
    bool GetBool(int hash) const { return GetFloat(hash) != 0; }
    void SetTrigger(int hash) { SetFloat(hash, 1.0f); }
    void ResetTrigger(int hash) { SetFloat(hash, 0.0f); }
    bool HasParameter(int hash) const;
    void SetFloat(std::string_view n, float v) { SetFloat(StringToHash(n), v); }
    void SetFloat(std::string_view n, float v, float damp, float dt) { SetFloat(StringToHash(n), v, damp, dt); }
    float GetFloat(std::string_view n) const { return GetFloat(StringToHash(n)); }
    void SetInteger(std::string_view n, int v) { SetInteger(StringToHash(n), v); }
    int GetInteger(std::string_view n) const { return GetInteger(StringToHash(n)); }
    void SetBool(std::string_view n, bool v) { SetBool(StringToHash(n), v); }
    bool GetBool(std::string_view n) const { return GetBool(StringToHash(n)); }
    void SetTrigger(std::string_view n) { SetTrigger(StringToHash(n)); }
    void ResetTrigger(std::string_view n) { ResetTrigger(StringToHash(n)); }

    // ---- layers (0 is the base layer, always at weight 1) ----
    int layerCount() const { return (int)layers_.size(); }
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // clamped to 0..1; out of range is ignored

    // ---- states (layer -1: the first layer that has the state; applied at the next update) ----
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void Play(int stateHash, int layer = -1, float normalizedTime = 0);
    // Cross-fade over a fraction of the current state's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
    // Cross-fade over `seconds`.
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedOffset = 0);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float normalizedOffset = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // the state faded into (zero when none)
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    // ---- events ----
    // The named operation events call; replaces a handler of the same name.
    void AddEventHandler(const std::string& functionName, std::function<void(const AnimationEvent&)> fn);
    void RemoveEventHandler(const std::string& functionName);

    // ---- behaviours (this animator's instances) ----
    template <class T>
    T* GetBehaviour() const {
        for (auto& l : layers_)
            for (auto& s : l.behaviours)
                for (auto& b : s)
                    if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (auto& l : layers_)
            for (auto& s : l.behaviours)
                for (auto& b : s)
                    if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }

    // ---- evaluation ----
    // Advances by deltaTime * speed and poses the rig (the engine calls it every frame).
    void Update(float deltaTime);
    // Back to the controller's defaults: states, parameters, layer weights; the rig at rest.
    void Rebind();

    ~Animator() override;

    // ---- engine internals: game code never touches what follows ----
public:
    struct StateRun {
        int state = -1;
        float norm = 0;
        float prevNorm = 0;
        float length = 1;
        int latch[4] = {-1, -1, -1, -1};
    };
    struct Request {
        bool active = false;
        int state = -1;
        float duration = 0;  // seconds; 0 plays at once
        bool normalizedDuration = false;
        float offset = 0;
    };
    struct LayerRun {
        StateRun cur, next;
        bool inTransition = false;
        bool fromSnapshot = false;
        float elapsed = 0, duration = 0;
        float weight = 1;
        Request request;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
        std::unique_ptr<Pose> snapshot;
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    Component* EngineClone() const override;
    void Bind();
    void StepLayer(int index, float dt);
    void EvaluateLayer(int index, Pose& out);
    void Enter(int layer, StateRun& run, int state, float norm);
    void StartTransition(int layer, int state, float seconds, float offset);
    void FinishTransition(int layer);
    AnimatorStateInfo Info(int layer, const StateRun& run) const;
    void Call(int layer, const StateRun& run, int which);  // 0 enter, 1 update, 2 exit
    void Dispatch();
    int ParamIndex(int hash) const;
    int ResolveLayer(int stateHash, int layer) const;

    ControllerRef controller_;
    std::vector<LayerRun> layers_;
    std::vector<float> values_, velocities_;
    std::vector<int> consumed_;  // parameter indices of fired triggers
    std::vector<PendingEvent> events_;
    std::unordered_map<std::string, std::function<void(const AnimationEvent&)>> handlers_;
    uint32_t controllerMask_ = 0;
    bool bound_ = false;
    bool needsRebind_ = false;
    int registry_ = -1;
};

// The engine's animation phase: updates every enabled Animator.
class AnimationSystem {
public:
    static void Install();
    static void UpdateAll(float deltaTime);
};

}  // namespace engine
