#pragma once
// Queries over every baked nav-mesh surface: nearest point, paths, nav rays. One area ("Walkable", area 0).
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct NavMeshHit {
    Vector3 position;    // the point found (on the mesh)
    Vector3 normal;      // up on a hit; a wall's normal for a nav ray
    float distance = 0;  // metres from the query point
    int mask = 0;        // area mask of the polygon
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;  // start, turns, end
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() { corners.clear(); }
};

class NavMesh {
public:
    static constexpr int AllAreas = -1;
    static constexpr int WalkableArea = 0;

    // The nearest point on any mesh within maxDistance (a true distance, not Detour's box); false when none.
    static bool SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance, int areaMask = AllAreas);
    // A path over the mesh nearest to `source`; partial when `target` cannot be reached.
    static bool CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path);
    // A straight walk over the mesh: true when an edge stops it before `target` (hit: where).
    static bool Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask = AllAreas);
    // Every mesh gone (surfaces keep their settings and can bake again).
    static void RemoveAllNavMeshData();
};

}  // namespace engine
