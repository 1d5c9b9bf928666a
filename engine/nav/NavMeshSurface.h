#pragma once
// NavMeshSurface: bakes a walkable mesh at run time from the colliders of chosen layers (and extra
// triangle lists). Several may live in a scene; a new bake replaces this surface's mesh and its agents
// carry on over the new one. The mesh is in use while the surface is enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class CollectObjects { All, Children };

// Extra geometry in the surface's bake: a triangle list and its local-to-world matrix.
struct NavMeshBuildSource {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices per triangle
    Matrix4x4 transform;
};

namespace detail {
struct NavSurfaceState;
}

class NavMeshSurface final : public Component {
public:
    // ---- settings ----
    float agentRadius = 0.5f;                                  // metres; the mesh keeps this far from walls
    float agentHeight = 2.0f;                                  // metres of headroom
    float agentClimb = 0.4f;                                   // metres of step
    float agentSlope = 45.0f;                                  // degrees
    float voxelSize = 0.0f;                                    // metres; 0: agentRadius / 3
    float minRegionArea = 2.0f;                                // m²; smaller islands are dropped
    int layerMask = ~0;                                        // layers whose colliders are baked
    CollectObjects collectObjects = CollectObjects::Children;  // below this object, or the whole scene
    std::vector<NavMeshBuildSource> sources;                   // extra triangle lists

    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // Bakes now (synchronous); false when there was nothing walkable.
    bool BuildNavMesh();
    void RemoveData();
    bool hasData() const;
    int polygonCount() const;
    Bounds navMeshBounds() const;

    ~NavMeshSurface() override;

    // ---- engine internals ----
    void EngineEnable() override;
    void EngineDisable() override;
    Component* EngineClone() const override;
    detail::NavSurfaceState* state_ = nullptr;
};

}  // namespace engine
