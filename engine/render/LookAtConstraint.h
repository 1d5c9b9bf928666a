#pragma once
// LookAtConstraint: turns its object's forward axis towards the weighted average of its sources' positions.
// Solved every frame after LateUpdate (before rendering). `weight` blends from the rest rotation (0) to the
// full look (1); sources with weight 0, or whose object is gone, are ignored; with none left the object rests.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace engine {

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1;
};

class LookAtConstraint final : public Component {
public:
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    bool constraintActive = true;
    bool locked = true;  // false: rotationAtRest follows the current rotation while inactive
    float weight = 1;
    float roll = 0;          // degrees around the look axis
    Vector3 rotationAtRest;  // local Euler angles used at weight 0
    Vector3 rotationOffset;  // local Euler angles added after the look
    bool useUpObject = false;
    Ref<Transform> worldUpObject;  // its up axis is the look's up when useUpObject

    int AddSource(const ConstraintSource& s);
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, const ConstraintSource& s);
    void SetSources(const std::vector<ConstraintSource>& s) { sources_ = s; }
    int sourceCount() const { return (int)sources_.size(); }

    // Applies the constraint now (the engine does it every frame).
    void Solve();
    static void SolveAll();

    Component* EngineClone() const override { return new LookAtConstraint(*this); }
    void RemapRefs(const CloneMap& map) override;

    // ---- engine internals ----
public:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override { EngineDisable(); }
    bool registered_ = false;

private:
    std::vector<ConstraintSource> sources_;
};

}  // namespace engine
