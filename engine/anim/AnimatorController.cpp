/*
 * Builds the data an Animator runs on: motions that hold clips or child motions, transitions with
 * their conditions, layers of states, and parameters. State, parameter and condition names are
 * hashed as they are added, and lookups compare those hashes, while layers are found by their
 * text. States, layers and parameters are known by their position, so the order of adding sets
 * their index. The transition and parameter calls return the object they changed, so that calls
 * can be chained.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

// ---- motions ----

MotionRef Motion::Clip(ClipRef clip) {
    auto m = std::make_shared<Motion>();
    m->kind = Kind::Clip;
    m->clip = std::move(clip);
    return m;
}

MotionRef Motion::Blend(std::string_view parameter, std::vector<std::pair<float, ClipRef>> children) {
    std::vector<Child> c;
    for (auto& [t, clip] : children) c.push_back({t, Clip(clip)});
    return Blend(parameter, std::move(c));
}

MotionRef Motion::Blend(std::string_view parameter, std::vector<Child> children) {
    auto m = std::make_shared<Motion>();
    m->kind = Kind::Blend1D;
    m->parameterHash = AnimatorHash(parameter);
    // Ascending thresholds, whatever order the caller used: 2, 0, 1 becomes 0, 1, 2. Being stable,
    // the sort keeps children with equal thresholds in the order given.
    std::stable_sort(children.begin(), children.end(),
                     [](const Child& a, const Child& b) { return a.threshold < b.threshold; });
    m->children = std::move(children);
    return m;
}

MotionRef Motion::Select(std::string_view parameter, std::vector<ClipRef> children, int offset,
                         std::string_view fallback, int fallbackOffset) {
    auto m = std::make_shared<Motion>();
    m->kind = Kind::Select;
    m->offset = offset;
    m->parameterHash = AnimatorHash(parameter);
    // 0 marks that no fallback parameter was named.
    m->fallbackHash = fallback.empty() ? 0 : AnimatorHash(fallback);
    m->fallbackOffset = fallbackOffset;
    // The position serves as threshold, so three clips get 0, 1 and 2 and need no sort.
    for (size_t i = 0; i < children.size(); ++i) m->children.push_back({(float)i, Clip(children[i])});
    return m;
}

// Recurses to the longest child, whatever the parameter's value: clips of 0.8 s and 1.2 s give
// 1.2. A missing clip or an empty child list gives 0. Each child must hold a motion, as it is not
// checked for null.
float Motion::Length() const {
    if (kind == Kind::Clip) return clip ? clip->length() : 0;
    float l = 0;
    for (auto& c : children) l = std::max(l, c.motion->Length());
    return l;
}

// The first child decides for the whole motion. After the sort in Blend that is the one with the
// lowest threshold.
bool Motion::Loops() const {
    if (kind == Kind::Clip) return clip && clip->isLooping();
    return !children.empty() && children[0].motion->Loops();
}

// ---- transitions ----

namespace {
AnimatorTransition& Cond(AnimatorTransition& t, ConditionMode m, std::string_view p, float v) {
    t.conditions.push_back({m, AnimatorHash(p), v});
    return t;
}
}  // namespace

AnimatorTransition& AnimatorTransition::If(std::string_view p) { return Cond(*this, ConditionMode::If, p, 0); }
AnimatorTransition& AnimatorTransition::IfNot(std::string_view p) { return Cond(*this, ConditionMode::IfNot, p, 0); }
AnimatorTransition& AnimatorTransition::Greater(std::string_view p, float v) {
    return Cond(*this, ConditionMode::Greater, p, v);
}
AnimatorTransition& AnimatorTransition::Less(std::string_view p, float v) {
    return Cond(*this, ConditionMode::Less, p, v);
}
AnimatorTransition& AnimatorTransition::Equals(std::string_view p, float v) {
    return Cond(*this, ConditionMode::Equals, p, v);
}
AnimatorTransition& AnimatorTransition::NotEqual(std::string_view p, float v) {
    return Cond(*this, ConditionMode::NotEqual, p, v);
}
AnimatorTransition& AnimatorTransition::ExitTime(float t) {
    // A separate flag lets an exit time of 0 differ from having none.
    hasExitTime = true;
    exitTime = t;
    return *this;
}
AnimatorTransition& AnimatorTransition::Duration(float s) {
    duration = std::max(0.0f, s);
    return *this;
}
AnimatorTransition& AnimatorTransition::Offset(float t) {
    offset = t;
    return *this;
}
AnimatorTransition& AnimatorTransition::ToSelf(bool allow) {
    canTransitionToSelf = allow;
    return *this;
}

// ---- layers ----

int AnimatorLayer::AddState(std::string n, MotionRef motion, float speed) {
    AnimatorState s;
    // Hash before the move on the next line, which leaves n unspecified.
    s.nameHash = AnimatorHash(n);
    s.name = std::move(n);
    s.motion = std::move(motion);
    s.speed = speed;
    states.push_back(std::move(s));
    return (int)states.size() - 1;
}

AnimatorTransition& AnimatorLayer::AddTransition(int from, int to) {
    AnimatorTransition t;
    t.destination = to;
    // at() throws for a bad index, including the -1 FindState gives for an unknown name, so the
    // plain index below is in range. The destination is stored unchecked.
    states.at(from).transitions.push_back(t);
    return states[from].transitions.back();
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(int to) {
    AnimatorTransition t;
    t.destination = to;
    anyState.push_back(t);
    return anyState.back();
}

// With duplicate names the state added first wins.
int AnimatorLayer::FindState(std::string_view n) const {
    int h = AnimatorHash(n);
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == h) return (int)i;
    return -1;
}

AnimatorState* AnimatorLayer::State(std::string_view n) {
    int i = FindState(n);
    return i < 0 ? nullptr : &states[i];
}

// ---- controller ----

namespace {
AnimatorController& Param(AnimatorController& c, std::string n, AnimatorParameterType type, float v) {
    AnimatorParameter p;
    p.nameHash = AnimatorHash(n);
    p.name = std::move(n);
    p.type = type;
    p.defaultValue = v;
    c.parameters.push_back(std::move(p));
    return c;
}
}  // namespace

AnimatorController& AnimatorController::AddFloat(std::string n, float v) {
    return Param(*this, std::move(n), AnimatorParameterType::Float, v);
}
AnimatorController& AnimatorController::AddInt(std::string n, int v) {
    // Stored as float, so whole numbers are exact only up to 16777216; 16777217 would become
    // 16777216.
    return Param(*this, std::move(n), AnimatorParameterType::Int, (float)v);
}
AnimatorController& AnimatorController::AddBool(std::string n, bool v) {
    return Param(*this, std::move(n), AnimatorParameterType::Bool, v ? 1.0f : 0.0f);
}
AnimatorController& AnimatorController::AddTrigger(std::string n) {
    return Param(*this, std::move(n), AnimatorParameterType::Trigger, 0);
}

AnimatorLayer& AnimatorController::AddLayer(std::string n, float w) {
    AnimatorLayer l;
    l.name = std::move(n);
    // The first layer is the base and ignores w: passing 0.3 still gives 1.
    l.defaultWeight = layers.empty() ? 1.0f : w;
    layers.push_back(std::move(l));
    return layers.back();
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == hash) return (int)i;
    return -1;
}

int AnimatorController::FindLayer(std::string_view n) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == n) return (int)i;
    return -1;
}

}  // namespace engine
