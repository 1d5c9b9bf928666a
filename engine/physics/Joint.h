#pragma once
// Joints between the body on this object and `connectedBody` (or the world when none), for ragdolls.
// The joint frame is taken from the bodies' poses when it is first built.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"

namespace engine {

class Rigidbody;

namespace detail {
struct JointState;
}

class Joint : public Component {
public:
    // ---- settings ----
    Ref<Rigidbody> connectedBody;  // null: fixed to the world
    Vector3 anchor;                // local point on this object, metres
    Vector3 axis{1, 0, 0};         // local: hinge axis, twist axis of a character joint
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool value);  // collisions between the two connected bodies
    float breakForce = Mathf::Infinity;   // N; the joint is removed when exceeded

    bool broken() const { return broken_; }
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    ~Joint() override;

    // ---- engine internals ----
    enum class Kind { Fixed, Hinge, Character };
    virtual Kind kind() const = 0;
    void EngineEnable() override;
    void EngineDisable() override;
    void RemapRefs(const CloneMap& map) override;
    void CopySettings(const Joint& o);
    void Rebuild();
    detail::JointState* state_ = nullptr;
    bool enableCollision_ = false;
    bool broken_ = false;

protected:
    Joint() = default;
};

class FixedJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Fixed; }
    Component* EngineClone() const override;
};

struct JointLimits {
    float min = 0;  // degrees
    float max = 0;  // degrees
};

class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;   // around `axis`, degrees
    float angle() const;  // current angle, degrees

    Kind kind() const override { return Kind::Hinge; }
    Component* EngineClone() const override;
};

// Cone-twist: twist around `axis` within [lowTwistLimit, highTwistLimit], swing within swing1 (around
// swingAxis) and swing2 (around the third axis).
class CharacterJoint final : public Joint {
public:
    Vector3 swingAxis{0, 1, 0};    // local
    float lowTwistLimit = -20.0f;  // degrees
    float highTwistLimit = 70.0f;  // degrees
    float swing1Limit = 40.0f;     // degrees
    float swing2Limit = 40.0f;     // degrees

    Kind kind() const override { return Kind::Character; }
    Component* EngineClone() const override;
};

}  // namespace engine
