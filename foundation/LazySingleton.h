#pragma once
// LazySingleton<T>: a scene component that creates its own scene object on first use. One instance per T for
// the whole run; once that instance is destroyed (normally at application end) Instance() answers none.
//
//   class EventDispatcher : public LazySingleton<EventDispatcher> { ... };
//   if (EventDispatcher* bus = EventDispatcher::Instance()) bus->PostEvent(...);
//
// Subclasses that override Awake or OnDestroy call the base version first.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/TypeName.h"

template <class T>
class LazySingleton : public engine::Behaviour {
public:
    // The instance, created on demand at the root of the active scene (an object named after T).
    // After the instance was destroyed: none, with the warning "[Singleton] Singleton was already destroyed...".
    static T* Instance();
    // The live instance, never created and never warned about; none when there is none.
    static T* Peek() { return instance.get(); }

    // Set once the recorded instance has been destroyed; stays set until the engine shuts down.
    static inline bool singletonDestroyed = false;

protected:
    // Creation step: the first instance records itself; any later one removes its own component.
    void Awake() override;
    // Destruction step: the recorded instance marks the singleton destroyed.
    void OnDestroy() override;

    static inline engine::Ref<T> instance;

private:
    // The recorded component by address: the handle already reads empty while its destruction step runs.
    static inline const void* recorded_ = nullptr;
    static void Record(T* self);
    static inline bool resetHooked_ = false;
};

template <class T>
T* LazySingleton<T>::Instance() {
    if (singletonDestroyed) {
        engine::Log::Warning("[Singleton] Singleton was already destroyed by quiting game. Returning null");
        return nullptr;
    }
    if (!instance) {
        engine::GameObject* go = engine::GameObject::Create(FullTypeName<T>());
        T* created = go->template AddComponent<T>();
        // Inside a scene builder Awake is deferred: record now so the caller gets its instance.
        if (!instance && !singletonDestroyed) Record(created);
    }
    return instance.get();
}

template <class T>
void LazySingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (!instance && !singletonDestroyed)
        Record(self);
    else if (instance.get() != self)
        engine::Object::Destroy(this);
}

template <class T>
void LazySingleton<T>::OnDestroy() {
    if (recorded_ == static_cast<T*>(this)) {
        singletonDestroyed = true;
        instance.reset();
        recorded_ = nullptr;
    }
}

template <class T>
void LazySingleton<T>::Record(T* self) {
    instance = self;
    recorded_ = self;
    if (resetHooked_) return;
    resetHooked_ = true;
    // "Destroyed" lasts for one run of the engine; the next Init (a new test, a restart) starts fresh.
    engine::Engine::AddSystem(engine::EnginePhase::Shutdown, 0, [] {
        singletonDestroyed = false;
        instance.reset();
        recorded_ = nullptr;
        resetHooked_ = false;
    });
}
