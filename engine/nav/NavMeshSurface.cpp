// Baking: collect triangles from colliders and sources, voxelise with Recast, build a Detour mesh.
#include "engine/nav/NavMeshSurface.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/internal/NavState.h"
#include "engine/physics/Collider.h"

namespace engine {

using namespace detail;

namespace {

// Turns colliders and extra triangle lists into one world-space triangle soup, voxelises it with
// Recast and packs the result into a Detour mesh with its own query and crowd. Everything new is
// built beside the old data and swapped in only at the end, so a failed bake leaves the previous
// mesh in use. The surface state outlives single bakes and holds the mesh, query, crowd and
// attached agents. Enabling and disabling only switch existing data in and out of use, while
// removing data frees it but keeps the state for the next bake.
struct Soup {
    std::vector<float> verts;
    std::vector<int> tris;
    int Add(Vector3 p) {
        verts.push_back(p.x);
        verts.push_back(p.y);
        verts.push_back(p.z);
        return (int)verts.size() / 3 - 1;
    }
    void Tri(int a, int b, int c) {
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    }
};

// Corner i takes the positive side of x, y and z for bits 0, 1 and 2. Corner 5 (binary 101) is
// thus +x, -y, +z, and the face table below relies on this numbering.
void AddBox(Soup& s, const Transform* t, Vector3 center, Vector3 size) {
    Vector3 h = size * 0.5f;
    int base = (int)s.verts.size() / 3;
    for (int i = 0; i < 8; ++i) {
        Vector3 c(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        s.Add(t->TransformPoint(center + c));
    }
    static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) {
        s.Tri(base + f[0], base + f[1], base + f[2]);
        s.Tri(base + f[0], base + f[2], base + f[3]);
    }
}

// A lathe around the local axis `dir` through a profile of (height, radius) rings: spheres and capsules.
void AddRound(Soup& s, Vector3 centre, Quaternion rot, int dir, float r, float cyl) {
    const int seg = 8, ringsPerCap = 3;
    std::vector<std::pair<float, float>> profile;
    // The lower cap runs from the pole at -90° to the equator in 30° steps, and the next loop does
    // the upper cap. With r = 1 and cyl = 2 the heights go from -2 to -1, then from 1 to 2; the
    // gap between the caps becomes the cylinder wall.
    for (int k = 0; k <= ringsPerCap; ++k) {
        float a = -Mathf::PI / 2 + Mathf::PI / 2 * k / ringsPerCap;
        profile.push_back({-cyl / 2 + r * std::sin(a), r * std::cos(a)});
    }
    for (int k = 0; k <= ringsPerCap; ++k) {
        float a = Mathf::PI / 2 * k / ringsPerCap;
        profile.push_back({cyl / 2 + r * std::sin(a), r * std::cos(a)});
    }
    // The profile is made along y, and a swap of two coordinates lays it along x or z. Swapping
    // mirrors the winding, which does no harm because the slope test ignores the sign of the
    // normal.
    auto local = [&](float y, float rad, float ang) {
        Vector3 p(rad * std::cos(ang), y, rad * std::sin(ang));
        if (dir == 0)
            p = Vector3(p.y, p.x, p.z);
        else if (dir == 2)
            p = Vector3(p.x, p.z, p.y);
        // Only rotation and offset are applied here, so the caller must pass a radius and length
        // that are already scaled.
        return centre + rot * p;
    };
    std::vector<int> prev;
    for (size_t k = 0; k < profile.size(); ++k) {
        std::vector<int> ring;
        for (int i = 0; i < seg; ++i)
            ring.push_back(s.Add(local(profile[k].first, profile[k].second, 2 * Mathf::PI * i / seg)));
        if (!prev.empty())
            for (int i = 0; i < seg; ++i) {
                // The last segment wraps round to vertex 0 and closes the ring.
                int j = (i + 1) % seg;
                s.Tri(prev[i], prev[j], ring[j]);
                s.Tri(prev[i], ring[j], ring[i]);
            }
        prev = ring;
    }
}

// Boxes and meshes take their scale from TransformPoint. Round shapes are scaled by hand from
// absolute values, so that a mirrored object does not yield a negative radius.
void AddCollider(Soup& s, const Collider* c) {
    const Transform* t = c->transform;
    Vector3 sc = t->lossyScale();
    Vector3 as(std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z));
    switch (c->kind()) {
        case Collider::Kind::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            AddBox(s, t, b->center, b->size);
            break;
        }
        case Collider::Kind::Sphere: {
            auto* sp = static_cast<const SphereCollider*>(c);
            // A sphere stays a sphere under uneven scale: the largest axis decides.
            float r = std::fabs(sp->radius) * std::max(as.x, std::max(as.y, as.z));
            AddRound(s, t->TransformPoint(sp->center), t->rotation(), 1, r, 0);
            break;
        }
        case Collider::Kind::Capsule: {
            auto* cp = static_cast<const CapsuleCollider*>(c);
            int dir = std::clamp(cp->direction, 0, 2);
            float axis = dir == 0 ? as.x : (dir == 1 ? as.y : as.z);
            float side = dir == 0 ? std::max(as.y, as.z) : (dir == 1 ? std::max(as.x, as.z) : std::max(as.x, as.y));
            float r = std::fabs(cp->radius) * side;
            // The height includes both caps. Radius 0.5 and height 2 at scale 1 leave a cylinder
            // of 1; a height below twice the radius leaves 0, which gives a sphere.
            float cyl = std::max(0.0f, std::fabs(cp->height) * axis - 2 * r);
            AddRound(s, t->TransformPoint(cp->center), t->rotation(), dir, r, cyl);
            break;
        }
        case Collider::Kind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(c);
            // The base is taken before the vertices are added, because the mesh's own indices
            // count from 0 and must be shifted past those already in the soup.
            int base = (int)s.verts.size() / 3, n = (int)m->vertices().size();
            for (Vector3 v : m->vertices()) s.Add(t->TransformPoint(v));
            const auto& tr = m->triangles();
            // Triangles with an index outside the mesh are skipped, as are one or two leftover
            // indices at the end.
            for (size_t i = 0; i + 2 < tr.size(); i += 3)
                if (tr[i] >= 0 && tr[i + 1] >= 0 && tr[i + 2] >= 0 && tr[i] < n && tr[i + 1] < n && tr[i + 2] < n)
                    s.Tri(base + tr[i], base + tr[i + 1], base + tr[i + 2]);
            break;
        }
    }
}

