// Navigation queries, surface and agent bookkeeping, the per-frame crowd update and the module's install.
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cfloat>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/internal/NavState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace detail;

namespace detail {

// Built on first use, so it is ready no matter which code asks first. Surfaces, agents and the
// update counter are shared through this one object.
NavGlobal& Nav() {
    static NavGlobal g;
    return g;
}

// Returns one shared filter, so each call changes the mask behind every reference handed out
// earlier. Detour polygon flags are 16 bits wide, hence the cut: a mask of -1 becomes 0xffff and
// accepts a polygon with any flag set, while 0 accepts none.
dtQueryFilter& DefaultFilter(int areaMask) {
    static dtQueryFilter f;
    f.setIncludeFlags((unsigned short)(areaMask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// The polygons in Detour's box, then the nearest by true distance (Detour's own pick favours polygons
// straight above or below the point).
dtPolyRef NearestPoly(Vector3 p, Vector3 ext, int areaMask, NavSurfaceState** surface, Vector3* nearest) {
    constexpr int kMax = 256;
    // Static to keep 256 references off the stack, which means the function must not run on two
    // threads at once.
    static dtPolyRef polys[kMax];
    dtPolyRef best = 0;
    float bestD = FLT_MAX;
    dtQueryFilter& filter = DefaultFilter(areaMask);
    auto consider = [&](NavSurfaceState* s, dtPolyRef ref) {
        float pt[3];
        // A zero ref means nothing was found, so it is dropped before Detour is asked about it.
        if (!ref || dtStatusFailed(s->query->closestPointOnPoly(ref, F(p), pt, nullptr))) return;
        float d = Vector3::Distance(p, V(pt));
        // Strictly less, so on a tie the earlier polygon and surface win. The outputs are written
        // only here and stay untouched when nothing is found.
        if (d < bestD) {
            bestD = d;
            best = ref;
            if (surface) *surface = s;
            if (nearest) *nearest = V(pt);
        }
    };
    for (NavSurfaceState* s : Nav().surfaces) {
        int n = 0;
        s->query->queryPolygons(F(p), F(ext), &filter, polys, &n, kMax);
        for (int i = 0; i < n; ++i) consider(s, polys[i]);
        if (n == kMax) {  // the box held more: Detour's pick covers the rest
            dtPolyRef ref = 0;
            float pt[3];
            s->query->findNearestPoly(F(p), F(ext), &filter, &ref, pt);
            consider(s, ref);
        }
    }
    return best;
}

// Turns the component's settings into crowd parameters, limiting values the crowd could not work
// with, such as a negative speed. Used both when an agent is added and on each update, so the two
// agree.
static dtCrowdAgentParams ParamsOf(const NavMeshAgent* n) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(n->radius, 0.05f, 2.0f);
    p.height = std::max(0.1f, n->height);
    p.maxAcceleration = std::max(0.0f, n->acceleration);
    p.maxSpeed = std::max(0.0f, n->speed);
    // Both ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 units and
    // shortens its path over 15.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

// Puts the agent into the crowd of the surface nearest to at. True also when it was already
// placed; false when no polygon is in reach or the crowd has no free slot, leaving the agent
// unplaced so that a later call can try again.
bool PlaceAgent(NavAgentState* a, Vector3 at) {
    if (a->surface) return true;
    NavSurfaceState* s = nullptr;
    Vector3 nearest;
    NavMeshAgent* n = a->owner;
    // Half size of the search box: a radius of 0.8 searches 1.6 units sideways, while small agents
    // still get 1.
    float reach = std::max(1.0f, n->radius * 2);
    if (!NearestPoly(at, Vector3(reach, std::max(2.0f, n->height), reach), n->areaMask, &s, &nearest)) return false;
    dtCrowdAgentParams p = ParamsOf(n);
    int idx = s->crowd->addAgent(F(nearest), &p);
    if (idx < 0) return false;
    a->surface = s;
    a->index = idx;
    s->agents.push_back(a);
    a->stoppedApplied = false;
    return true;
}

// Frees the crowd slot but keeps the destination and arrived flag, so UpdateAgents can place the
// agent again and resume the trip. Does nothing for an unplaced agent.
void UnplaceAgent(NavAgentState* a) {
    NavSurfaceState* s = a->surface;
    if (!s) return;
    s->crowd->removeAgent(a->index);
    s->agents.erase(std::remove(s->agents.begin(), s->agents.end(), a), s->agents.end());
    a->surface = nullptr;
    a->index = -1;
    a->remainingStamp = ~0u;
}

// Sends the stored destination to the crowd. The path is worked out during later crowd updates, so
// pending stays set until UpdateAgents sees the outcome. Without a surface nothing happens here;
// UpdateAgents calls again after placing the agent.
void RequestMove(NavAgentState* a) {
    if (!a->surface || !a->hasDestination) return;
    a->pending = true;
    a->requested = true;
    a->arrived = false;
    if (a->owner->isStopped()) return;  // asked again when it resumes
    dtPolyRef ref = 0;
    float pt[3];
    Vector3 ext(2, 4, 2);
    a->surface->query->findNearestPoly(F(a->destination), F(ext), &DefaultFilter(a->owner->areaMask), &ref, pt);
    // No target reached the crowd, so no later update would settle this request; it is closed as
    // invalid now.
    if (!ref || !a->surface->crowd->requestMoveTarget(a->index, ref, pt)) {
        a->pending = false;
        a->requested = false;
        a->status = NavMeshPathStatus::PathInvalid;
    }
}

// Makes the surface visible to queries. Repeated calls do not list it twice, and a surface without
// a mesh is refused.
void ActivateSurface(NavSurfaceState* s) {
    if (s->active || !s->mesh) return;
    s->active = true;
    Nav().surfaces.push_back(s);
}

void DeactivateSurface(NavSurfaceState* s) {
    // A copy, because UnplaceAgent erases from s->agents. Agents are released before the active
    // check, so an inactive surface gives them up too.
    std::vector<NavAgentState*> on = s->agents;
    for (NavAgentState* a : on) UnplaceAgent(a);
    if (!s->active) return;
    s->active = false;
    auto& l = Nav().surfaces;
    l.erase(std::remove(l.begin(), l.end(), s), l.end());
}

// Runs in three steps: bring component and transform changes into the crowd, advance the crowds,
// then write positions and rotations back. The order matters, since the first step must see
// outside moves before the last one overwrites the transform.
void UpdateAgents(float dt) {
    NavGlobal& g = Nav();
    ++g.updates;
    for (size_t i = 0; i < g.agents.size(); ++i) {
        NavAgentState* a = g.agents[i];
        NavMeshAgent* n = a->owner;
        // A dynamic body would let physics move the same transform, so it is made kinematic while
        // the agent steers, and the flag records that it was not.
        if (Rigidbody* rb = a->body.get())
            if (!rb->isKinematic()) {
                a->bodyWasKinematic = false;
                rb->SetKinematic(true);
            }
        Vector3 pos = n->transform->position();
        // Moved by someone else: jump there, keeping the destination.
        if (a->surface && a->wrote && n->updatePosition && Vector3::Distance(pos, a->written) > 1e-3f) {
            UnplaceAgent(a);
            a->wrote = false;
        }
        if (!a->surface) {
            // The transform sits baseOffset above the mesh: with an offset of 1, a transform at y
            // = 1 searches from y = 0, and the write-back adds the 1 again. A failed placement is
            // retried on the next update.
            if (!PlaceAgent(a, pos - Vector3(0, n->baseOffset, 0))) continue;
            // A new crowd slot has no target, so an unfinished trip must be requested again.
            if (a->hasDestination && !a->arrived) RequestMove(a);
        }
        dtCrowdAgentParams p = ParamsOf(n);
        // Stopping holds the speed at 0 but leaves the crowd's target in place, so the agent can
        // carry on later.
        if (n->isStopped()) p.maxSpeed = 0;
        a->surface->crowd->updateAgentParameters(a->index, &p);
    }
    // With no time passed, agents are still placed and their parameters refreshed, but nothing
    // moves.
    if (dt <= 0) return;
    for (NavSurfaceState* s : g.surfaces)
        if (!s->agents.empty()) s->crowd->update(dt, nullptr);
    ++g.updates;
    for (size_t i = 0; i < g.agents.size(); ++i) {
        NavAgentState* a = g.agents[i];
        if (!a->surface) continue;
        NavMeshAgent* n = a->owner;
        dtCrowdAgent* ag = a->surface->crowd->getEditableAgent(a->index);
        // The crowd may need several updates to find a path; until the target is valid or failed
        // the request stays pending.
        if (a->pending &&
            (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)) {
            a->pending = false;
            a->requested = false;
            a->status = ag->targetState == DT_CROWDAGENT_TARGET_FAILED ? NavMeshPathStatus::PathInvalid
                        : ag->partial                                  ? NavMeshPathStatus::PathPartial
                                                                       : NavMeshPathStatus::PathComplete;
        }
        // A zero maximum speed alone would slow the agent only as fast as its acceleration allows;
        // clearing the velocity halts it at once.
        if (n->isStopped()) {
            dtVset(ag->vel, 0, 0, 0);
        } else if (a->hasDestination && !a->pending && !a->arrived &&
                   n->remainingDistance() <= std::max(n->stoppingDistance, 0.01f)) {
            // Arrived: stop here and keep the destination (and the distance left to it).
            static const float zero[3] = {0, 0, 0};
            a->surface->crowd->requestMoveVelocity(a->index, zero);
            dtVset(ag->vel, 0, 0, 0);
            a->arrived = true;
        }
        if (n->updatePosition) {
            Vector3 p = V(ag->npos) + Vector3(0, n->baseOffset, 0);
            n->transform->SetPosition(p);
            a->written = p;
            a->wrote = true;
        }
        Vector3 v = V(ag->vel);
        // Ignoring climb keeps the agent upright on slopes. The limit is on squared speed, so
        // below 0.01 units per second the heading is left alone instead of following noise.
        v.y = 0;
        if (n->updateRotation && v.sqrMagnitude() > 1e-4f) {
            Quaternion want = Quaternion::LookRotation(v);
            // angularSpeed is in degrees per second: 120 with dt = 0.02 turns at most 2.4 degrees.
            n->transform->SetRotation(Quaternion::RotateTowards(n->transform->rotation(), want, n->angularSpeed * dt));
        }
    }
}

// Takes all agents and surfaces out of use without deleting them. The surface list is copied
// because DeactivateSurface erases from the original.
void ResetNavigation() {
    NavGlobal& g = Nav();
    std::vector<NavAgentState*> agents = g.agents;
    for (NavAgentState* a : agents) UnplaceAgent(a);
    std::vector<NavSurfaceState*> surfaces = g.surfaces;
    for (NavSurfaceState* s : surfaces) DeactivateSurface(s);
}

}  // namespace detail

// ---- queries ----

bool NavMesh::SamplePosition(Vector3 point, NavMeshHit& hit, float maxDistance, int areaMask) {
    hit = NavMeshHit();
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0)) return false;
    // Keeps the search box finite when maxDistance is infinite or huge; the distance test below
    // still uses the caller's value.
    float r = std::min(maxDistance, 1e4f);
    Vector3 nearest;
    NavSurfaceState* s = nullptr;
    if (!NearestPoly(point, Vector3(r, r, r), areaMask, &s, &nearest)) return false;
    float d = Vector3::Distance(point, nearest);
    if (d > maxDistance) return false;  // inside Detour's box, outside the sphere
    hit.position = nearest;
    hit.normal = Vector3::up();
    hit.distance = d;
    hit.mask = 1 << NavMesh::WalkableArea;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(Vector3 source, Vector3 target, int areaMask, NavMeshPath& path) {
    path.ClearCorners();
    // Set up front, so each early return leaves an empty, invalid path.
    path.status = NavMeshPathStatus::PathInvalid;
    NavSurfaceState* s = nullptr;
    Vector3 start;
    Vector3 ext(2, 4, 2);
    // The source picks the surface, and the target is then looked up on that surface alone, so a
    // path does not cross from one surface to another.
    dtPolyRef startRef = NearestPoly(source, ext, areaMask, &s, &start);
    if (!startRef) return false;
    dtQueryFilter& filter = DefaultFilter(areaMask);
    dtPolyRef endRef = 0;
    float endPt[3];
    s->query->findNearestPoly(F(target), F(ext), &filter, &endRef, endPt);
    if (!endRef) {
        // Off this mesh: head for the closest reachable point.
        s->query->findNearestPoly(F(target), F(Vector3(50, 50, 50)), &filter, &endRef, endPt);
        if (!endRef) return false;
    }
    const int maxPolys = 512;
    // Kept between calls to avoid allocating, so two paths must not be computed at the same time.
    static std::vector<dtPolyRef> polys(maxPolys);
    int n = 0;
    s->query->findPath(startRef, endRef, F(start), endPt, &filter, polys.data(), &n, maxPolys);
    if (n == 0) return false;
    float end[3];
    dtVcopy(end, endPt);
    // When the target cannot be reached, Detour returns the way to the closest polygon it found,
    // so a different last polygon means a partial path.
    bool complete = polys[n - 1] == endRef;
    // Ends a partial path on its last polygon, at the point closest to the wanted end.
    if (!complete) s->query->closestPointOnPoly(polys[n - 1], endPt, end, nullptr);
    // Reaching the polygon is not enough if it came from the wide search: an end 5 units or more
    // from the target (1 + 4) still counts as partial.
    complete = complete && Vector3::Distance(V(end), target) < 1.0f + ext.y;
    static std::vector<float> corners(maxPolys * 3);
    int nc = 0;
    // Reduces the polygon corridor to its turning points, three floats each. A partial path also
    // returns true, so callers must read status to tell the two apart.
    s->query->findStraightPath(F(start), end, polys.data(), n, corners.data(), nullptr, nullptr, &nc, maxPolys);
    for (int i = 0; i < nc; ++i) path.corners.push_back(V(&corners[i * 3]));
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// True means an edge blocked the way. False means a clear line or a source off the mesh; in the
// second case hit keeps its defaults.
bool NavMesh::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit, int areaMask) {
    hit = NavMeshHit();
    NavSurfaceState* s = nullptr;
    Vector3 start;
    dtPolyRef ref = NearestPoly(source, Vector3(1, 2, 1), areaMask, &s, &start);
    if (!ref) return false;
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef visited[64];
    int nv = 0;
    s->query->raycast(ref, F(start), F(target), &DefaultFilter(areaMask), &t, normal, visited, &nv, 64);
    // Detour reports FLT_MAX when the ray reaches the target without meeting a wall.
    if (t == FLT_MAX || t >= 1.0f) {
        hit.position = target;
        hit.distance = Vector3::Distance(start, target);
        return false;
    }
    // t is the fraction of the way covered: from x = 0 to x = 10, t = 0.3 puts the hit at x = 3.
    hit.position = Vector3::Lerp(start, target, t);
    hit.normal = V(normal);
    hit.distance = Vector3::Distance(start, hit.position);
    hit.mask = 1 << NavMesh::WalkableArea;
    hit.hit = true;
    return true;
}

void NavMesh::RemoveAllNavMeshData() {
    // A copy, so surfaces can leave the shared list while the loop runs.
    std::vector<NavSurfaceState*> surfaces = Nav().surfaces;
    for (NavSurfaceState* s : surfaces) s->owner->RemoveData();
}

// ---- module ----

void InstallNavigationModule() {
    // Starts from a state with no placed agents or active surfaces.
    ResetNavigation();
    // deltaTime is read inside the lambda, so each run uses the current frame's value.
    Engine::AddSystem(EnginePhase::Animation, 10, [] { UpdateAgents(Time::deltaTime); });
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] { ResetNavigation(); });
}

}  // namespace engine
