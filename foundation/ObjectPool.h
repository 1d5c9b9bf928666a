#pragma once
// ObjectPool: inactive copies of template objects, handed out (Spawn) and taken back (Recycle) instead of being
// created and destroyed each time. One pool component, reached through ObjectPool::instance() (created on demand).
//
//   ObjectPool::CreatePool(coinTemplate, 10);
//   GameObject* coin = ObjectPool::Spawn(coinTemplate, parent, {1, 0, 0});  // local pose under parent, scale 1
//   ObjectPool::Recycle(coin);
//
// A copy is either free (inactive, under the pool object) or handed out (active, where it was spawned), never
// both. A template without a pool can still be spawned: its copies are not tracked and Recycle destroys them.
// Every operation on a template object also takes a component of one (the result is the same component on the
// copy). Main thread only.
#include <concepts>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class ObjectPool : public engine::Behaviour {
public:
    enum class StartupPoolMode { AtCreation = 0, AtFirstActive = 1, CallManually = 2 };
    struct StartupPool {
        int size = 0;                               // copies to make
        engine::Ref<engine::GameObject> template_;  // the template object
    };

    // ---- set by the scene ----
    StartupPoolMode startupPoolMode = StartupPoolMode::AtCreation;
    std::vector<StartupPool> startupPools;

    // The pool in use: the recorded one, else the first active pool in the loaded scenes, else a new object
    // "ObjectPool" at the origin of the active scene.
    static ObjectPool* instance();

    // ---- pools ----
    static void CreateStartupPools();  // once per pool component
    // Registers template and makes initialPoolSize inactive copies. A pool that exists keeps its size.
    static void CreatePool(engine::GameObject* template_, int initialPoolSize);

    // ---- spawn: position and rotation are local to parent (none: the scene root); scale is always 1 ----
    static engine::GameObject* Spawn(engine::GameObject* template_, engine::Transform* parent, engine::Vector3 position,
                                     engine::Quaternion rotation);
    static engine::GameObject* Spawn(engine::GameObject* t, engine::Transform* parent, engine::Vector3 position) {
        return Spawn(t, parent, position, engine::Quaternion::identity());
    }
    static engine::GameObject* Spawn(engine::GameObject* t, engine::Vector3 position, engine::Quaternion rotation) {
        return Spawn(t, nullptr, position, rotation);
    }
    static engine::GameObject* Spawn(engine::GameObject* t, engine::Transform* parent) {
        return Spawn(t, parent, engine::Vector3::zero(), engine::Quaternion::identity());
    }
    static engine::GameObject* Spawn(engine::GameObject* t, engine::Vector3 position) {
        return Spawn(t, nullptr, position, engine::Quaternion::identity());
    }
    static engine::GameObject* Spawn(engine::GameObject* t) {
        return Spawn(t, nullptr, engine::Vector3::zero(), engine::Quaternion::identity());
    }

    // ---- recycle ----
    // A handed-out copy goes back to its free list; anything else is destroyed.
    static void Recycle(engine::GameObject* obj);
    static void Recycle(engine::GameObject* obj, engine::GameObject* template_);
    // Both do nothing (and make no pool) where no pool exists.
    static void RecycleAll(engine::GameObject* template_);
    static void RecycleAll();

    // ---- queries ----
    static bool IsSpawned(engine::GameObject* obj);
    static int CountPooled(engine::GameObject* template_);  // free copies; 0 without a pool
    static int CountSpawned(engine::GameObject* template_);
    static int CountAllPooled();
    // Fill list (emptied first unless appendList) with the free, or the handed-out, live copies of template.
    static std::vector<engine::GameObject*>& GetPooled(engine::GameObject* template_,
                                                       std::vector<engine::GameObject*>& list, bool appendList = false);
    static std::vector<engine::GameObject*>& GetSpawned(engine::GameObject* template_,
                                                        std::vector<engine::GameObject*>& list,
                                                        bool appendList = false);
    // The objects under the pool object whose names contain name.
    static std::vector<engine::GameObject*> GetPooledByName(const std::string& name);
    // After 0.05 s, destroys the objects under the pool whose names contain name and forgets the templates
    // whose names contain it; logs "--RemovePooledByName '<name>' realObj: <n>   poolObj: <m>".
    static void RemovePooledByName(const std::string& name);

    // ---- the same on a component of a template ----
    template <class T>
    requires std::derived_from<T, engine::Component>
    static void CreatePool(T* t, int initialPoolSize) {
        if (t) CreatePool(t->gameObject, initialPoolSize);
    }
    template <class T, class... Place>
    requires std::derived_from<T, engine::Component>
    static T* Spawn(T* t, Place... place) {
        engine::GameObject* copy = t ? Spawn(t->gameObject, place...) : nullptr;
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static void Recycle(T* obj) {
        if (obj) Recycle(obj->gameObject);
    }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static void RecycleAll(T* t) {
        if (t) RecycleAll(t->gameObject);
    }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static int CountPooled(T* t) { return t ? CountPooled(t->gameObject) : 0; }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static int CountSpawned(T* t) { return t ? CountSpawned(t->gameObject) : 0; }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static std::vector<T*>& GetPooled(T* t, std::vector<T*>& list, bool appendList = false) {
        return Components(t, list, appendList, &ObjectPool::GetPooled);
    }
    template <class T>
    requires std::derived_from<T, engine::Component>
    static std::vector<T*>& GetSpawned(T* t, std::vector<T*>& list, bool appendList = false) {
        return Components(t, list, appendList, &ObjectPool::GetSpawned);
    }

protected:
    void Awake() override;  // records this pool (replacing any earlier one); AtCreation pools
    void Start() override;  // AtFirstActive pools

private:
    struct Pool {
        engine::Ref<engine::GameObject> template_;
        std::deque<engine::Ref<engine::GameObject>> free;  // oldest first
    };
    struct Spawned {
        engine::Ref<engine::GameObject> copy;
        int templateId;
    };
    using ListFn = std::vector<engine::GameObject*>& (*)(engine::GameObject*, std::vector<engine::GameObject*>&, bool);
    template <class T>
    static std::vector<T*>& Components(T* t, std::vector<T*>& list, bool appendList, ListFn fn) {
        if (!appendList) list.clear();
        std::vector<engine::GameObject*> objects;
        if (t) fn(t->gameObject, objects, false);
        for (engine::GameObject* go : objects)
            if (T* c = go->GetComponent<T>()) list.push_back(c);
        return list;
    }
    engine::Routine RemovePooledByNameRoutine(std::string name);
    static ObjectPool* Existing();  // the pool in use, or none (never makes one)

    static inline engine::Ref<ObjectPool> _instance;
    static inline std::vector<engine::GameObject*> tempList;  // scratch of the recycle-all operations

    std::map<int, Pool> pooledObjects;      // by template instance id
    std::map<int, Spawned> spawnedObjects;  // by copy instance id
    bool startupPoolsCreated = false;
};