// The whole parent chain is checked, so a collider on a child of an agent is left out as well.
bool Baked(const GameObject* go) {
    // Moving agents are not level geometry.
    for (const Transform* t = go->transform; t; t = t->parent())
        if (t->gameObject->GetComponent<NavMeshAgent>()) return false;
    return true;
}

// Owns the intermediate Recast objects, so each early return from the bake frees whatever had been
// allocated by then. The free functions accept null.
struct RecastBuild {
    rcContext ctx{false};
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    ~RecastBuild() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

}  // namespace

namespace detail {

NavSurfaceState::~NavSurfaceState() { Free(); }

// The crowd and the query both point into the mesh, so they go first. Resetting the pointers makes
// a second call harmless and lets hasData answer false.
void NavSurfaceState::Free() {
    if (crowd) dtFreeCrowd(crowd);
    if (query) dtFreeNavMeshQuery(query);
    if (mesh) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    polygons = 0;
}

}  // namespace detail

NavMeshSurface::~NavMeshSurface() {
    if (state_) {
        // The global list holds raw pointers to active surfaces, so the state is deactivated
        // before it is deleted.
        DeactivateSurface(state_);
        delete state_;
    }
}

void NavMeshSurface::EngineEnable() {
    // Without a mesh there is nothing to activate; a later bake on an enabled surface activates
    // itself.
    if (state_ && state_->mesh) ActivateSurface(state_);
}

