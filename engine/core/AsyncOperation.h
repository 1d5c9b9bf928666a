#pragma once
// Progress of a scene load or unload, observed over frames.
#include "engine/core/Delegate.h"

namespace engine {

class AsyncOperation {
public:
    float progress = 0.0f;              // rises to 0.9 while activation is held, 1 when done
    bool isDone = false;
    bool allowSceneActivation = true;   // false holds a load at 0.9
    int priority = 0;
    Event<AsyncOperation*> completed;   // raised once, when isDone turns true
};

}  // namespace engine
