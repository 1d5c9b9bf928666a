#pragma once
// Small scene components of the foundation: lifecycle events, an editor action button and debug drawing.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"

// Raises its events at creation, when first active and at destruction (each only if the scene set it).
class LifecycleEventHelper : public engine::Behaviour {
public:
    engine::EventList<> onCreated;
    engine::EventList<> onFirstActive;
    engine::EventList<> onDestroyed;

    void Awake() override { onCreated.Invoke(); }
    void Start() override { onFirstActive.Invoke(); }
    void OnDestroy() override { onDestroyed.Invoke(); }
    engine::Component* EngineClone() const override {
        auto* copy = new LifecycleEventHelper();
        copy->onCreated = onCreated;
        copy->onFirstActive = onFirstActive;
        copy->onDestroyed = onDestroyed;
        return copy;
    }
};

namespace PlovisMiniGame {

// An action the scene binds for developers; actionName is its label.
class InspectorButton : public engine::Behaviour {
public:
    std::string actionName;
    engine::EventList<> DoAction;
    void InvokeAction() { DoAction.Invoke(); }
    engine::Component* EngineClone() const override {
        auto* copy = new InspectorButton();
        copy->actionName = actionName;
        copy->DoAction = DoAction;
        return copy;
    }
};

// Editor debug drawing used by a few components' drawing hooks; it draws nothing in the running game.
struct Utilities {
    static void DrawCircle(engine::Vector3 position, engine::Vector3 normal, float radius, engine::Color color) {}
    static void DrawRectange(engine::Vector3 center, engine::Vector2 size, float radius, engine::Color color) {}
};

}  // namespace PlovisMiniGame