void NavMeshSurface::EngineDisable() {
    if (state_) DeactivateSurface(state_);
}

// The baked mesh is not copied: a clone has the settings and sources but needs its own
// BuildNavMesh call.
Component* NavMeshSurface::EngineClone() const {
    auto* s = new NavMeshSurface();
    s->agentRadius = agentRadius;
    s->agentHeight = agentHeight;
    s->agentClimb = agentClimb;
    s->agentSlope = agentSlope;
    s->voxelSize = voxelSize;
    s->minRegionArea = minRegionArea;
    s->layerMask = layerMask;
    s->collectObjects = collectObjects;
    s->sources = sources;
    s->enabledSelf_ = enabledSelf_;
    return s;
}

bool NavMeshSurface::hasData() const { return state_ && state_->mesh; }
int NavMeshSurface::polygonCount() const { return state_ ? state_->polygons : 0; }
Bounds NavMeshSurface::navMeshBounds() const { return state_ ? state_->bounds : Bounds(); }

void NavMeshSurface::RemoveData() {
    if (!state_) return;
    DeactivateSurface(state_);
    state_->Free();
}

// Runs in stages: collect, mark slopes, voxelise, build the Detour objects, swap. Each failing
// return comes before the swap, so state_ and its agents are untouched by it.
bool NavMeshSurface::BuildNavMesh() {
    // ---- collect ----
    Soup soup;
    std::vector<Collider*> cols;
    if (collectObjects == CollectObjects::Children)
        cols = gameObject->GetComponentsInChildren<Collider>();
    else
        cols = GameObject::FindObjectsOfType<Collider>();
    for (Collider* c : cols) {
        if (!c->isActiveAndEnabled() || c->isTrigger) continue;
        int l = c->gameObject->layer;
        // Layer l is tested as bit l of the mask, layer 3 as the value 8. The range check comes
        // first because a shift outside 0 to 31 is undefined for a 32-bit int.
        if (l < 0 || l >= 32 || !(layerMask & (1 << l)) || !Baked(c->gameObject)) continue;
        AddCollider(soup, c);
    }
    // Extra sources are not filtered by layer. Their indices are checked and shifted in the same
    // way as those of mesh colliders.
    for (const NavMeshBuildSource& src : sources) {
        int base = (int)soup.verts.size() / 3, n = (int)src.vertices.size();
        for (Vector3 v : src.vertices) soup.Add(src.transform.MultiplyPoint3x4(v));
        for (size_t i = 0; i + 2 < src.triangles.size(); i += 3) {
            const int* t = &src.triangles[i];
            if (t[0] >= 0 && t[1] >= 0 && t[2] >= 0 && t[0] < n && t[1] < n && t[2] < n)
                soup.Tri(base + t[0], base + t[1], base + t[2]);
        }
    }
    int nv = (int)soup.verts.size() / 3, nt = (int)soup.tris.size() / 3;
    if (nt == 0) {
        Log::Warning("NavMeshSurface on '" + gameObject->name + "': no geometry to bake", "[NavMesh]");
        return false;
    }
    // Walkable by the slope of the face, whichever way it is wound (inverted faces bake too).
    std::vector<unsigned char> areas(nt, 0);
    // For a unit normal, |y| is the cosine of the slope. At a 45° limit the threshold is about
    // 0.707: a flat floor (1) passes and a 60° ramp (0.5) does not. Clamping to 89.9° keeps the
    // threshold above 0, so vertical walls fail.
    float cosSlope = std::cos(Mathf::Clamp(agentSlope, 0.0f, 89.9f) * Mathf::Deg2Rad);
    for (int i = 0; i < nt; ++i) {
        Vector3 a = V(&soup.verts[soup.tris[i * 3] * 3]), b = V(&soup.verts[soup.tris[i * 3 + 1] * 3]),
                c = V(&soup.verts[soup.tris[i * 3 + 2] * 3]);
        Vector3 n = Vector3::Cross(b - a, c - a).normalized();
        if (std::fabs(n.y) >= cosSlope) areas[i] = RC_WALKABLE_AREA;
    }

    // ---- voxelise (sizes in voxels) ----
    rcConfig cfg{};
    // With no voxel size set, a third of the radius is used but not less than 0.05 m, which bounds
    // the grid's cost for tiny agents. Cells are half as high as they are wide.
    cfg.cs = voxelSize > 0 ? voxelSize : std::max(0.05f, agentRadius / 3.0f);
    cfg.ch = cfg.cs * 0.5f;
    cfg.walkableSlopeAngle = agentSlope;
    // Height and radius round up and climb rounds down, so rounding never lets an agent through
    // where it would not fit. With 0.25 m cells, 0.125 m high, the default agent needs 16 cells of
    // headroom, may climb 3 (from 3.2) and keeps 2 from walls.
    cfg.walkableHeight = (int)std::ceil(agentHeight / cfg.ch);
    cfg.walkableClimb = (int)std::floor(agentClimb / cfg.ch);
    cfg.walkableRadius = (int)std::ceil(agentRadius / cfg.cs);
    cfg.maxEdgeLen = (int)(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas become cell counts: 2 m² at 0.25 m cells is 32.
    cfg.minRegionArea = (int)(minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = (int)(20.0f / (cfg.cs * cfg.cs));
    // Six is also the most vertices Detour accepts per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(soup.verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    RecastBuild rb;
    rcContext* ctx = &rb.ctx;
    rb.hf = rcAllocHeightfield();
    // The chain stops at the first failure, and each later stage runs only while ok holds, so no
    // stage reads a missing result.
    bool ok =
        rb.hf && rcCreateHeightfield(ctx, *rb.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, *rb.hf, cfg.walkableClimb);
    if (ok) {
        // The order matters: this filter can make low obstacles walkable again, and the ledge and
        // headroom filters must still be able to reject those spans.
        rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *rb.hf);
        rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.hf);
        rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *rb.hf);
        rb.chf = rcAllocCompactHeightfield();
        // Eroding by the agent's radius lets the crowd treat an agent as a point on the mesh. It
        // has to come before the regions are formed, and the region step in turn needs the
        // distance field.
        ok = rb.chf && rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *rb.hf, *rb.chf) &&
             rcErodeWalkableArea(ctx, cfg.walkableRadius, *rb.chf) && rcBuildDistanceField(ctx, *rb.chf) &&
             rcBuildRegions(ctx, *rb.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    }
    if (ok) {
        rb.cset = rcAllocContourSet();
        ok = rb.cset && rcBuildContours(ctx, *rb.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *rb.cset);
    }
    if (ok) {
        rb.pmesh = rcAllocPolyMesh();
        ok = rb.pmesh && rcBuildPolyMesh(ctx, *rb.cset, cfg.maxVertsPerPoly, *rb.pmesh);
    }
    if (ok) {
        rb.dmesh = rcAllocPolyMeshDetail();
        ok = rb.dmesh &&
             rcBuildPolyMeshDetail(ctx, *rb.pmesh, *rb.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *rb.dmesh);
    }
    // The polygon count is read only when ok is true, since pmesh may be null after an earlier
    // failure.
    if (!ok || rb.pmesh->npolys == 0) {
        Log::Warning("NavMeshSurface on '" + gameObject->name + "': nothing walkable", "[NavMesh]");
        return false;
    }
    // Detour hides polygons whose flags are 0: one area, flag bit 0.
    for (int i = 0; i < rb.pmesh->npolys; ++i) {
        // The flag must be worked out before the next line overwrites the area it is derived from.
        rb.pmesh->flags[i] = rb.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 << NavMesh::WalkableArea : 0;
        rb.pmesh->areas[i] = NavMesh::WalkableArea;
    }

    // ---- Detour (sizes in world units) ----
    dtNavMeshCreateParams p{};
    p.verts = rb.pmesh->verts;
    p.vertCount = rb.pmesh->nverts;
    p.polys = rb.pmesh->polys;
    p.polyAreas = rb.pmesh->areas;
    p.polyFlags = rb.pmesh->flags;
    p.polyCount = rb.pmesh->npolys;
    p.nvp = rb.pmesh->nvp;
    p.detailMeshes = rb.dmesh->meshes;
    p.detailVerts = rb.dmesh->verts;
    p.detailVertsCount = rb.dmesh->nverts;
    p.detailTris = rb.dmesh->tris;
    p.detailTriCount = rb.dmesh->ntris;
    p.walkableHeight = agentHeight;
    p.walkableRadius = agentRadius;
    p.walkableClimb = agentClimb;
    // Polygon vertices are stored as cell counts from this corner, so the bounds must come from
    // the polygon mesh together with the same cs and ch.
    rcVcopy(p.bmin, rb.pmesh->bmin);
    rcVcopy(p.bmax, rb.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) {
        Log::Error("NavMeshSurface on '" + gameObject->name + "': mesh data failed", "[NavMesh]");
        return false;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = dtAllocCrowd();
    // With this flag the mesh takes over the data buffer once init succeeds. Until then the buffer
    // belongs to this function, so the failure branch frees it.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        dtFreeNavMeshQuery(query);
        dtFreeCrowd(crowd);
        return false;
    }
    query->init(mesh, 4096);
    // The crowd has slots for 128 agents, with a radius of at most 2 m.
    crowd->init(128, 2.0f, mesh);
    // The crowd hands out its avoidance settings as read-only, so slot 0 is copied, given its own
    // sampling pattern and written back.
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &oa);

    // ---- swap in; agents on the old mesh move over ----
    if (!state_) {
        state_ = new NavSurfaceState();
        state_->owner = this;
    }
    // Works from a copy, so the loops do not depend on what unplacing and placing do to the
    // surface's list. Agents must leave before Free, because their indices refer to the old crowd.
    std::vector<NavAgentState*> carried = state_->agents;
    for (NavAgentState* a : carried) UnplaceAgent(a);
    state_->Free();
    state_->mesh = mesh;
    state_->query = query;
    state_->crowd = crowd;
    state_->polygons = rb.pmesh->npolys;
    // The inverted start values let the first vertex set both corners. Vertices are converted from
    // cells to world units: with 0.25 m cells, 0.125 m high, (4, 2, 0) lies 1 m along x and 0.25 m
    // above the mesh's minimum corner.
    Vector3 lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int i = 0; i < rb.pmesh->nverts; ++i) {
        const unsigned short* v = &rb.pmesh->verts[i * 3];
        Vector3 w(rb.pmesh->bmin[0] + v[0] * cfg.cs, rb.pmesh->bmin[1] + v[1] * cfg.ch,
                  rb.pmesh->bmin[2] + v[2] * cfg.cs);
        lo = Vector3::Min(lo, w);
        hi = Vector3::Max(hi, w);
    }
    state_->bounds.SetMinMax(lo, hi);
    // Activation comes before the agents return, because they use active surfaces. On a disabled
    // surface the data waits for EngineEnable.
    if (isActiveAndEnabled()) ActivateSurface(state_);
    for (NavAgentState* a : carried) {
        Vector3 at = a->owner->transform->position() - Vector3(0, a->owner->baseOffset, 0);
        // A newly placed agent has no move target in the new crowd, so one with a destination asks
        // for its path again.
        if (PlaceAgent(a, at) && a->hasDestination) RequestMove(a);
    }
    return true;
}

}  // namespace engine
