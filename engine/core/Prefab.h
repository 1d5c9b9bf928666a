#pragma once
// Prefabs are named factories that build an object hierarchy; Instantiate runs them.
#include <functional>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

struct Prefab {
    std::string name;
    std::function<GameObject*()> build;  // builds and returns an inactive-lifecycle root; fields set before Awake

    // Named registry, so content tables can refer to prefabs by name.
    static void Register(Prefab* prefab);
    static Prefab* Find(const std::string& name);
};

// Builds the prefab; the copy's lifecycle (Awake, OnEnable) runs after the factory has set every field.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// Copies an object template: re-runs its prefab when it came from one, else copies its components and
// children. The copy is inactive when the template is.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Maps the objects of a template to their copies, for components that hold Refs into their own hierarchy.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* Map(Object* original) const = 0;
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* t = ref.get())
            if (Object* m = Map(t)) ref = Ref<T>(static_cast<T*>(m));
    }
};

// Defers Awake/OnEnable of objects created while it lives (for code that builds objects by hand).
class ConstructionScope {
public:
    explicit ConstructionScope(GameObject* root);
    ~ConstructionScope();
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    GameObject* root_;
};

}  // namespace engine
