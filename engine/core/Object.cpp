/*
 * Takes objects out of the game in stages: an object first reads as destroyed, then its callbacks
 * run and it is unlinked, and its memory is freed last. Destroy either puts the object in pending
 * or records it with a due time, and ProcessDelayed moves due entries into pending. ProcessPending
 * does the unlinking and fills the graveyards, which ReleaseGraveyard empties. DestroyImmediate
 * skips the queue but ends in the same graveyards.
 */
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
struct Delayed {
    // Held as a Ref so that an entry whose object dies earlier by another route reads empty and is
    // dropped.
    Ref<Object> obj;
    double at;
};
std::vector<Delayed> g_delayed;
}  // namespace

std::string TypeName(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    // The demangler allocates this buffer with malloc; on failure it is null, which free accepts.
    std::free(d);
    if (out.rfind("engine::", 0) == 0) out = out.substr(8);
    return out;
}

std::string TypeName(const Object* o) { return o ? TypeName(typeid(*o)) : "null"; }

void detail::EmptyRefDereference(const std::type_info& type) {
    // Straight to stderr: the log may be muted or sunk into a test, and the program stops here.
    std::fprintf(stderr, "dereference of an empty Ref<%s>\n", TypeName(type).c_str());
    std::fflush(stderr);
    std::abort();
}

Object::Object() : life_(std::make_shared<detail::Life>()), instanceId_(g_nextInstanceId++) { life_->object = this; }
// The copy gets its own life block; sharing the source's would tie Refs of one object to the
// other.
Object::Object(const Object&) : life_(std::make_shared<detail::Life>()), instanceId_(g_nextInstanceId++) {
    life_->object = this;
}
Object::~Object() { life_->object = nullptr; }

void Object::Destroy(Object* obj, float delay) {
    if (IsMissing(obj)) return;
    if (delay > 0.0f) ObjectLifetime::ScheduleDestroy(obj, delay);
    else ObjectLifetime::MarkDestroyed(obj);
}

void Object::DestroyImmediate(Object* obj) {
    if (IsMissing(obj)) return;
    ObjectLifetime::DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
    if (IsMissing(obj)) return;
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject;
    if (!go) return;
    // Scenes list only roots, so the whole hierarchy moves with its topmost object.
    Transform* root = go->transform->root();
    GameObject* r = root->gameObject;
    SceneRecord* target = scene_internal::Survivors();
    if (r->scene_ == target) return;
    scene_internal::RemoveRoot(r);
    scene_internal::AddRoot(target, r);
    r->RefreshHierarchy();
}

// ---- lifetime ----

static void MarkTree(GameObject* go) {
    for (Component* c : go->components()) c->life()->object = nullptr;
    for (Transform* t : go->transform->children()) MarkTree(t->gameObject);
}

void ObjectLifetime::MarkDestroyed(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        pending.push_back(go);
        MarkTree(go);
        go->MarkDead();
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("Cannot destroy a Transform; destroy its GameObject", "[Engine]");
            return;
        }
        pending.push_back(c);
        c->MarkDead();
    }
}

void ObjectLifetime::ScheduleDestroy(Object* obj, float delay) {
    // The due time is absolute: a delay of 2 asked at time 10 gives 12. A second request adds
    // another entry; the earlier one wins and the later one then finds an empty Ref.
    g_delayed.push_back({Ref<Object>(obj), (double)Time::time + delay});
}

void ObjectLifetime::ProcessDelayed() {
    if (g_delayed.empty()) return;
    for (size_t i = 0; i < g_delayed.size();) {
        if (!g_delayed[i].obj) {
            // No increment after an erase, since the next entry has moved into slot i.
            g_delayed.erase(g_delayed.begin() + i);
            continue;
        }
        if (Time::time >= g_delayed[i].at) {
            Object* o = g_delayed[i].obj.get();
            g_delayed.erase(g_delayed.begin() + i);
            MarkDestroyed(o);
            continue;
        }
        ++i;
    }
}

void ObjectLifetime::DestroyTree(GameObject* go) {
    // Stops a second pass when a callback destroys the same object again.
    if (go->detached_) return;
    go->detached_ = true;
    // Deactivate (OnDisable, routines stopped), then OnDestroy.
    go->RefreshHierarchyForDestroy();
    // Callbacks run while the object is still linked to its parent or scene; the unlinking below
    // must stay after them.
    go->RunDestroyCallbacks();
    if (Transform* p = go->transform->parent()) {
        auto& ch = p->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), go->transform), ch.end());
        go->transform->parent_ = nullptr;
        p->Invalidate();
    } else {
        scene_internal::RemoveRoot(go);
    }
    graveyard.push_back(go);
}

static void DestroyComponent(Component* c) {
    c->RunDestroyOfComponent();
    GameObject* go = c->gameObject;
    auto& v = go->components_;
    v.erase(std::remove(v.begin(), v.end(), c), v.end());
    // Not deleted yet, because callers further up the stack may still hold the raw pointer.
    ObjectLifetime::componentGraveyard.push_back(c);
}

void ObjectLifetime::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        MarkTree(go);
        go->MarkDead();
        DestroyTree(go);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) return;
        c->MarkDead();
        DestroyComponent(c);
    }
}

void ObjectLifetime::ProcessPending() {
    while (!pending.empty()) {
        std::vector<Object*> batch;
        // Callbacks may destroy more objects. Those land in the emptied pending list, not in the
        // batch being walked, and the outer loop picks them up.
        batch.swap(pending);
        // Components first, then objects whose parent is not itself being destroyed.
        for (Object* o : batch) {
            if (auto* c = dynamic_cast<Component*>(o)) {
                // A component whose object is dying too is left to that object's own destruction.
                if (!c->gameObject->IsDestroyed()) DestroyComponent(c);
            }
        }
        for (Object* o : batch) {
            auto* go = dynamic_cast<GameObject*>(o);
            if (!go || go->detached_) continue;
            // When a parent and its child are both queued, the child is skipped here and goes with
            // the parent, whichever was queued first.
            bool underDying = false;
            for (Transform* p = go->transform->parent(); p; p = p->parent())
                if (p->gameObject->IsDestroyed()) {
                    underDying = true;
                    break;
                }
            if (!underDying) DestroyTree(go);
        }
    }
}

void ObjectLifetime::ReleaseGraveyard() {
    if (!componentGraveyard.empty()) {
        for (Component* c : componentGraveyard) delete c;
        componentGraveyard.clear();
    }
    if (!graveyard.empty()) {
        std::vector<GameObject*> g;
        // Swapped out first, so anything a destructor adds does not disturb this loop.
        g.swap(graveyard);
        for (GameObject* go : g) delete go;
    }
}

void ObjectLifetime::Clear() {
    // Drops the requests without running callbacks; the graveyards are left as they are.
    g_delayed.clear();
    pending.clear();
}

}  // namespace engine