// Shortcuts on a template (object or component), forwarding to ObjectPool.
struct ObjectPoolExtensions {
    template <class T>
    static void CreatePool(T* t, int initialPoolSize = 0) {
        ObjectPool::CreatePool(t, initialPoolSize);
    }
    template <class T, class... Place>
    static auto Spawn(T* t, Place... place) {
        return ObjectPool::Spawn(t, place...);
    }
    template <class T>
    static void Recycle(T* obj) {
        ObjectPool::Recycle(obj);
    }
    template <class T>
    static void RecycleAll(T* t) {
        ObjectPool::RecycleAll(t);
    }
    template <class T>
    static int CountPooled(T* t) {
        return ObjectPool::CountPooled(t);
    }
    template <class T>
    static int CountSpawned(T* t) {
        return ObjectPool::CountSpawned(t);
    }
    template <class T>
    static std::vector<T*> GetPooled(T* t) {
        std::vector<T*> list;
        return ObjectPool::GetPooled(t, list, false);
    }
    template <class T, class L>
    static L& GetPooled(T* t, L& list, bool appendList = false) {
        return ObjectPool::GetPooled(t, list, appendList);
    }
    template <class T>
    static std::vector<T*> GetSpawned(T* t) {
        std::vector<T*> list;
        return ObjectPool::GetSpawned(t, list, false);
    }
    template <class T, class L>
    static L& GetSpawned(T* t, L& list, bool appendList = false) {
        return ObjectPool::GetSpawned(t, list, appendList);
    }
};

// Recycles its own object when the particle system on it reports that it stopped (the system must be set to
// report its stop).
// Recycles its object when the particle system on it stops (its stop action becomes a callback).
class ParticleSystemAutoRecycle : public engine::Behaviour {
public:
    void OnParticleSystemStopped();
    void Awake() override;
    engine::Component* EngineClone() const override { return new ParticleSystemAutoRecycle(); }
};

// Has no behaviour.
class PEDestoryTimed : public engine::Behaviour {
public:
    engine::Component* EngineClone() const override { return new PEDestoryTimed(); }
};
