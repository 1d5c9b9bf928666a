// Layers and the collision matrix, the worlds (main and local), scene queries, the module's install.
#include "engine/physics/Physics.h"

#include <algorithm>
#include <array>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/internal/Lifetime.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using namespace detail;

namespace {

// Keeps the module's shared state (worlds, gravity, layer matrix and layer names) behind G(), and
// runs ray, sweep and overlap queries on one world at a time. A query finds its world by id, syncs
// it through Resolve and hands Bullet a callback; Coarse drops whole proxies early, and Accepts
// decides once ResolveCollider has named the exact collider. Scenes with a local world are matched
// by scene handle, and the others share the main world. InstallPhysicsModule ties stepping, scene
// unloading and object moves to these worlds.
struct Global {
    std::unique_ptr<World> main;
    std::vector<std::unique_ptr<World>> locals;
    // Id 1 belongs to the main world and 0 means no world. The counter only goes up, even across
    // ResetPhysics, so an old PhysicsScene cannot end up pointing at a newer local world.
    int nextId = 2;
    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> matrix;  // bit j of row i: layers i and j collide
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    // All bits set lets every pair of layers collide until told otherwise.
    Global() { matrix.fill(~0u); }
};

// Built on first use, so the order in which static objects start up does not matter.
Global& G() {
    static Global g;
    return g;
}

bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The range test comes first because shifting by a negative or too large layer is undefined. Layer
// 5 passes a mask of 32.
bool InMask(int layer, int mask) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

// Whether a query may report this collider.
bool Accepts(const Collider* c, int mask, bool triggers) {
    return c && (triggers || !c->isTrigger) && InMask(c->gameObject->layer, mask);
}

// Sees only the proxy, before any shape is tested. A body passes whatever its layer, since its
// colliders may differ in layer and trigger flag; Accepts sorts them out later.
bool Coarse(const btBroadphaseProxy* proxy, int mask, bool triggers) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    auto* p = o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
    if (!p) return false;
    if (p->isBody) return true;  // its colliders are tested one by one
    return (triggers || !p->trigger) && InMask(p->layer, mask);
}

// Bullet needs a finite end point: infinity becomes 1e4, and a negative distance becomes 0.
float Reach(float maxDistance) { return std::isfinite(maxDistance) ? std::max(0.0f, maxDistance) : 1e4f; }

void FillHit(RaycastHit& h, Collider* c, Vector3 point, Vector3 normal, float distance) {
    h.collider = c;
    h.point = point;
    h.normal = normal.normalized();
    h.distance = distance;
    h.transform = c->transform;
    h.rigidbody = c->attachedRigidbody();
}

// Serves both ray queries. With all set it gathers one hit per collider into out; otherwise it
// keeps the closest in best.
struct RayCallback : btCollisionWorld::RayResultCallback {
    int mask;
    bool triggers;
    bool all;
    Vector3 from, to;
    float length;
    RaycastHit best;
    std::vector<RaycastHit>* out = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Coarse(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound Bullet passes the child index in this field, which lets ResolveCollider
        // find the collider within a body. Without shape info there is no index, hence -1.
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_collisionObject, index);
        // Returning the fraction unchanged means a rejected collider does not shorten the ray, so
        // things behind it can still be hit.
        if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
        // Some shapes report the normal in the object's space, which must then be rotated into the
        // world.
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float f = r.m_hitFraction;
        Vector3 point = Vector3::LerpUnclamped(from, to, f);
        if (all) {
            // A mesh can report several triangles, so an earlier hit on the same collider is
            // replaced only by a nearer one: at length 10 a fraction of 0.3 is distance 3 and
            // replaces 5. The closest fraction is never lowered here, or Bullet would skip
            // colliders farther along.
            for (RaycastHit& h : *out)
                if (h.collider == c) {
                    if (f * length < h.distance) FillHit(h, c, point, FromBt(n), f * length);
                    return m_closestHitFraction;
                }
            RaycastHit h;
            FillHit(h, c, point, FromBt(n), f * length);
            out->push_back(h);
            return m_closestHitFraction;
        }
        // Lowering the fraction lets Bullet skip everything farther away. hasHit looks at
        // m_collisionObject, so it must be set for RaycastIn to see the hit.
        m_closestHitFraction = f;
        m_collisionObject = r.m_collisionObject;
        FillHit(best, c, point, FromBt(n), f * length);
        return f;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    int mask;
    bool triggers;
    float length;
    RaycastHit best;
    bool hit = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return Coarse(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ResolveCollider(r.m_hitCollisionObject, index);
        if (!Accepts(c, mask, triggers)) return m_closestHitFraction;
        // Shapes already touching at the start give no useful direction or distance and are left
        // out, so a sweep can still reach what lies beyond them.
        if (r.m_hitFraction <= 1e-6f) return m_closestHitFraction;  // overlapping at the start
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // For sweeps Bullet fills m_hitPointLocal with a world point, so it is not transformed.
        // The distance is how far the swept centre travels, not how far away the contact point is.
        FillHit(best, c, FromBt(r.m_hitPointLocal), FromBt(n), r.m_hitFraction * length);
        hit = true;
        return r.m_hitFraction;
    }
};

