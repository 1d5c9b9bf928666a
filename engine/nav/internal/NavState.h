#pragma once
// Navigation internals on Recast, Detour and DetourCrowd. Game code never includes this header.
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

#include "engine/core/Object.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {
class Rigidbody;
}

namespace engine::detail {

struct NavAgentState;

struct NavSurfaceState {
    NavMeshSurface* owner = nullptr;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    Bounds bounds;
    int polygons = 0;
    bool active = false;  // enabled with data: queries and agents use it
    std::vector<NavAgentState*> agents;
    ~NavSurfaceState();
    void Free();
};

struct NavAgentState {
    NavMeshAgent* owner = nullptr;
    NavSurfaceState* surface = nullptr;  // null: off the mesh
    int index = -1;                      // in the surface's crowd
    bool hasDestination = false;
    Vector3 destination;
    bool requested = false;  // a move request waits for the next crowd update
    bool pending = false;
    bool arrived = false;
    bool stoppedApplied = false;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    Vector3 written;  // position written to the transform last
    bool wrote = false;
    Ref<Rigidbody> body;
    bool bodyWasKinematic = false;
    mutable unsigned remainingStamp = ~0u;
    mutable float remaining = 0;
};

struct NavGlobal {
    std::vector<NavSurfaceState*> surfaces;  // active ones
    std::vector<NavAgentState*> agents;
    std::vector<float> straight;  // scratch for path corners
    unsigned updates = 0;         // bumps on each agent update
};
NavGlobal& Nav();

dtQueryFilter& DefaultFilter(int areaMask);
// Nearest polygon over the active surfaces; ref 0 when none within the box.
dtPolyRef NearestPoly(Vector3 p, Vector3 halfExtents, int areaMask, NavSurfaceState** surface, Vector3* nearest);
bool PlaceAgent(NavAgentState* a, Vector3 at);
void UnplaceAgent(NavAgentState* a);
void RequestMove(NavAgentState* a);
void ActivateSurface(NavSurfaceState* s);
void DeactivateSurface(NavSurfaceState* s);
void UpdateAgents(float dt);
void ResetNavigation();

inline const float* F(const Vector3& v) { return &v.x; }
inline Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace engine::detail
