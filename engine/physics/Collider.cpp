// Colliders: shapes built from the settings and the object's scale; bounds, closest point, own ray cast.
#include "engine/physics/Collider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/internal/PhysicsWorld.h"

namespace engine {

using namespace detail;

namespace detail {

namespace {

// Turns collider settings and the object's scale into Bullet shapes, and answers bounds,
// closest-point and single-collider ray queries on them. BuildShape compares the current settings
// with the key kept in ColliderState and makes a new shape only when something other than the
// centre differs. A collider has a state only while a world holds it: EngineEnable registers it,
// EngineDisable and the destructor take it out. Each query first syncs that world through Fresh,
// then places the shape with ShapeWorldFrame, and falls back to a neutral answer when there is no
// state or shape.
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }

Vector3 CenterOf(const Collider* c) {
    switch (c->kind()) {
        case Collider::Kind::Box:
            return static_cast<const BoxCollider*>(c)->center;
        case Collider::Kind::Sphere:
            return static_cast<const SphereCollider*>(c)->center;
        case Collider::Kind::Capsule:
            return static_cast<const CapsuleCollider*>(c)->center;
        default:
            return {};
    }
}

}  // namespace

// Carries rotation and position only. Scale is baked into the shape's dimensions by BuildShape, so
// a change of scale needs a new shape and not just a new frame.
btTransform ColliderWorldFrame(const Collider* c) {
    Transform* t = c->transform;
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(CenterOf(c))));
}

