#pragma once
// Physics: layers and their collision matrix, contact data, scene queries and the worlds' stepping.
// One world serves every loaded scene; a scene made with local physics has its own world, stepped by hand.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

// ---- layers ----
// 32 layers; 0..5 are the built-ins ("Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"),
// the rest are named by the game at start-up.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}
    constexpr operator int() const { return value; }

    static int NameToLayer(const std::string& name);               // -1 when no layer has that name
    static std::string LayerToName(int layer);                     // "" when unnamed or out of range
    static int GetMask(std::initializer_list<std::string> names);  // unknown names add nothing
    static void SetLayerName(int layer, const std::string& name);  // 0..31
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class LocalPhysicsMode { None, Physics3D };

// ---- contacts ----
struct ContactPoint {
    Vector3 point;         // world position
    Vector3 normal;        // from the other collider towards this one
    float separation = 0;  // negative: penetration depth, metres
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a body's behaviours get in OnCollisionEnter/Stay/Exit; valid for the length of the call.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;      // the other body's transform (the collider's when it has no body)
    Rigidbody* rigidbody = nullptr;      // the other body, or null
    std::vector<ContactPoint> contacts;  // empty on exit
    Vector3 relativeVelocity;            // other's velocity minus this one's, m/s
    int contactCount() const { return (int)contacts.size(); }
    ContactPoint GetContact(int index) const {
        return index >= 0 && index < (int)contacts.size() ? contacts[index] : ContactPoint{};
    }
};

// ---- queries ----
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;              // metres along the ray (a cast: distance moved by the shape)
    Transform* transform = nullptr;  // the collider's transform
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    GameObject* gameObject() const;
};

namespace detail {
struct World;
}

// A handle on one physics world: the main one or a scene's local one. Empty (invalid) by default.
class PhysicsScene {
public:
    PhysicsScene() = default;
    bool IsValid() const;
    bool IsEmpty() const { return !IsValid(); }
    // Steps this world once by `step` seconds: transforms in, simulation, transforms out, callbacks.
    bool Simulate(float step);
    // Queries on this world only (same rules as the Physics ones).
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                 int layerMask = ~0, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    int OverlapSphere(Vector3 position, float radius, Collider** results, int capacity, int layerMask = ~0,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) const;
    bool operator==(const PhysicsScene& o) const { return id_ == o.id_; }

    // ---- engine internals ----
    explicit PhysicsScene(int id) : id_(id) {}
    int id() const { return id_; }
    detail::World* world() const;

private:
    int id_ = 0;
};

class Physics {
public:
    // ---- settings ----
    static Vector3 gravity();  // m/s², usually (0, -9.81, 0)
    static void SetGravity(Vector3 g);
    static inline bool autoSimulation = true;      // false: the main world is stepped only by Simulate
    static inline bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

    // ---- collision matrix (every world; effective at once) ----
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void ResetCollisionMatrix();  // every layer collides with every layer

    // ---- stepping ----
    static void Simulate(float step);  // the main world, once (for autoSimulation off)
    static void SyncTransforms();      // push moved transforms to the main world now (queries do it too)

    // ---- local worlds ----
    static PhysicsScene defaultPhysicsScene();
    // The scene's own world when it was made with local physics, else the main world.
    static PhysicsScene GetPhysicsScene(Scene scene);
    // An empty scene; with Physics3D it gets its own world, stepped only by its PhysicsScene.
    static Scene CreateScene(const std::string& name, LocalPhysicsMode mode = LocalPhysicsMode::Physics3D);

    // ---- queries (main world). Layer masks are bit sets of layers; triggers per QueryTriggerInteraction.
    // They see moved transforms and new colliders at once, changed settings from the next step. ----
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, q);
    }
    // Every collider along the ray once, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // A sphere swept along the ray; colliders it overlaps at the start are not reported.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Every collider touching or inside the sphere / the oriented box (halfExtents in metres).
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layerMask = AllLayers,
                                                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    // Into a caller's buffer (no allocation); answers how many were written, at most `capacity`.
    static int OverlapSphereNonAlloc(Vector3 position, float radius, Collider** results, int capacity,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, Collider** results, int capacity,
                                  Quaternion orientation = Quaternion::identity(), int layerMask = AllLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(Vector3 position, float radius, int layerMask = DefaultRaycastLayers,
                            QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
    static bool CheckBox(Vector3 center, Vector3 halfExtents, Quaternion orientation = Quaternion::identity(),
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