// Collects colliders either into list, without limit, or into buffer up to capacity; a non-null
// list takes precedence.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    int mask;
    bool triggers;
    const btCollisionObject* query;
    Collider** buffer = nullptr;
    int capacity = 0;
    int count = 0;
    std::vector<Collider*>* list = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A full buffer turns down all further proxies, which ends the costly shape tests early.
        return (list || count < capacity) && Coarse(proxy, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet also reports pairs that are merely close; a positive distance means a gap, not an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may pass the two objects in either order, so the side that is not the query is
        // looked up with its own index.
        bool firstIsQuery = w0->getCollisionObject() == query;
        Collider* c = firstIsQuery ? ResolveCollider(w1->getCollisionObject(), i1)
                                   : ResolveCollider(w0->getCollisionObject(), i0);
        if (!Accepts(c, mask, triggers)) return 0;
        if (list) {
            // One collider can touch at several contact points but must be listed once.
            if (std::find(list->begin(), list->end(), c) == list->end()) list->push_back(c);
            return 0;
        }
        for (int i = 0; i < count; ++i)
            if (buffer[i] == c) return 0;
        if (count < capacity) buffer[count++] = c;
        return 0;
    }
};

// Reused query shapes: no allocation per query.
struct QueryShapes {
    btSphereShape sphere{1.0f};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject object;
};
// One set serves all overlap queries, so a shape from SphereOf or BoxOf keeps its size only until
// the next call, and two queries must not run at once.
QueryShapes& Q() {
    static QueryShapes q;
    return q;
}

// Syncing first lets a query see transforms changed since the last step. An unknown id gives null,
// which callers must handle.
World* Resolve(int id) {
    World* w = WorldById(id);
    if (w) w->Sync(false);
    return w;
}

bool RaycastIn(World* w, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int mask,
               QueryTriggerInteraction q) {
    if (!w) return false;
    Vector3 d = direction.normalized();
    // A zero direction stays zero after normalizing and has no ray to follow, so it counts as a
    // miss.
    if (d.sqrMagnitude() == 0) return false;
    float len = Reach(maxDistance);
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = HitTriggers(q);
    cb.all = false;
    cb.from = origin;
    cb.to = origin + d * len;
    cb.length = len;
    w->dyn.rayTest(ToBt(cb.from), ToBt(cb.to), cb);
    if (!cb.hasHit()) return false;
    hit = cb.best;
    return true;
}

// Places the shared query object, which is never added to the world, and asks Bullet for its
// contacts. Returns the number of distinct colliders; a list is expected to arrive empty, as its
// whole size is returned.
int OverlapIn(World* w, const btCollisionShape* shape, Vector3 center, Quaternion rot, Collider** buffer, int capacity,
              std::vector<Collider*>* list, int mask, QueryTriggerInteraction q) {
    if (!w) return 0;
    btCollisionObject& o = Q().object;
    o.setCollisionShape(const_cast<btCollisionShape*>(shape));
    o.setWorldTransform(btTransform(ToBt(rot.normalized()), ToBt(center)));
    OverlapCallback cb;
    cb.mask = mask;
    cb.triggers = HitTriggers(q);
    cb.query = &o;
    cb.buffer = buffer;
    cb.capacity = capacity;
    cb.list = list;
    w->dyn.contactTest(&o, cb);
    return list ? (int)list->size() : cb.count;
}

