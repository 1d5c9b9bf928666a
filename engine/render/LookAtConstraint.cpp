/*
 * Turns an object towards the weighted average position of its sources. Enabled constraints sit in
 * one global list, which SolveAll walks, skipping destroyed ones. Each solve blends from the rest
 * rotation to the aimed one and writes a local rotation.
 */
#include "engine/render/LookAtConstraint.h"

#include <algorithm>

#include "engine/core/Prefab.h"

namespace engine {
namespace {
std::vector<LookAtConstraint*> g_constraints;
}

int LookAtConstraint::AddSource(const ConstraintSource& s) {
    sources_.push_back(s);
    return (int)sources_.size() - 1;
}
void LookAtConstraint::RemoveSource(int i) {
    if (i >= 0 && i < (int)sources_.size()) sources_.erase(sources_.begin() + i);
}
ConstraintSource LookAtConstraint::GetSource(int i) const {
    return i >= 0 && i < (int)sources_.size() ? sources_[i] : ConstraintSource{};
}
void LookAtConstraint::SetSource(int i, const ConstraintSource& s) {
    if (i >= 0 && i < (int)sources_.size()) sources_[i] = s;
}

void LookAtConstraint::RemapRefs(const CloneMap& map) {
    // Passes each stored transform reference through the clone map, worldUpObject included.
    for (auto& s : sources_) map.Remap(s.sourceTransform);
    map.Remap(worldUpObject);
}

void LookAtConstraint::EngineEnable() {
    if (!registered_) g_constraints.push_back(this), registered_ = true;
}
void LookAtConstraint::EngineDisable() {
    if (!registered_) return;
    registered_ = false;
    g_constraints.erase(std::find(g_constraints.begin(), g_constraints.end(), this));
}

void LookAtConstraint::Solve() {
    if (!constraintActive) {
        // While inactive and unlocked, the rest pose follows the current rotation, so activation
        // blends from there.
        if (!locked) rotationAtRest = transform->localEulerAngles();
        return;
    }
    Vector3 target;
    float total = 0;
    for (const auto& s : sources_) {
        if (!s.sourceTransform || s.weight <= 0) continue;
        // Weights need not sum to 1: x=0 at weight 1 and x=4 at weight 3 give 12/4 = 3.
        target += s.sourceTransform->position() * s.weight;
        total += s.weight;
    }
    Quaternion rest = Quaternion::Euler(rotationAtRest);
    Quaternion parentRot = transform->parent() ? transform->parent()->rotation() : Quaternion::identity();
    if (total <= 0) {
        transform->SetLocalRotation(rest);
        return;
    }
    target /= total;
    Vector3 dir = target - transform->position();
    // A target on top of the object gives no direction, so the current rotation stays.
    if (dir.sqrMagnitude() < 1e-10f) return;
    Vector3 up = useUpObject && worldUpObject ? worldUpObject->up() : Vector3::up();
    Quaternion look = Quaternion::LookRotation(dir, up) * Quaternion::AngleAxis(roll, Vector3::forward());
    // The parent's inverse turns the world-space aim into a local rotation; the offset then
    // applies in the aimed object's own axes.
    Quaternion local = Quaternion::Inverse(parentRot) * look * Quaternion::Euler(rotationOffset);
    transform->SetLocalRotation(Quaternion::Slerp(rest, local, Mathf::Clamp01(weight)));
}

void LookAtConstraint::SolveAll() {
    // Index loop: a solve never adds or removes constraints.
    for (size_t i = 0; i < g_constraints.size(); ++i)
        if (!g_constraints[i]->IsDestroyed()) g_constraints[i]->Solve();
}

}  // namespace engine
