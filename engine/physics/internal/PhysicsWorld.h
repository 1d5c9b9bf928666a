#pragma once
// Physics internals on Bullet: the worlds, the Bullet side of bodies, colliders and joints, contact
// tracking. Game code never includes this header.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct BodyState;
struct JointState;
struct World;

// What every Bullet object's user pointer points at.
struct Proxy {
    bool isBody = false;
    bool trigger = false;
    int layer = 0;
    BodyState* body = nullptr;  // the body it belongs to (itself for a body)
};

struct ColliderState : Proxy {
    Collider* owner = nullptr;
    World* world = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> triangles;  // backing store of a concave shape
    std::unique_ptr<btCollisionShape> retired;  // replaced shape still in a compound until its rebuild
    std::unique_ptr<btTriangleMesh> retiredTriangles;
    std::unique_ptr<btCollisionObject> object;  // own object (static or trigger); null inside a compound
    int childIndex = -1;
    uint32_t version = ~0u;  // transform version last pushed
    // The settings the shape was built from.
    Vector3 keyCenter, keySize, keyScale;
    float keyRadius = 0, keyHeight = 0;
    int keyDir = 0;
    uint32_t keyMesh = ~0u;
    bool keyConvex = false, keyConcaveOk = true, keyTrigger = false, built = false;
    bool fresh = false;  // added since the last sync: its settings are read even if it did not move
    float volume = 0;
};

struct BodyState : Proxy {
    Rigidbody* owner = nullptr;
    World* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderState*> solids;    // children of the compound, in order
    std::vector<ColliderState*> triggers;  // own objects that follow the body
    uint32_t version = ~0u;
    bool shapeDirty = true;
    bool inWorld = false;
    bool kinematicApplied = false;
    bool filterKinematic = false;  // as the pair filter last saw it (re-added when it changes)
    bool gravityApplied = true;
    float massApplied = -1;
    RigidbodyConstraints constraintsApplied = RigidbodyConstraints::None;
    int ccdApplied = -1;
    float ccdRadius = 0;       // swept sphere of a continuous body, metres (0: discrete)
    btVector3 prePosition;     // centre of mass before the last step
    Vector3 comOffset;         // centre of mass from the object's origin, world-scaled local axes
    Vector3 inertia{1, 1, 1};  // diagonal, per kilogram
    Vector3 preVelocity;       // linear velocity before the last step
    bool hasMovePos = false, hasMoveRot = false, moved = false;
    Vector3 movePos;
    Quaternion moveRot;
    int depth = 0;
    bool pinned = false;     // a joint ties it to a dynamic body (its pose matters even without a shape)
    bool poseStale = false;  // moved since its pose was last given to Bullet, which could not tell
    bool dynamic() const { return !owner->isKinematic(); }
    // A kinematic body with no shape, trigger or dynamic partner: nothing in Bullet can see where it is, so it
    // waits out of Bullet's world (an animated figure's ragdoll bones, until it falls).
    bool Unseen() const { return !dynamic() && !pinned && triggers.empty() && !compound->getNumChildShapes(); }
};

struct JointState {
    Joint* owner = nullptr;
    World* world = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool inWorld = false;  // the constraint is in Bullet's world: only while a dynamic body hangs on it
    // The settings the constraint was built from.
    Rigidbody* keyConnected = nullptr;
    Vector3 keyAnchor, keyAxis;
};

// A pair of colliders in contact; `a` has the lower instance id.
struct Pair {
    uint64_t key = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool trigger = false;
    bool active = false;       // its enter was delivered
    bool dead = false;         // a collider left during the dispatch
    int begin = 0, count = 0;  // its contacts in World::raw
};

struct RawContact {
    uint64_t key;
    int order;
    Collider* a;
    Collider* b;
    bool trigger;
    Vector3 point;
    Vector3 normal;  // from b towards a
    float separation;
};

class LayerFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct World {
    explicit World(int id, int sceneHandle);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    int id;
    int sceneHandle;  // 0: the main world
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dyn{&dispatcher, &broadphase, &solver, &config};
    LayerFilter filter;

    std::vector<BodyState*> bodies;
    std::vector<ColliderState*> colliders;
    std::vector<JointState*> joints;
    std::vector<BodyState*> order;  // scratch: read-back order
    std::vector<RawContact> raw;
    std::vector<Pair> tracked, cur, exits, queued, scratch;
    Collision collision;
    bool dispatching = false;
    bool matrixDirty = false;
    float lastStep = 0.02f;

    // ---- membership ----
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);

    // ---- stepping ----
    void Step(float dt);
    // Pushes moved transforms into Bullet; `full` (every step) also every changed setting.
    void Sync(bool full);

    // ---- helpers ----
    BodyState* FindBody(const Collider* c) const;
    void Attach(ColliderState* s, BodyState* b);
    void Detach(ColliderState* s);
    void AddObject(ColliderState* s);
    void WakeBodiesIn(btCollisionObject* o);  // wakes the resting bodies whose bounds overlap o's
    void RemoveObject(ColliderState* s);
    void AddBodyToWorld(BodyState* b);
    void RemoveBodyFromWorld(BodyState* b);
    void RebuildBody(BodyState* b);
    void PlaceBody(BodyState* b, bool teleport);
    void ApplySettings(BodyState* b);
    void Refile(BodyState* b);  // re-adds a body after a kinematic switch or a layer change
    void BuildJoint(JointState* j);
    void FileJoint(JointState* j);  // puts a built constraint in Bullet's world, or out, by its bodies
    void DropJoint(JointState* j);
    void DropJointsOf(BodyState* b);
    void SweepFastBodies();
    void ReadBack();
    void GatherContacts();
    void Dispatch();
    void DeliverPair(const Pair& p, int what);  // 0 enter, 1 stay, 2 exit
    void FlushQueued();
    void ColliderLeaving(Collider* c);
    void RefreshAll();  // re-add every object (the collision matrix changed)
};

// ---- shared helpers ----
Collider* ResolveCollider(const btCollisionObject* obj, int index);
btTransform ColliderWorldFrame(const Collider* c);
btTransform BodyFrame(const BodyState* b);
bool BuildShape(ColliderState* s, bool force);
bool LayersCollide(int a, int b);
World* MainWorld();
World* WorldById(int id);
World* WorldFor(const GameObject* go);
World* CreateLocalWorld(int sceneHandle);
void DestroyWorldOfScene(int sceneHandle);
void ResetPhysics();

}  // namespace engine::detail
