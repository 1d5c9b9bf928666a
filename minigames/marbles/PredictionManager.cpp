/*
 * Simulates a throw ahead of time in a physics scene of its own and draws the path as a line.
 * Start creates that scene and fills it with obstacle copies; each Predict then launches a marble
 * copy there and records where it goes. Because Start turns off automatic stepping for the engine
 * as a whole, FixedUpdate has to drive the main scene until OnDestroy turns it back on.
 * isActivePrediction gates both the simulation and the line.
 */
#include "minigames/marbles/PredictionManager.h"

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace {
constexpr const char* kPredictionScene = "Prediction";
}

void PredictionManager::Awake() { instace = this; }

void PredictionManager::Start() {
    Physics::autoSimulation = false;
    // The preview starts switched off, and stays so until DisablePrediction(false) is called after
    // this point.
    isActivePrediction = false;
    currentScene = SceneManager::GetActiveScene();
    currentPhysicsScene = Physics::GetPhysicsScene(currentScene);
    predictionScene = Physics::CreateScene(kPredictionScene, LocalPhysicsMode::Physics3D);
    predictionPhysicsScene = Physics::GetPhysicsScene(predictionScene);
    lineRenderer = GetComponent<LineRenderer>();
    if (lineRenderer) lineRenderer->SetEnabled(false);
    // Comes last because the copies are moved into the prediction scene, which has to exist by
    // then.
    CopyAllObstacles();
}

void PredictionManager::FixedUpdate() {
    if (currentPhysicsScene.IsValid()) currentPhysicsScene.Simulate(Time::fixedDeltaTime);
}

void PredictionManager::OnDestroy() {
    KillAllObstacles();
    Physics::autoSimulation = true;
}

void PredictionManager::CopyAllObstacles() {
    if (!obstacles || !predictionScene.IsValid()) return;
    Transform* parent = obstacles->transform;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* child = parent->GetChild(i);
        if (!child->gameObject->GetComponent<Collider>()) continue;
        GameObject* copy = Instantiate(child->gameObject);
        // The copy has no parent, so its world pose is set from the child instead of relying on
        // local values.
        copy->transform->SetPosition(child->position());
        copy->transform->SetRotation(child->rotation());
        if (Renderer* r = copy->GetComponent<Renderer>()) r->SetEnabled(false);
        // Once moved, the copy meets only bodies of the prediction scene and cannot get in the way
        // of real marbles.
        SceneManager::MoveGameObjectToScene(copy, predictionScene);
        dummyObstacles.emplace_back(copy);
    }
}

void PredictionManager::KillAllObstacles() {
    for (const Ref<GameObject>& copy : dummyObstacles)
        if (copy) Object::Destroy(copy.get());
    dummyObstacles.clear();
    if (predictionScene.isLoaded()) SceneManager::UnloadSceneAsync(predictionScene);
}

void PredictionManager::DisablePrediction(bool b) {
    isActivePrediction = !b;
    HidePrediction(b);
}

void PredictionManager::HidePrediction(bool b) {
    if (!lineRenderer) return;
    // Showing is a request only: with the preview off, HidePrediction(false) at the start of a
    // drag leaves the line hidden.
    lineRenderer->SetEnabled(!b && isActivePrediction);
}

void PredictionManager::Predict(GameObject* subject, Vector3 currentPosition, Vector3 force) {
    if (!isActivePrediction || !currentPhysicsScene.IsValid() || !predictionPhysicsScene.IsValid() || !subject) return;
    if (!dummy) {
        dummy = Instantiate(subject);
        SceneManager::MoveGameObjectToScene(dummy.get(), predictionScene);
    }
    GameObject* copy = dummy.get();
    Rigidbody* body = copy->GetComponent<Rigidbody>();
    copy->transform->SetPosition(currentPosition);
    // The launcher keeps its template inactive, so the copy starts inactive too and would not take
    // part in the simulation.
    copy->SetActive(true);
    if (!body) return;
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
    // Gravity on and kinematic off match what a real throw sets; otherwise the drawn path would
    // differ from the flight.
    body->useGravity = true;
    body->SetKinematic(false);
    body->AddForce(force, ForceMode::Acceleration);
    if (lineRenderer) {
        // Going through 0 discards the points of the previous preview.
        lineRenderer->SetPositionCount(0);
        lineRenderer->SetPositionCount(maxIterations);
    }
    for (int i = 0; i < maxIterations; ++i) {
        // Each point is stored after its step, so point 0 is already one step from the start. With
        // maxIterations 50 and a fixed step of 0.02 s, the line covers one second of flight.
        predictionPhysicsScene.Simulate(Time::fixedDeltaTime);
        if (lineRenderer) lineRenderer->SetPosition(i, body->position());
    }
    Object::Destroy(copy);
}
