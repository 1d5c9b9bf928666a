#pragma once
// Rigidbody: makes its object (and the colliders below it) a simulated body. Settings are plain fields,
// read at every step; pose and velocity go through the methods.
#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return (RigidbodyConstraints)((int)a | (int)b);
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints f) { return ((int)set & (int)f) == (int)f; }

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };
// Continuous modes sweep a fast body between steps so it does not pass through thin solids (triggers excepted).
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

namespace detail {
struct BodyState;
}

class Rigidbody final : public Component {
public:
    // ---- settings (read at every step) ----
    float mass = 1.0f;          // kg, > 0
    float drag = 0.0f;          // 1/s: v *= max(0, 1 - drag * step) each step; 1000 stops a body at once
    float angularDrag = 0.05f;  // 1/s, same rule on the angular velocity
    bool useGravity = true;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;        // frozen axes, world space
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;  // kept for the renderer; no effect here
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float maxAngularVelocity = 7.0f;  // rad/s
    float sleepThreshold = 0.005f;    // kinetic energy per kg below which the body may sleep

    // ---- kinematic: moved by its transform (or MovePosition), pushes others, is not pushed ----
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool value);

    // ---- state ----
    Vector3 velocity() const;  // m/s
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // rad/s
    void SetAngularVelocity(Vector3 w);
    float speed() const { return velocity().magnitude(); }
    Vector3 position() const;     // the body's pose (its object's transform after the last step)
    void SetPosition(Vector3 p);  // teleport
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    // Moves towards the pose during the next step (a kinematic body pushes what it meets; a dynamic one teleports).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);

    // ---- forces (Force and Acceleration act over the next step; the others change the velocity now) ----
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);  // in the body's local axes
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // Pushes away from `position`: nothing when the body's centre of mass is farther than `radius`, else
    // force × (1 − distance / radius) along centre → body (up when they coincide). The centre is lowered
    // by `upwardsModifier` first. A radius of 0 or less: full force at any distance.
    void AddExplosionForce(float force, Vector3 position, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    // ---- mass distribution ----
    Vector3 centerOfMass() const;  // local, metres; automatic from the colliders unless set
    void SetCenterOfMass(Vector3 local);
    Vector3 worldCenterOfMass() const;
    void ResetCenterOfMass();       // back to automatic
    Vector3 inertiaTensor() const;  // diagonal, kg·m²
    void ResetInertiaTensor();

    // ---- sleeping ----
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    ~Rigidbody() override;

    // ---- engine internals ----
    Rigidbody() = default;
    void EngineEnable() override;
    void EngineDisable() override;
    Component* EngineClone() const override;
    detail::BodyState* state_ = nullptr;
    bool kinematic_ = false;
    bool comAuto_ = true;
    Vector3 comLocal_;
};

}  // namespace engine
