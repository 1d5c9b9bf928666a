#pragma once
// GameObject: a named node of a scene with a Transform, components and children.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

struct SceneRecord;
class Scene;
struct Prefab;

class GameObject final : public Object {
public:
    // New object: a root of the active scene, or a child of `parent` (keeping a local identity pose).
    static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    Transform* const transform;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    Scene scene() const;
    // Set a layer on this object and every object below it.
    void SetLayerRecursively(int layer);

    template <class T, class... A> T* AddComponent(A&&... args);
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    // Every live component, in the order they were added (the Transform first).
    const std::vector<Component*>& components() const { return components_; }

    // Lookups over the loaded world; destroyed objects are never found.
    static GameObject* Find(const std::string& name);  // first active object of that name ("a/b" walks children)
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
    template <class T> static T* FindObjectOfType(bool includeInactive = false);
    template <class T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // The prefab this object was built from (if any): Instantiate of the object re-runs it.
    const Prefab* prefabSource() const { return prefabSource_; }

    ~GameObject() override;

    // ---- engine internals: game code never touches what follows ----
public:
    friend class Transform;
    friend class Component;
    friend class ObjectLifetime;
    friend class SceneManager;
    friend struct SceneRecord;
    friend class PrefabCloner;
    friend class ConstructionScope;
    friend GameObject* Instantiate(const Prefab&, Transform*, bool);
    friend GameObject* Instantiate(const GameObject*, Transform*, bool);
    explicit GameObject(const std::string& name);

    void AttachComponent(Component* c);
    void RefreshHierarchy();  // recompute activeInHierarchy below and run the components' hooks
    void RefreshHierarchyForDestroy();
    void StopRoutines();
    void RunDestroyCallbacks();
    bool ParentActive() const;
    static void ForEachLoadedRoot(const std::function<bool(GameObject*)>& fn);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::vector<Component*> components_;  // owned
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool held_ = false;            // under construction: no lifecycle until released
    bool detached_ = false;        // destroyed and out of the hierarchy
    SceneRecord* scene_ = nullptr;   // set on roots only
    const Prefab* prefabSource_ = nullptr;
};

// ---- templates ----

namespace component_types {
// What a lookup of T learnt about each dynamic type: unknown yet, not a T, or the offset from the Component
// subobject to the T subobject. A type's answer never changes, so dynamic_cast runs once per (type, T).
constexpr int32_t kUnknown = INT32_MIN, kNotA = INT32_MIN + 1;
template <class T> inline std::vector<int32_t> offsets;

template <class T>
T* As(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        std::vector<int32_t>& table = offsets<T>;
        const int id = c->typeId_;
        if (id < 0) return dynamic_cast<T*>(c);
        if ((size_t)id >= table.size()) table.resize((size_t)id + 1, kUnknown);
        int32_t& known = table[(size_t)id];
        if (known == kUnknown) {
            T* t = dynamic_cast<T*>(c);
            known = t ? (int32_t)(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kNotA;
            return t;
        }
        if (known == kNotA) return nullptr;
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + known);
    }
}
}  // namespace component_types

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    T* c = new T(std::forward<A>(args)...);
    AttachComponent(c);
    return c;
}

template <class T>
T* GameObject::GetComponent() const {
    for (Component* c : components_)
        if (!c->IsDestroyed())
            if (T* t = component_types::As<T>(c)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
        if (!c->IsDestroyed())
            if (T* t = component_types::As<T>(c)) out.push_back(t);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (IsDestroyed() || (!includeInactive && !activeInHierarchy_)) return;
    for (Component* c : components_)
        if (!c->IsDestroyed())
            if (T* t = component_types::As<T>(c)) {
                out.push_back(t);
                if (firstOnly) return;
            }
    for (int i = 0; i < transform->childCount(); ++i) {
        transform->GetChild(i)->gameObject->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    // The object itself is searched even when inactive if asked directly, like the original engine.
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out[0];
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = transform; t; t = t->parent()) {
        const GameObject* go = t->gameObject;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    T* found = nullptr;
    ForEachLoadedRoot([&](GameObject* root) {
        found = root->GetComponentInChildren<T>(includeInactive);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> all;
    ForEachLoadedRoot([&](GameObject* root) {
        root->CollectInChildren(all, includeInactive, false);
        return true;
    });
    return all;
}

template <class T> T* Component::GetComponent() const { return gameObject->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return gameObject->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool i) const { return gameObject->GetComponentInChildren<T>(i); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool i) const {
    return gameObject->GetComponentsInChildren<T>(i);
}
template <class T> T* Component::GetComponentInParent(bool i) const { return gameObject->GetComponentInParent<T>(i); }

// Shorthands used all over the game code.
template <class T> T* FindObjectOfType(bool includeInactive = false) {
    return GameObject::FindObjectOfType<T>(includeInactive);
}

}  // namespace engine