// Rebuilds the shape when a setting or the scale changed; answers whether it did.
bool BuildShape(ColliderState* s, bool checkScale) {
    Collider* c = s->owner;
    // Without checkScale the last used scale stands in for the current one, so a scale change goes
    // unnoticed on that call. The first build reads the real scale either way, as no key exists
    // yet.
    Vector3 scale = (checkScale || !s->built) ? c->transform->lossyScale() : s->keyScale;
    Vector3 center = CenterOf(c), size;
    float radius = 0, height = 0;
    int dir = 0;
    uint32_t meshV = 0;
    bool convex = false;
    switch (c->kind()) {
        case Collider::Kind::Box:
            size = static_cast<BoxCollider*>(c)->size;
            break;
        case Collider::Kind::Sphere:
            radius = static_cast<SphereCollider*>(c)->radius;
            break;
        case Collider::Kind::Capsule: {
            auto* cc = static_cast<CapsuleCollider*>(c);
            radius = cc->radius;
            height = cc->height;
            // The setting is a plain int, so it is forced into the three axes: 7 becomes 2 and -1
            // becomes 0. The key holds the clamped value.
            dir = std::clamp(cc->direction, 0, 2);
            break;
        }
        case Collider::Kind::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            // Comparing a version number avoids comparing whole vertex lists; SetMesh raises it on
            // each call.
            meshV = m->meshVersion_;
            convex = m->convex;
            break;
        }
    }
    // Settings that this kind lacks keep their defaults above and so compare equal. keyConcaveOk
    // is not part of the test: changing it alone gives no new shape unless built is cleared too.
    if (s->built && center == s->keyCenter && size == s->keySize && scale == s->keyScale && radius == s->keyRadius &&
        height == s->keyHeight && dir == s->keyDir && meshV == s->keyMesh && convex == s->keyConvex)
        return false;
    // The centre is left out because it only moves the shape's frame. The answer is still true in
    // that case, so that the caller can place the shape anew.
    bool sameShape = s->built && size == s->keySize && scale == s->keyScale && radius == s->keyRadius &&
                     height == s->keyHeight && dir == s->keyDir && meshV == s->keyMesh && convex == s->keyConvex;
    s->keyCenter = center;
    s->keySize = size;
    s->keyScale = scale;
    s->keyRadius = radius;
    s->keyHeight = height;
    s->keyDir = dir;
    s->keyMesh = meshV;
    s->keyConvex = convex;
    s->built = true;
    if (sameShape && s->shape) return true;  // only the centre moved

    Vector3 as = Abs(scale);
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> tris;
    switch (c->kind()) {
        case Collider::Kind::Box: {
            // Bullet takes half extents, and the absolute values let mirrored scales work: size
            // (2, 1, 1) at scale (1, -3, 1) gives (1, 1.5, 0.5). The floor on the next line keeps
            // a flat box from having zero thickness.
            Vector3 h = Vector3::Scale(Abs(size), as) * 0.5f;
            h = Vector3::Max(h, Vector3(1e-3f, 1e-3f, 1e-3f));
            auto* b = new btBoxShape(ToBt(h));
            // The margin lies inside the box, so it must stay below the thinnest half extent: 0.02
            // gives a margin of 0.01 instead of 0.04.
            b->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
            shape.reset(b);
            s->volume = 8 * h.x * h.y * h.z;
            break;
        }
        case Collider::Kind::Sphere: {
            // A sphere cannot become an ellipsoid, so the largest axis wins: radius 0.5 at scale
            // (1, 2, 3) gives 1.5.
            float r = std::max(1e-3f, std::fabs(radius) * MaxOf(as.x, MaxOf(as.y, as.z)));
            shape.reset(new btSphereShape(r));
            s->volume = 4.18879f * r * r * r;
            break;
        }
        case Collider::Kind::Capsule: {
            float axisScale = dir == 0 ? as.x : (dir == 1 ? as.y : as.z);
            float side = dir == 0 ? MaxOf(as.y, as.z) : (dir == 1 ? MaxOf(as.x, as.z) : MaxOf(as.x, as.y));
            float r = std::max(1e-3f, std::fabs(radius) * side);
            // Bullet wants the length of the straight middle part, while height includes both
            // caps. Height 2 with radius 0.5 at scale 1 leaves 1; a height below twice the radius
            // leaves 0, which is a sphere.
            float cyl = std::max(0.0f, std::fabs(height) * axisScale - 2 * r);
            if (dir == 0)
                shape.reset(new btCapsuleShapeX(r, cyl));
            else if (dir == 1)
                shape.reset(new btCapsuleShape(r, cyl));
            else
                shape.reset(new btCapsuleShapeZ(r, cyl));
            s->volume = 3.14159f * r * r * cyl + 4.18879f * r * r * r;
            break;
        }
        case Collider::Kind::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            const auto& v = m->vertices();
            const auto& t = m->triangles();
            if (v.empty()) break;
            // Vertices take the signed scale, unlike the sizes above, so a negative scale really
            // mirrors the mesh.
            Vector3 mn = Vector3::Scale(v[0], scale), mx = mn;
            if (convex || !s->keyConcaveOk) {
                auto* hull = new btConvexHullShape();
                for (Vector3 p : v) {
                    Vector3 q = Vector3::Scale(p, scale);
                    // Passing false puts off the bounds update, which would otherwise run for each
                    // point; recalcLocalAabb does it once after the loop.
                    hull->addPoint(ToBt(q), false);
                    mn = Vector3::Min(mn, q);
                    mx = Vector3::Max(mx, q);
                }
                hull->recalcLocalAabb();
                shape.reset(hull);
            } else {
                tris = std::make_unique<btTriangleMesh>();
                int n = (int)v.size();
                // One or two leftover indices at the end are ignored: seven indices give two
                // triangles.
                for (size_t i = 0; i + 2 < t.size(); i += 3) {
                    int a = t[i], b = t[i + 1], d = t[i + 2];
                    if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
                    tris->addTriangle(ToBt(Vector3::Scale(v[a], scale)), ToBt(Vector3::Scale(v[b], scale)),
                                      ToBt(Vector3::Scale(v[d], scale)));
                }
                for (Vector3 p : v) {
                    Vector3 q = Vector3::Scale(p, scale);
                    mn = Vector3::Min(mn, q);
                    mx = Vector3::Max(mx, q);
                }
                // The triangle shape needs at least one triangle. Leaving here keeps the shape
                // null, which the queries below accept as having nothing to test.
                if (tris->getNumTriangles() == 0) {
                    tris.reset();
                    break;
                }
                // The shape keeps a plain pointer to the triangles, so they are stored in the
                // state beside it and must live at least as long.
                shape.reset(new btBvhTriangleMeshShape(tris.get(), true, true));
            }
            Vector3 e = mx - mn;
            // The volume of the scaled bounding box stands in for that of the mesh. A flat mesh
            // would give 0, hence the floor.
            s->volume = std::max(1e-6f, std::fabs(e.x * e.y * e.z));
            break;
        }
    }
    // The old shape may still be referenced by a Bullet object: swap first, callers re-point them.
    if (s->object) s->object->setCollisionShape(shape.get());
    // The body's compound still points at the old shape, so shape and triangles are parked as
    // retired instead of being freed here. shapeDirty marks the body as needing its compound
    // brought up to date.
    if (s->body && !s->object) {
        s->retired = std::move(s->shape);
        s->retiredTriangles = std::move(s->triangles);
        s->body->shapeDirty = true;
    }
    s->shape = std::move(shape);
    s->triangles = std::move(tris);
    return true;
}

}  // namespace detail

// ---- Collider ----

Collider::~Collider() {
    if (state_ && state_->world) state_->world->RemoveCollider(this);
}

void Collider::EngineEnable() {
    if (state_) return;
    if (World* w = WorldFor(gameObject)) w->AddCollider(this);
}

void Collider::EngineDisable() {
    if (state_) state_->world->RemoveCollider(this);
}

Rigidbody* Collider::attachedRigidbody() const { return state_ && state_->body ? state_->body->owner : nullptr; }

