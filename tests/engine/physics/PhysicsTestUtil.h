/*
 * Gives the physics tests builders for simple colliders, a component that logs physics callbacks
 * as text, and a fixture that takes the stepping of the main world away from the frame loop. With
 * the fixture, a test builds its objects, calls Steps and then reads positions or counts log
 * lines. A test that needs frames to drive physics sets autoSimulation back to true itself.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace physics_test {

using namespace engine;

// Adds a collider but no Rigidbody; a test that wants the box to move adds one. The size goes on
// the collider and the transform's scale is left alone, so local anchors stay in metres.
inline GameObject* Box(const std::string& name, Vector3 pos, Vector3 size, bool trigger = false, int layer = 0) {
    GameObject* go = GameObject::Create(name);
    go->layer = layer;
    go->transform->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return go;
}

inline Rigidbody* Ball(const std::string& name, Vector3 pos, float radius = 0.5f) {
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(pos);
    go->AddComponent<SphereCollider>()->radius = radius;
    return go->AddComponent<Rigidbody>();
}

// Records physics callbacks as "Event:other" lines.
struct Recorder : Behaviour {
    // Not owned, and several recorders may share one log. While it is null no lines are written,
    // but collisions is still filled.
    std::vector<std::string>* log = nullptr;
    std::vector<Collision> collisions;
    // A line starts with the name of the object that received the callback, as in
    // "ball.TriggerEnter:zone".
    void Put(const std::string& what, const std::string& other) {
        if (log) log->push_back(gameObject->name + "." + what + ":" + other);
    }
    void OnTriggerEnter(Collider* o) override { Put("TriggerEnter", o->gameObject->name); }
    void OnTriggerStay(Collider* o) override { Put("TriggerStay", o->gameObject->name); }
    void OnTriggerExit(Collider* o) override { Put("TriggerExit", o->gameObject->name); }
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c);
        Put("CollisionEnter", c.gameObject->name);
    }
    void OnCollisionStay(const Collision& c) override { Put("CollisionStay", c.gameObject->name); }
    void OnCollisionExit(const Collision& c) override { Put("CollisionExit", c.gameObject->name); }
};

// Compares whole lines, so the receiver, the event and the other object must all match.
inline int Count(const std::vector<std::string>& log, const std::string& line) {
    int n = 0;
    for (auto& l : log) n += l == line;
    return n;
}

// The engine with the main world stepped by hand, 0.02 s a step.
class PhysicsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::autoSimulation = false;
    }
    // Runs exactly n simulation steps without running a frame.
    void Steps(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) Physics::Simulate(dt);
    }
};

}  // namespace physics_test
