/*
 * Turns prefabs and template objects into live hierarchies. The Instantiate overloads all go
 * through BuildHeld, which holds back the lifecycle until the new root has its parent and pose. A
 * prefab is built by running its factory. A template is built by re-running its prefab if it has
 * one, and otherwise by PrefabCloner, which copies the tree first and redirects internal
 * references afterwards. ConstructionScope gives hand-written code the same hold for a single
 * root.
 */
#include "engine/core/Prefab.h"

#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {
namespace {

// A function-local static, so prefabs can register from static initialisers in other files. The
// map does not own them: a prefab must outlive its use here.
std::map<std::string, Prefab*>& Registry() {
    static std::map<std::string, Prefab*> r;
    return r;
}

// Runs `build` with lifecycle held, then places the root and releases it.
GameObject* BuildHeld(const std::function<GameObject*()>& build, Transform* parent, bool worldPositionStays,
                      const Vector3* pos, const Quaternion* rot) {
    // Builds can nest, so each call releases only what was added after its mark. With 2 roots
    // already held, a nested call starts at mark 2 and shrinks the list back to 2.
    size_t mark = construction::heldRoots.size();
    ++construction::depth;
    GameObject* root = nullptr;
    try {
        root = build();
    } catch (const std::exception& e) {
        // Root stays null and the caller gets null, but roots created before the throw are still
        // released below.
        Log::Error(std::string("Exception while instantiating: ") + e.what(), "[Engine]");
    }
    --construction::depth;
    std::vector<GameObject*> released(construction::heldRoots.begin() + mark, construction::heldRoots.end());
    construction::heldRoots.resize(mark);
    if (root) {
        if (root->transform->parent()) root->transform->SetParent(nullptr, true);
        if (parent) root->transform->SetParent(parent, worldPositionStays);
        // The pose comes last so that the parent changes above cannot shift it.
        if (pos && rot) root->transform->SetPositionAndRotation(*pos, *rot);
    }
    // All holds are lifted before the first refresh, so an Awake that reaches another new root
    // does not find it still held.
    for (GameObject* g : released) g->held_ = false;
    for (GameObject* g : released)
        if (!g->IsDestroyed()) g->RefreshHierarchy();
    // Refreshed separately because the factory may return an object that is not in the released
    // list.
    if (root && !root->IsDestroyed()) root->RefreshHierarchy();
    return root;
}

}  // namespace

void Prefab::Register(Prefab* p) {
    // The last prefab registered under a name wins.
    if (p) Registry()[p->name] = p;
}
Prefab* Prefab::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

static GameObject* RunPrefab(const Prefab& prefab) {
    if (!prefab.build) return nullptr;
    GameObject* go = prefab.build();
    if (go) {
        // Keeps the prefab's address for later copies, so the prefab must outlive the objects
        // built from it.
        go->prefabSource_ = &prefab;
        if (go->name.empty()) go->name = prefab.name;
    }
    return go;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    GameObject* go = BuildHeld([&] { return RunPrefab(prefab); }, parent, worldPositionStays, nullptr, nullptr);
    // Added after the release, so an Awake run in BuildHeld still sees the plain name.
    if (go) go->name += "(Clone)";
    return go;
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = BuildHeld([&] { return RunPrefab(prefab); }, parent, true, &position, &rotation);
    if (go) go->name += "(Clone)";
    return go;
}

// Copies an object hierarchy component by component.
class PrefabCloner : public CloneMap {
public:
    std::unordered_map<Object*, Object*> map;
    // Null for objects outside the template, which makes Remap leave such references on the
    // original target.
    Object* Map(Object* o) const override {
        auto it = map.find(o);
        return it == map.end() ? nullptr : it->second;
    }

    GameObject* Copy(const GameObject* src, Transform* parent) {
        GameObject* dst = GameObject::Create(src->name, parent);
        map[(Object*)src] = dst;
        map[src->transform] = dst->transform;
        dst->tag = src->tag;
        dst->layer = src->layer;
        dst->activeSelf_ = src->activeSelf_;
        dst->transform->localPosition_ = src->transform->localPosition_;
        dst->transform->localRotation_ = src->transform->localRotation_;
        dst->transform->localScale_ = src->transform->localScale_;
        dst->transform->Invalidate();
        // Slot 0 is left out: the new object already has its transform, filled in field by field
        // above.
        for (size_t i = 1; i < src->components_.size(); ++i) {
            Component* c = src->components_[i];
            if (c->IsDestroyed()) continue;
            Component* k = c->EngineClone();
            if (!k) {
                Log::Warning("Component " + TypeName(c) + " of '" + src->name + "' cannot be copied", "[Engine]");
                continue;
            }
            k->enabledSelf_ = c->enabledSelf_;
            // The clone starts its own lifecycle, so run-time state taken over from the source is
            // cleared before it is attached.
            k->awoken_ = false;
            k->effectiveActive_ = false;
            k->destroyedCallbacksRun_ = false;
            dst->AttachComponent(k);
            map[c] = k;
            added.push_back(k);
        }
        for (Transform* t : src->transform->children())
            if (!t->IsDestroyed()) Copy(t->gameObject, dst->transform);
        return dst;
    }
    std::vector<Component*> added;
};

static GameObject* CloneObject(const GameObject* original) {
    if (const Prefab* p = original->prefabSource()) {
        // Only name, active flag and local scale are carried over; other changes made to the
        // original since it was built are not.
        GameObject* go = RunPrefab(*p);
        if (go) {
            go->name = original->name;
            go->SetActive(original->activeSelf());
            go->transform->SetLocalScale(original->transform->localScale());
        }
        return go;
    }
    PrefabCloner cloner;
    GameObject* go = cloner.Copy(original, nullptr);
    // Must wait for the full tree: a component near the root may refer to a child that is copied
    // after it.
    for (Component* c : cloner.added) c->RemapRefs(cloner);
    return go;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (IsMissing(original)) {
        Log::Error("The object you want to instantiate is null.", "[Engine]");
        return nullptr;
    }
    // Without a parent the copy takes the original's world pose; with one, worldPositionStays
    // decides.
    Vector3 pos = original->transform->position();
    Quaternion rot = original->transform->rotation();
    GameObject* go = BuildHeld([&] { return CloneObject(original); }, parent, worldPositionStays,
                               parent ? nullptr : &pos, parent ? nullptr : &rot);
    // Copying "Orc(Clone)" keeps that name instead of adding a second suffix.
    if (go && go->name.find("(Clone)") == std::string::npos) go->name += "(Clone)";
    return go;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    if (IsMissing(original)) {
        Log::Error("The object you want to instantiate is null.", "[Engine]");
        return nullptr;
    }
    GameObject* go = BuildHeld([&] { return CloneObject(original); }, parent, true, &position, &rotation);
    if (go && go->name.find("(Clone)") == std::string::npos) go->name += "(Clone)";
    return go;
}

ConstructionScope::ConstructionScope(GameObject* root) : root_(root) {
    if (root_) root_->held_ = true;
    if (root_) root_->RefreshHierarchy();
}
ConstructionScope::~ConstructionScope() {
    // The root may be destroyed inside the scope, but the scope must end before its memory is
    // released.
    if (!root_ || root_->IsDestroyed()) return;
    root_->held_ = false;
    root_->RefreshHierarchy();
}

}  // namespace engine