const btCollisionShape* SphereOf(float radius) {
    Q().sphere.setUnscaledRadius(std::max(1e-4f, radius));
    return &Q().sphere;
}

const btCollisionShape* BoxOf(Vector3 halfExtents) {
    Vector3 h = Vector3::Max(Vector3(std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)),
                             Vector3(1e-4f, 1e-4f, 1e-4f));
    // The stored box has half extents of 0.5, so scaling by the full size gives the wanted one:
    // half extents (1, 2, 3) become scale (2, 4, 6), and 0.5 times that is (1, 2, 3) again.
    Q().box.setLocalScaling(ToBt(h * 2.0f));
    return &Q().box;
}

}  // namespace

// ---- detail ----

namespace detail {

// Layers outside 0 to 31 have no matrix row and collide with everything. One row is enough to
// read, since IgnoreLayerCollision keeps both halves equal.
bool LayersCollide(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (G().matrix[a] >> b) & 1u;
}

// Created on first request, so after ResetPhysics the next caller gets a new world and older
// pointers are dead.
World* MainWorld() {
    Global& g = G();
    if (!g.main) g.main = std::make_unique<World>(1, 0);
    return g.main.get();
}

World* WorldById(int id) {
    if (id == 1) return MainWorld();
    for (auto& w : G().locals)
        if (w->id == id) return w.get();
    return nullptr;
}

// The scene is read from the root of the hierarchy, so children follow their root. An object
// without a scene, or in a scene without a local world, uses the main world.
World* WorldFor(const GameObject* go) {
    const Transform* t = go->transform;
    while (t->parent()) t = t->parent();
    SceneRecord* s = t->gameObject->scene_;
    if (s)
        for (auto& w : G().locals)
            if (w->sceneHandle == s->handle) return w.get();
    return MainWorld();
}

World* CreateLocalWorld(int sceneHandle) {
    Global& g = G();
    // The list owns worlds through pointers, so the returned address stays valid when the list
    // grows.
    g.locals.push_back(std::make_unique<World>(g.nextId++, sceneHandle));
    return g.locals.back().get();
}

void DestroyWorldOfScene(int sceneHandle) {
    auto& l = G().locals;
    l.erase(std::remove_if(l.begin(), l.end(), [&](auto& w) { return w->sceneHandle == sceneHandle; }), l.end());
}

// Destroys all worlds and restores gravity, the matrix and the public flags. Layer names are kept.
void ResetPhysics() {
    Global& g = G();
    g.locals.clear();
    g.main.reset();
    g.gravity = Vector3(0, -9.81f, 0);
    g.matrix.fill(~0u);
    Physics::autoSimulation = true;
    Physics::queriesHitTriggers = true;
}

}  // namespace detail

// ---- layers ----

int LayerMask::NameToLayer(const std::string& name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = G().names;
    for (int i = 0; i < 32; ++i)
        if (n[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return layer >= 0 && layer < 32 ? G().names[layer] : std::string(); }

// Combines one bit per known name: "Water" (4) and "UI" (5) give 16 + 32 = 48. Unknown names add
// nothing and raise no error.
int LayerMask::GetMask(std::initializer_list<std::string> names) {
    int mask = 0;
    for (const auto& n : names) {
        int l = NameToLayer(n);
        if (l >= 0) mask |= 1 << l;
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= 32) {
        Log::Error("Layer index out of range: " + std::to_string(layer), "[Physics]");
        return;
    }
    G().names[layer] = name;
}

// ---- Physics ----

Vector3 Physics::gravity() { return G().gravity; }

void Physics::SetGravity(Vector3 g) {
    G().gravity = g;
    auto apply = [&](World* w) {
        w->dyn.setGravity(ToBt(g));
        for (BodyState* b : w->bodies) b->body->activate(true);
    };
    // Tests the pointer instead of calling MainWorld, which would create a world just to set its
    // gravity.
    if (G().main) apply(G().main.get());
    for (auto& w : G().locals) apply(w.get());
}

// Both rows change together to keep the matrix symmetric. Each existing world is then marked so
// that it can take up the new matrix.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("IgnoreLayerCollision: layer out of range", "[Physics]");
        return;
    }
    auto& m = G().matrix;
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    if (G().main) G().main->matrixDirty = true;
    for (auto& w : G().locals) w->matrixDirty = true;
}

