#pragma once
// PlovisMiniGame::ObjectRoot<T>: a scene component that holds a current and a last value of an enumeration and
// announces real changes: first to the virtual OnStateChanged, then to OnStateChangedEvent.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

namespace PlovisMiniGame {

template <class T>
class ObjectRoot : public engine::Behaviour {
public:
    using OnStateChangedDelegate = engine::Delegate<void(T)>;

    T state() const { return currentState; }
    // Always stores the old value as the last one; only a different value is announced.
    void SetState(T value);
    T LastState() const { return lastState; }
    engine::Transform* Tf() const { return tf_; }

    engine::Event<T> OnStateChangedEvent;  // receives the new value

protected:
    // Creation step: caches the transform. Subclasses that override it call this first.
    void Awake() override { tf_ = transform; }
    virtual void OnStateChanged(T state) {}

    T lastState{};
    T currentState{};

private:
    engine::Transform* tf_ = nullptr;
};

template <class T>
void ObjectRoot<T>::SetState(T value) {
    const T previous = currentState;
    lastState = currentState;
    currentState = value;
    if (value == previous) return;
    OnStateChanged(value);
    OnStateChangedEvent.Invoke(value);
}

}  // namespace PlovisMiniGame
