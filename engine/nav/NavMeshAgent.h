#pragma once
// NavMeshAgent: walks its object over the nearest baked mesh in a crowd, in game time. While it is
// enabled it drives the transform, and a Rigidbody on the same object is kinematic. Calls on a disabled
// agent, or one off the mesh, do nothing and answer neutral values.
#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/nav/NavMesh.h"

namespace engine {

namespace detail {
struct NavAgentState;
}

class NavMeshAgent final : public Component {
public:
    // ---- settings (read every frame) ----
    float speed = 3.5f;             // m/s
    float angularSpeed = 120.0f;    // deg/s, turning towards its motion
    float acceleration = 8.0f;      // m/s²
    float stoppingDistance = 0.0f;  // metres from the destination where it stops
    float radius = 0.5f;            // metres
    float height = 2.0f;            // metres
    float baseOffset = 0.0f;        // metres from the mesh to the object's pivot
    bool autoBraking = true;        // slows down before the destination
    bool updatePosition = true;     // writes the transform's position
    bool updateRotation = true;     // turns the transform
    int avoidancePriority = 50;     // 0 (most important) .. 99
    int areaMask = NavMesh::AllAreas;

    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // ---- path ----
    bool SetDestination(Vector3 target);  // the path is made at the next agent update
    Vector3 destination() const;
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const;  // true from SetDestination until the path exists
    NavMeshPathStatus pathStatus() const;
    // Along the path, metres; infinity while the path is pending (never a false "arrived").
    float remainingDistance() const;
    bool CalculatePath(Vector3 target, NavMeshPath& path) const;

    // ---- motion ----
    bool isStopped() const { return stopped_; }
    void SetIsStopped(bool value);    // keeps the path; the velocity goes to 0
    Vector3 velocity() const;         // m/s
    Vector3 desiredVelocity() const;  // m/s, where the path wants to go
    Vector3 nextPosition() const;
    bool Warp(Vector3 position);  // jumps onto the mesh there (clears the path); false when off-mesh
    bool isOnNavMesh() const;

    ~NavMeshAgent() override;

    // ---- engine internals ----
    void EngineEnable() override;
    void EngineDisable() override;
    Component* EngineClone() const override;
    detail::NavAgentState* state_ = nullptr;
    bool stopped_ = false;
};

}  // namespace engine