bool Physics::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

void Physics::ResetCollisionMatrix() {
    G().matrix.fill(~0u);
    if (G().main) G().main->matrixDirty = true;
    for (auto& w : G().locals) w->matrixDirty = true;
}

// Steps the main world only; a local world moves on when its own PhysicsScene is simulated.
void Physics::Simulate(float step) { MainWorld()->Step(step); }
void Physics::SyncTransforms() { MainWorld()->Sync(false); }

PhysicsScene Physics::defaultPhysicsScene() { return PhysicsScene(1); }

// An invalid scene gives an empty handle, while a valid one without a local world gives the main
// world's.
PhysicsScene Physics::GetPhysicsScene(Scene scene) {
    if (!scene.IsValid()) return {};
    for (auto& w : G().locals)
        if (w->sceneHandle == scene.handle()) return PhysicsScene(w->id);
    return PhysicsScene(1);
}

Scene Physics::CreateScene(const std::string& name, LocalPhysicsMode mode) {
    Scene s = SceneManager::CreateScene(name);
    if (s.IsValid() && mode == LocalPhysicsMode::Physics3D) CreateLocalWorld(s.handle());
    return s;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int mask, QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, mask, q);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int mask,
                      QueryTriggerInteraction q) {
    return RaycastIn(Resolve(1), origin, direction, hit, maxDistance, mask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int mask,
                                            QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    World* w = Resolve(1);
    Vector3 d = direction.normalized();
    if (!w || d.sqrMagnitude() == 0) return out;
    float len = Reach(maxDistance);
    RayCallback cb;
    cb.mask = mask;
    cb.triggers = HitTriggers(q);
    cb.all = true;
    cb.from = origin;
    cb.to = origin + d * len;
    cb.length = len;
    cb.out = &out;
    w->dyn.rayTest(ToBt(cb.from), ToBt(cb.to), cb);
    // Bullet reports hits in the order it visits objects, not by distance.
    std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

// The direction need not be of unit length, as RaycastIn normalizes it; the length goes in as the
// maximum distance. Equal start and end points give a miss.
bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int mask, QueryTriggerInteraction q) {
    Vector3 d = end - start;
    return Raycast(start, d, hit, d.magnitude(), mask, q);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance, int mask,
                         QueryTriggerInteraction q) {
    World* w = Resolve(1);
    Vector3 d = direction.normalized();
    if (!w || d.sqrMagnitude() == 0) return false;
    float len = Reach(maxDistance);
    // The sweep uses a sphere of its own, leaving the shared overlap shapes untouched.
    btSphereShape sphere(std::max(1e-4f, radius));
    SweepCallback cb;
    cb.mask = mask;
    cb.triggers = HitTriggers(q);
    cb.length = len;
    btTransform from(btQuaternion::getIdentity(), ToBt(origin)),
        to(btQuaternion::getIdentity(), ToBt(origin + d * len));
    w->dyn.convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.hit) return false;
    hit = cb.best;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 p, float r, int mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapIn(Resolve(1), SphereOf(r), p, Quaternion::identity(), nullptr, 0, &out, mask, q);
    return out;
}

std::vector<Collider*> Physics::OverlapBox(Vector3 c, Vector3 h, Quaternion o, int mask, QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapIn(Resolve(1), BoxOf(h), c, o, nullptr, 0, &out, mask, q);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 p, float r, Collider** results, int capacity, int mask,
                                   QueryTriggerInteraction q) {
    if (!results || capacity <= 0) return 0;
    return OverlapIn(Resolve(1), SphereOf(r), p, Quaternion::identity(), results, capacity, nullptr, mask, q);
}

int Physics::OverlapBoxNonAlloc(Vector3 c, Vector3 h, Collider** results, int capacity, Quaternion o, int mask,
                                QueryTriggerInteraction q) {
    if (!results || capacity <= 0) return 0;
    return OverlapIn(Resolve(1), BoxOf(h), c, o, results, capacity, nullptr, mask, q);
}

