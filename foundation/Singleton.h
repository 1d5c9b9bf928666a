#pragma once
// PlovisMiniGame::Singleton<T>: a scene component base whose instance is the one the scene carries. Instance()
// finds it by lookup when it has not recorded itself yet; a second instance removes its whole scene object.
//
//   class BombManager : public PlovisMiniGame::Singleton<BombManager> { ... };
//   if (BombManager* m = BombManager::Instance()) ...
//
// Subclasses that override Awake or OnDestroy call the base version first.
#include <mutex>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "foundation/TypeName.h"

namespace PlovisMiniGame {

template <class T>
class Singleton : public engine::Behaviour {
public:
    // The recorded instance, else the first active T in the loaded scenes (recorded; none if there is none).
    // A lookup logs the "[Singleton] An instance of ..." hint at information level, found or not.
    static T* Instance();

protected:
    // Creation step: a second instance destroys its own scene object; the first records itself.
    void Awake() override;
    // Destruction step: the recorded instance clears the record.
    void OnDestroy() override;

    static inline engine::Ref<T> _instance;
    // Guards the check, lookup and read in Instance(); the creation and destruction steps run without it.
    static inline std::mutex _lock;
};

template <class T>
T* Singleton<T>::Instance() {
    std::lock_guard<std::mutex> guard(_lock);
    if (!_instance) {
        _instance = engine::FindObjectOfType<T>();
        const std::string name = FullTypeName<T>();
        engine::Log::Info(
            "[Singleton] An instance of " + name +
            " is trying to be accessed, but it wasn't initialized first. Make sure to add an instance of " + name +
            " in the scene before  trying to access it.");
    }
    return _instance.get();
}

template <class T>
void Singleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (_instance && _instance.get() != self)
        engine::Object::Destroy(gameObject);
    else
        _instance = self;
}

template <class T>
void Singleton<T>::OnDestroy() {
    if (_instance.get() == static_cast<T*>(this)) _instance.reset();
}

}  // namespace PlovisMiniGame