// Tries the collider's own Bullet object first, then its child slot in the body's compound, where
// body and child frames are multiplied. With neither, the frame comes from the object's transform.
static btTransform ShapeWorldFrame(const ColliderState* s) {
    if (s->object) return s->object->getWorldTransform();
    if (s->body && s->childIndex >= 0 && s->childIndex < s->body->compound->getNumChildShapes())
        return s->body->body->getWorldTransform() * s->body->compound->getChildTransform(s->childIndex);
    return ColliderWorldFrame(s->owner);
}

// Collider queries see the settings of this frame.
static void Fresh(const Collider* c) {
    if (c->state_) c->state_->world->Sync(true);
}

Bounds Collider::bounds() const {
    Bounds out;
    Fresh(this);
    if (!state_ || !state_->shape) return out;
    btVector3 mn, mx;
    state_->shape->getAabb(ShapeWorldFrame(state_), mn, mx);
    out.SetMinMax(FromBt(mn), FromBt(mx));
    return out;
}

// Solves in the shape's own frame, where box, sphere and capsule are aligned and already scaled,
// then rotates the result back to world space.
Vector3 Collider::ClosestPoint(Vector3 position) const {
    Fresh(this);
    if (!state_ || !state_->shape) return position;
    btTransform f = ShapeWorldFrame(state_);
    Quaternion r = FromBt(f.getRotation());
    Vector3 o = FromBt(f.getOrigin());
    Vector3 local = Quaternion::Inverse(r) * (position - o);
    btCollisionShape* sh = state_->shape.get();
    switch (sh->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            Vector3 h = FromBt(static_cast<btBoxShape*>(sh)->getHalfExtentsWithMargin());
            // Clamping each axis leaves inside points as they are: with half extents of 1, (3,
            // 0.5, 0) becomes (1, 0.5, 0).
            Vector3 q = Vector3::Min(Vector3::Max(local, -h), h);
            return o + r * q;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            float rad = static_cast<btSphereShape*>(sh)->getRadius();
            if (local.magnitude() <= rad) return position;
            return o + r * (local.normalized() * rad);
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* cap = static_cast<btCapsuleShape*>(sh);
            int up = cap->getUpAxis();
            float half = cap->getHalfHeight(), rad = cap->getRadius();
            Vector3 seg;
            // Finds the nearest point on the capsule's inner segment, then steps out by the
            // radius. With half and radius 0.5 on Y, local (2, 0.3, 0) gives segment point (0,
            // 0.3, 0) and surface point (0.5, 0.3, 0).
            seg[up] = Mathf::Clamp(local[up], -half, half);
            Vector3 d = local - seg;
            if (d.magnitude() <= rad) return position;
            return o + r * (seg + d.normalized() * rad);
        }
        default:
            // Meshes use their world bounding box, so the point may lie off the real surface.
            return bounds().ClosestPoint(position);
    }
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    Fresh(this);
    if (!state_ || !state_->shape) return false;
    // The ray needs a finite end point, so an unlimited distance becomes 1e4.
    float len = std::isfinite(maxDistance) ? maxDistance : 1e4f;
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * len);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    // A temporary object holds just this shape, so other children of the same body's compound
    // cannot be hit. Layers and isTrigger play no part here.
    btCollisionObject tmp;
    tmp.setCollisionShape(state_->shape.get());
    btTransform f = ShapeWorldFrame(state_);
    tmp.setWorldTransform(f);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                    btTransform(btQuaternion::getIdentity(), to), &tmp, state_->shape.get(), f, cb);
    if (!cb.hasHit()) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
    // The fraction runs over direction times len, so this is a world distance only for a direction
    // of unit length.
    hit.distance = cb.m_closestHitFraction * len;
    hit.transform = transform;
    hit.rigidbody = attachedRigidbody();
    return true;
}

// ---- shapes ----

Component* BoxCollider::EngineClone() const {
    auto* c = new BoxCollider();
    c->CopySettings(*this);
    c->center = center;
    c->size = size;
    return c;
}

Component* SphereCollider::EngineClone() const {
    auto* c = new SphereCollider();
    c->CopySettings(*this);
    c->center = center;
    c->radius = radius;
    return c;
}

Component* CapsuleCollider::EngineClone() const {
    auto* c = new CapsuleCollider();
    c->CopySettings(*this);
    c->center = center;
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    return c;
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    // Fresh data is made instead of editing the old, because clones may share the old data through
    // mesh_.
    auto m = std::make_shared<MeshData>();
    m->vertices = std::move(vertices);
    m->triangles = std::move(triangles);
    mesh_ = std::move(m);
    ++meshVersion_;
}

Component* MeshCollider::EngineClone() const {
    auto* c = new MeshCollider();
    c->CopySettings(*this);
    c->convex = convex;
    c->mesh_ = mesh_;
    c->meshVersion_ = meshVersion_;
    return c;
}

}  // namespace engine
