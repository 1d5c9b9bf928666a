#pragma once
// Base of every scene object and component, and Ref<T>, the weak handle that reads empty once its object is destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; outlives the object.
struct Life {
    Object* object = nullptr;  // null once the object is destroyed (or marked for destruction)
};
// Debug builds: a dereference of an empty Ref is a programming error, reported with the handle's type
// ("dereference of an empty Ref<PlayerRedGreen>") before the program stops.
[[noreturn]] void EmptyRefDereference(const std::type_info& type);
}  // namespace detail

class Object {
public:
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    // True once Destroy was called (the object is gone for every lookup and Ref).
    bool IsDestroyed() const { return life_->object == nullptr; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

    // Destroy a GameObject (with its children and components) or a single component.
    // Deferred to the end of the frame; with a delay, after that many seconds of scaled time.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Destroys now (callbacks run at once); the memory is still released at the end of the frame.
    static void DestroyImmediate(Object* obj);
    // Moves a root object (or the root of a component's object) into the scene that survives scene loads.
    static void DontDestroyOnLoad(Object* obj);

protected:
    Object();
    // A copy is a new object: its own id and handle (used when components are copied).
    Object(const Object&);
    // Used by engine internals when the object is destroyed.
    void MarkDead() { life_->object = nullptr; }
    friend class ObjectLifetime;

private:
    std::shared_ptr<detail::Life> life_;
    int instanceId_;
};

// Weak handle: `!ref` means the object is missing (never made, or destroyed). `->` and `*` need the object there:
// debug builds stop with the handle's type when it is not; release builds pay nothing for the check.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : life_(o.life_) {}

    T* get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return Present(); }
    T& operator*() const { return *Present(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    void reset() { life_.reset(); }

    template <class U>
    bool operator==(const Ref<U>& o) const { return (const void*)get() == (const void*)o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    // Checked conversion to a derived type (empty if the object is not a U).
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(get())); }

private:
    template <class U>
    friend class Ref;
    T* Present() const {
        T* p = get();
#ifndef NDEBUG
        if (!p) detail::EmptyRefDereference(typeid(T));
#endif
        return p;
    }
    std::shared_ptr<detail::Life> life_;
};

// True when the pointer is null or its object is destroyed.
inline bool IsMissing(const Object* o) { return o == nullptr || o->IsDestroyed(); }

}  // namespace engine
