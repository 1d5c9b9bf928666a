#pragma once
// Colliders: the shapes of bodies and of static geometry, solid or trigger. A collider belongs to the
// nearest Rigidbody at or above its object; without one it is static. Shapes follow the object's scale.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Physics.h"

namespace engine {

class Rigidbody;

enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
    float dynamicFriction = 0.6f;  // 0..1
    float staticFriction = 0.6f;   // 0..1
    float bounciness = 0.0f;       // 0..1
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;
};

namespace detail {
struct ColliderState;
}

class Collider : public Component {
public:
    // ---- settings (read at every step) ----
    bool isTrigger = false;   // reports OnTrigger* and pushes nothing
    PhysicMaterial material;  // of a body: its first solid collider's is used

    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // ---- queries ----
    Rigidbody* attachedRigidbody() const;
    Bounds bounds() const;                         // world axis-aligned box; empty when not in a world
    Vector3 ClosestPoint(Vector3 position) const;  // on or in the shape (the point itself when inside)
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;  // this collider only

    ~Collider() override;

    // ---- engine internals ----
    enum class Kind { Box, Sphere, Capsule, Mesh };
    virtual Kind kind() const = 0;
    void EngineEnable() override;
    void EngineDisable() override;
    void CopySettings(const Collider& o) {
        isTrigger = o.isTrigger;
        material = o.material;
        enabledSelf_ = o.enabledSelf_;
    }
    detail::ColliderState* state_ = nullptr;

protected:
    Collider() = default;
};

class BoxCollider final : public Collider {
public:
    Vector3 center;         // local, metres
    Vector3 size{1, 1, 1};  // local full size, metres

    Kind kind() const override { return Kind::Box; }
    Component* EngineClone() const override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;  // scaled by the largest axis of the object's scale

    Kind kind() const override { return Kind::Sphere; }
    Component* EngineClone() const override;
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int direction = 1;    // axis: 0 X, 1 Y, 2 Z

    Kind kind() const override { return Kind::Capsule; }
    Component* EngineClone() const override;
};

// A triangle list. Faces work from both sides (inverted faces too). Non-convex meshes are for static and
// kinematic use; on a dynamic body the convex hull is used.
class MeshCollider final : public Collider {
public:
    bool convex = false;  // use the convex hull of the vertices

    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);
    const std::vector<Vector3>& vertices() const { return mesh_->vertices; }
    const std::vector<int>& triangles() const { return mesh_->triangles; }

    Kind kind() const override { return Kind::Mesh; }
    Component* EngineClone() const override;

    // ---- engine internals ----
    struct MeshData {
        std::vector<Vector3> vertices;
        std::vector<int> triangles;  // three indices per triangle
    };
    std::shared_ptr<const MeshData> mesh_ = std::make_shared<MeshData>();  // shared by copies
    uint32_t meshVersion_ = 0;
};

}  // namespace engine