bool Physics::CheckSphere(Vector3 p, float r, int mask, QueryTriggerInteraction q) {
    // A single slot is enough: after the first accepted collider the callback refuses further
    // proxies, so the check stops early.
    Collider* one = nullptr;
    return OverlapIn(Resolve(1), SphereOf(r), p, Quaternion::identity(), &one, 1, nullptr, mask, q) > 0;
}

bool Physics::CheckBox(Vector3 c, Vector3 h, Quaternion o, int mask, QueryTriggerInteraction q) {
    Collider* one = nullptr;
    return OverlapIn(Resolve(1), BoxOf(h), c, o, &one, 1, nullptr, mask, q) > 0;
}

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject : nullptr; }

// ---- PhysicsScene ----

detail::World* PhysicsScene::world() const { return id_ ? WorldById(id_) : nullptr; }
bool PhysicsScene::IsValid() const { return world() != nullptr; }

bool PhysicsScene::Simulate(float step) {
    World* w = world();
    if (!w) return false;
    w->Step(step);
    return true;
}

bool PhysicsScene::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int mask,
                           QueryTriggerInteraction q) const {
    return RaycastIn(Resolve(id_), origin, direction, hit, maxDistance, mask, q);
}

int PhysicsScene::OverlapSphere(Vector3 p, float r, Collider** results, int capacity, int mask,
                                QueryTriggerInteraction q) const {
    if (!results || capacity <= 0) return 0;
    return OverlapIn(Resolve(id_), SphereOf(r), p, Quaternion::identity(), results, capacity, nullptr, mask, q);
}

// ---- module ----

namespace {

// Re-registers the components of a moved hierarchy with the world of its new scene.
void MoveToWorld(GameObject* go) {
    World* target = WorldFor(go);
    std::vector<Joint*> joints = go->GetComponentsInChildren<Joint>(true);
    std::vector<Collider*> cols = go->GetComponentsInChildren<Collider>(true);
    std::vector<Rigidbody*> bodies = go->GetComponentsInChildren<Rigidbody>(true);
    // Components without a state are not registered anywhere and are left alone, as are those
    // already in the target world.
    auto away = [&](auto* c) { return c->state_ && c->state_->world != target; };
    std::vector<Component*> readd;
    // Joints leave first, then colliders, then bodies, so that nothing is removed while something
    // that depends on it is still registered.
    for (Joint* j : joints)
        if (away(j)) j->state_->world->RemoveJoint(j), readd.push_back(j);
    for (Collider* c : cols)
        if (away(c)) c->state_->world->RemoveCollider(c), readd.push_back(c);
    for (Rigidbody* b : bodies)
        if (away(b)) b->state_->world->RemoveBody(b), readd.push_back(b);
    // Adding runs the other way round: bodies come first so that colliders can attach to them and
    // joints find both ends. Only components taken out above are added.
    for (Rigidbody* b : bodies)
        if (std::find(readd.begin(), readd.end(), b) != readd.end()) target->AddBody(b);
    for (Collider* c : cols)
        if (std::find(readd.begin(), readd.end(), c) != readd.end()) target->AddCollider(c);
    for (Joint* j : joints)
        if (std::find(readd.begin(), readd.end(), j) != readd.end()) target->AddJoint(j);
}

}  // namespace

void InstallPhysicsModule() {
    // Event handlers stay subscribed across installs; without this flag a second install would
    // handle each unload and move twice.
    static bool subscribed = false;
    if (!subscribed) {
        subscribed = true;
        SceneManager::sceneUnloaded += Event<Scene>::Handler([](Scene s) { DestroyWorldOfScene(s.handle()); });
        SceneManager::gameObjectMoved +=
            Event<GameObject*, Scene>::Handler([](GameObject* go, Scene) { MoveToWorld(go); });
    }
    ResetPhysics();
    // The flag is read at every fixed step, so automatic stepping can be switched while running.
    // Local worlds are not stepped here.
    Engine::AddSystem(EnginePhase::FixedStep, 0, [] {
        if (Physics::autoSimulation) MainWorld()->Step(Time::fixedDeltaTime);
    });
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] { ResetPhysics(); });
}

}  // namespace engine
