#pragma once
// Core internals shared by the core's translation units: scene records, the behaviour registry, deferred
// destruction, prefab construction holds, type names. Game code never includes this.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

struct SceneRecord {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;  // builder finished
    bool live = false;    // objects get lifecycle callbacks
    bool survivors = false;  // the scene of objects kept across loads
    std::vector<GameObject*> roots;  // owned
};

// Where Behaviours are kept for the per-frame calls; order is the order they became active.
class BehaviourRegistry {
public:
    static inline std::vector<Behaviour*> active;
    static inline std::vector<Behaviour*> pendingStart;
    static inline int holes = 0;
    static void Add(Behaviour* b);
    static void Remove(Behaviour* b);
    static void RunStarts();
    static void Compact();
};

class ObjectLifetime {
public:
    static void MarkDestroyed(Object* obj);      // excluded from lookups; queued for the end of the frame
    static void DestroyNow(Object* obj);         // callbacks now, memory at the end of the frame
    static void ScheduleDestroy(Object* obj, float delay);
    static void ProcessDelayed();                // delays that ran out
    static void ProcessPending();                // OnDisable/OnDestroy, detach, to the graveyard
    static void ReleaseGraveyard();              // frees memory (safe point)
    static void DestroyTree(GameObject* go);     // runs the callbacks of a marked tree and detaches it
    static void Clear();
    static inline std::vector<Object*> pending;  // marked, not yet processed (memory still valid)
    static inline std::vector<GameObject*> graveyard;
    static inline std::vector<Component*> componentGraveyard;
};

namespace scene_internal {
SceneRecord* BuildTarget();       // scene that receives new roots (the one being built, or the active one)
SceneRecord* Find(int handle);
SceneRecord* Survivors();
void AddRoot(SceneRecord* s, GameObject* go);
void RemoveRoot(GameObject* go);
const std::vector<SceneRecord*>& Loaded();
void Reset();
}  // namespace scene_internal

// Roots created while prefabs are being built wait here for their release.
namespace construction {
inline int depth = 0;
inline std::vector<GameObject*> heldRoots;
}  // namespace construction

// Readable type names ("GameObject", "PlayerRedGreen"; the engine's namespace left out) for messages.
std::string TypeName(const std::type_info& type);
std::string TypeName(const Object* o);  // of the object's dynamic type; "null" for none

}  // namespace engine
