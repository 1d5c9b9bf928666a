// NavMeshAgent: the component side of a crowd agent.
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/internal/NavState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

using namespace detail;

namespace {

// Forwards a component's movement calls to one agent slot in a surface's Detour crowd and reads
// that slot back. Enabling creates a state record, lists it globally and tries to place it on a
// mesh; disabling undoes all of that, so a null state means disabled and a null surface means off
// the mesh. A destination is first snapped to the mesh, then requested from the crowd, and stays
// pending until later update work clears the flag. Queries look up the slot each time and fall
// back to neutral values when there is none.
const dtCrowdAgent* CrowdAgent(const NavAgentState* a) {
    if (!a || !a->surface || a->index < 0) return nullptr;
    return a->surface->crowd->getAgent(a->index);
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    if (state_) EngineDisable();
}

// A second call while enabled is ignored, so one component never owns two states. The placing
// result is not checked: an agent that finds no mesh stays enabled with a null surface.
void NavMeshAgent::EngineEnable() {
    if (state_) return;
    auto* a = new NavAgentState();
    a->owner = this;
    state_ = a;
    Nav().agents.push_back(a);
    if (Rigidbody* rb = GetComponent<Rigidbody>()) {
        // The body's kinematic setting is remembered here because EngineDisable has to restore it.
        a->body = rb;
        a->bodyWasKinematic = rb->isKinematic();
        rb->SetKinematic(true);
    }
    PlaceAgent(a, transform->position() - Vector3(0, baseOffset, 0));
}

// The slot is given up and the global list entry erased before the delete, since both refer to the
// state by raw pointer or index.
void NavMeshAgent::EngineDisable() {
    NavAgentState* a = state_;
    if (!a) return;
    UnplaceAgent(a);
    if (Rigidbody* rb = a->body.get()) rb->SetKinematic(a->bodyWasKinematic);
    auto& list = Nav().agents;
    list.erase(std::remove(list.begin(), list.end(), a), list.end());
    state_ = nullptr;
    delete a;
}

// Copies settings only. The clone's state_ stays null, so it gets its own crowd slot when it is
// enabled.
Component* NavMeshAgent::EngineClone() const {
    auto* n = new NavMeshAgent();
    n->speed = speed;
    n->angularSpeed = angularSpeed;
    n->acceleration = acceleration;
    n->stoppingDistance = stoppingDistance;
    n->radius = radius;
    n->height = height;
    n->baseOffset = baseOffset;
    n->autoBraking = autoBraking;
    n->updatePosition = updatePosition;
    n->updateRotation = updateRotation;
    n->avoidancePriority = avoidancePriority;
    n->areaMask = areaMask;
    n->enabledSelf_ = enabledSelf_;
    return n;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavAgentState* a = state_;
    if (!a || !a->surface) return false;
    NavSurfaceState* s = nullptr;
    Vector3 nearest;
    // Looks 2 m sideways and 4 m up or down around the target. On a miss the earlier destination
    // stays as it was.
    if (!NearestPoly(target, Vector3(2, 4, 2), areaMask, &s, &nearest)) return false;
    a->hasDestination = true;
    a->destination = nearest;
    a->pending = true;
    a->arrived = false;
    RequestMove(a);
    return true;
}

Vector3 NavMeshAgent::destination() const {
    if (state_ && state_->hasDestination) return state_->destination;
    return transform->position();
}

void NavMeshAgent::ResetPath() {
    NavAgentState* a = state_;
    if (!a) return;
    a->hasDestination = a->pending = a->requested = a->arrived = false;
    a->status = NavMeshPathStatus::PathInvalid;
    if (a->surface) a->surface->crowd->resetMoveTarget(a->index);
}

bool NavMeshAgent::hasPath() const {
    return state_ && state_->surface && state_->hasDestination && !state_->pending &&
           state_->status != NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::pathPending() const { return state_ && state_->surface && state_->pending; }

NavMeshPathStatus NavMeshAgent::pathStatus() const { return state_ ? state_->status : NavMeshPathStatus::PathInvalid; }

float NavMeshAgent::remainingDistance() const {
    NavAgentState* a = state_;
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a->hasDestination) return 0;
    if (a->pending) return Mathf::Infinity;
    // One result is kept per agent update, so repeated calls within a frame walk the corridor
    // once.
    if (a->remainingStamp == Nav().updates) return a->remaining;
    float d = 0;
    // Without a valid corridor target, as when stopped, the straight-line distance stands in for
    // the path length.
    if (a->arrived || ag->targetState != DT_CROWDAGENT_TARGET_VALID) {
        d = Vector3::Distance(V(ag->npos), a->destination);
    } else {
        // The corners along the whole corridor, not only the few the crowd keeps.
        const dtPathCorridor& cor = ag->corridor;
        auto& buf = Nav().straight;
        const int maxCorners = 64;
        buf.resize(maxCorners * 3);
        int n = 0;
        a->surface->query->findStraightPath(ag->npos, cor.getTarget(), cor.getPath(), cor.getPathCount(), buf.data(),
                                            nullptr, nullptr, &n, maxCorners);
        Vector3 at = V(ag->npos);
        // Sums the legs from the agent's position. Corners (0,0,0), (3,0,0), (3,0,4) seen from the
        // origin give 0 + 3 + 4 = 7.
        for (int i = 0; i < n; ++i) {
            Vector3 c = V(&buf[i * 3]);
            d += Vector3::Distance(at, c);
            at = c;
        }
        if (n == 0) d = Vector3::Distance(V(ag->npos), V(cor.getTarget()));
    }
    a->remaining = d;
    a->remainingStamp = Nav().updates;
    return d;
}

bool NavMeshAgent::CalculatePath(Vector3 target, NavMeshPath& path) const {
    path.ClearCorners();
    path.status = NavMeshPathStatus::PathInvalid;
    if (!state_ || !state_->surface) return false;
    return NavMesh::CalculatePath(nextPosition(), target, areaMask, path);
}

void NavMeshAgent::SetIsStopped(bool value) {
    stopped_ = value;
    NavAgentState* a = state_;
    if (!a || !a->surface) return;
    if (value) {
        static const float zero[3] = {0, 0, 0};
        // A velocity request replaces the crowd's move target, so resuming has to call RequestMove
        // again. The destination itself is kept.
        a->surface->crowd->requestMoveVelocity(a->index, zero);
        dtCrowdAgent* ag = a->surface->crowd->getEditableAgent(a->index);
        // Clearing the current velocities stops the agent at once instead of letting it slow down
        // at its acceleration limit.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    } else if (a->hasDestination && !a->arrived) {
        RequestMove(a);
    }
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent(state_);
    return ag && !stopped_ ? V(ag->vel) : Vector3();
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = CrowdAgent(state_);
    return ag && !stopped_ ? V(ag->dvel) : Vector3();
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent(state_);
    return ag ? V(ag->npos) : transform->position();
}

// The path is dropped and the old slot released before the new position is tried, so a failed warp
// leaves the agent without its former place.
bool NavMeshAgent::Warp(Vector3 position) {
    NavAgentState* a = state_;
    if (!a) return false;
    a->hasDestination = a->pending = a->requested = a->arrived = false;
    a->status = NavMeshPathStatus::PathInvalid;
    UnplaceAgent(a);
    if (!PlaceAgent(a, position)) return false;
    if (updatePosition) {
        // Uses the point the crowd settled on, not the one passed in, and lifts it by baseOffset
        // to get the pivot.
        Vector3 p = V(a->surface->crowd->getAgent(a->index)->npos) + Vector3(0, baseOffset, 0);
        transform->SetPosition(p);
        a->written = p;
        a->wrote = true;
    }
    return true;
}

bool NavMeshAgent::isOnNavMesh() const { return state_ && state_->surface; }

}  // namespace engine
