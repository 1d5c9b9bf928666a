#pragma once
// AnimatorController: the state machines an Animator runs, defined in code and shared by every animator
// that uses it. Sections: parameters, motions, states and transitions, layers, state behaviours.
//
//   auto c = std::make_shared<AnimatorController>();
//   c->AddFloat("Speed");
//   c->AddTrigger("Jump");
//   AnimatorLayer& base = c->AddLayer("Base");
//   int move = base.AddState("Locomotion", Motion::Blend("Speed", {{0, idle}, {1, run}}));
//   int jump = base.AddState("Jump", Motion::Clip(jumpClip));
//   base.AddTransition(move, jump).If("Jump").Duration(0.1f);
//   base.AddTransition(jump, move).ExitTime(1.0f).Duration(0.2f);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Stable 32-bit name hash of parameters and states (FNV-1a), usable in constant tables.
constexpr int AnimatorHash(std::string_view s) {
    uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ (uint8_t)c) * 16777619u;
    return (int)h;
}

// ---- parameters ----
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // bools and triggers: 0 or 1
};

// ---- motions: what a state plays ----
struct Motion {
    enum class Kind { Clip, Blend1D, Select };
    Kind kind = Kind::Clip;
    ClipRef clip;  // Kind::Clip
    struct Child {
        float threshold = 0;
        std::shared_ptr<const Motion> motion;
    };
    std::vector<Child> children;  // Blend1D: sorted by threshold; Select: child i for value i
    int parameterHash = 0;        // the float that blends or selects
    int offset = 0;               // Select: child of value v is offset + v
    int fallbackHash = 0;         // Select: used when the first parameter is <= 0 (0: none)
    int fallbackOffset = 0;       // Select: child of fallback value v is fallbackOffset + v

    static std::shared_ptr<const Motion> Clip(ClipRef clip);
    // Blends neighbouring children by the parameter; their normalised times run in step.
    static std::shared_ptr<const Motion> Blend(std::string_view parameter,
                                               std::vector<std::pair<float, ClipRef>> children);
    static std::shared_ptr<const Motion> Blend(std::string_view parameter, std::vector<Child> children);
    // One child, offset + the rounded parameter (clamped to the children), chosen again only while the
    // motion is not visible or when its state is entered, so a value redrawn every frame never jitters.
    // With a fallback: when `parameter` <= 0 the child is fallbackOffset + round(fallback).
    static std::shared_ptr<const Motion> Select(std::string_view parameter, std::vector<ClipRef> children,
                                                int offset = 0, std::string_view fallback = {}, int fallbackOffset = 0);

    float Length() const;  // seconds of the longest clip (a Blend's length is blended when played)
    bool Loops() const;    // true when the first clip loops
};
using MotionRef = std::shared_ptr<const Motion>;

// ---- transitions ----
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    int parameterHash = 0;
    float threshold = 0;
};

struct AnimatorTransition {
    int destination = -1;  // state index in the layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time of the source state
    float duration = 0.1f;             // cross-fade, seconds (fixed time)
    float offset = 0;                  // normalised start time of the destination
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& If(std::string_view p);     // bool true or trigger set (a trigger is consumed)
    AnimatorTransition& IfNot(std::string_view p);  // bool false
    AnimatorTransition& Greater(std::string_view p, float v);
    AnimatorTransition& Less(std::string_view p, float v);
    AnimatorTransition& Equals(std::string_view p, float v);
    AnimatorTransition& NotEqual(std::string_view p, float v);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);
    AnimatorTransition& Offset(float normalizedTime);
    AnimatorTransition& ToSelf(bool allow = true);
};

// ---- state behaviours ----
// Called by the animator on the state it is attached to. Each animator gets its own instances.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator* animator, const AnimatorStateInfo& info, int layer) {}
    virtual void OnStateUpdate(Animator* animator, const AnimatorStateInfo& info, int layer) {}  // every frame
    virtual void OnStateExit(Animator* animator, const AnimatorStateInfo& info, int layer) {}
};
using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

// ---- states and layers ----
struct AnimatorState {
    std::string name;
    int nameHash = 0;
    MotionRef motion;
    float speed = 1;
    std::string tag;
    std::vector<AnimatorTransition> transitions;  // checked in order
    std::vector<BehaviourFactory> behaviours;

    // Attaches a behaviour: every animator binding the controller gets a copy of `prototype`.
    template <class T>
    AnimatorState& AddBehaviour(T prototype = T{}) {
        behaviours.push_back([p = std::move(prototype)]() { return std::make_unique<T>(p); });
        return *this;
    }
};

enum class LayerBlending { Override, Additive };

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1;  // the base layer is always 1
    LayerBlending blending = LayerBlending::Override;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;  // checked before the current state's transitions

    int AddState(std::string name, MotionRef motion, float speed = 1);
    AnimatorTransition& AddTransition(int from, int to);
    AnimatorTransition& AddAnyStateTransition(int to);
    int FindState(std::string_view name) const;  // -1 when absent
    AnimatorState* State(std::string_view name);
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorController& AddFloat(std::string name, float value = 0);
    AnimatorController& AddInt(std::string name, int value = 0);
    AnimatorController& AddBool(std::string name, bool value = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1);
    int FindParameter(int hash) const;  // index, -1 when absent
    int FindLayer(std::string_view name) const;
};
using ControllerRef = std::shared_ptr<const AnimatorController>;

}  // namespace engine
