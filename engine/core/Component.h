#pragma once
// Component: something attached to a GameObject. Engine components (colliders, renderers, cameras...) and
// scripted behaviours both derive from it.
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

namespace component_types {
// Dense id of a component's dynamic type, handed out the first time the type is attached.
int IdOf(const std::type_info& type);
}  // namespace component_types

class GameObject;
class Transform;
class CloneMap;

class Component : public Object {
public:
    GameObject* gameObject = nullptr;  // set before any callback; never null while the component lives
    Transform* transform = nullptr;

    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Effective activity: the object is active in the hierarchy and the component is enabled.
    bool isActiveAndEnabled() const { return effectiveActive_; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;
    template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }

protected:
    Component() = default;
public:

    // The component's own switch (Behaviour, Collider and Renderer expose it as `enabled`).
    bool enabledSelf() const { return enabledSelf_; }
    void SetEnabledSelf(bool value);

    // Lifecycle hooks run by the engine. Behaviour maps them to Awake/OnEnable/OnDisable/OnDestroy.
    virtual void EngineAwake() {}
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}
    virtual void EngineDestroy() {}
    // Copy of this component for Instantiate of an object template (null: not copyable).
    virtual Component* EngineClone() const { return nullptr; }
    // After a copy: point references into the template's hierarchy at the copy's objects.
    virtual void RemapRefs(const CloneMap&) {}

    // ---- engine internals: game code never touches what follows ----
public:
    friend class GameObject;
    friend class ObjectLifetime;
    friend class PrefabCloner;
    void RefreshActivity();  // runs Awake / enable / disable as the effective activity requires
    void RunDestroyOfComponent();
    bool enabledSelf_ = true;
    bool awoken_ = false;
    bool effectiveActive_ = false;
    bool destroyedCallbacksRun_ = false;
    int typeId_ = -1;  // component_types::IdOf(typeid(*this)), set when attached
};

}  // namespace engine
