#pragma once
// PredictionManager: the trajectory preview of the marbles round. It keeps a second physics scene, "Prediction",
// with invisible copies of the board's obstacles (the direct children of `obstacles` that carry a collider of
// their own), throws a throw-away copy of the marble there, steps that scene by hand `maxIterations` fixed steps
// and writes the copy's positions into its line.
//
// While it lives it also steps the main physics: the engine's automatic stepping is off from its Start to its
// destruction, and its FixedUpdate advances the main world by one fixed step, so a preview stepped inside a frame
// never races the main world's own steps.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"

namespace engine {
class LineRenderer;
}

class PredictionManager : public engine::Behaviour {
public:
    static inline engine::Ref<PredictionManager> instace;  // the scene's preview; empty in scenes without one

    // ---- editor-set ----
    engine::Ref<engine::GameObject> obstacles;  // the parent of the board's obstacles
    int maxIterations = 0;                      // physics steps per preview, and points of the line

    // ---- run-time ----
    std::vector<engine::Ref<engine::GameObject>> dummyObstacles;  // the copies in the prediction scene
    engine::Scene currentScene, predictionScene;
    engine::PhysicsScene currentPhysicsScene, predictionPhysicsScene;
    engine::Ref<engine::LineRenderer> lineRenderer;  // on this object
    engine::Ref<engine::GameObject> dummy;           // the marble copy of the current preview
    bool isActivePrediction = false;

    // Draws the path of a copy of `subject` placed at `currentPosition` and given `force` (an acceleration for one
    // step, as a throw gives it); nothing while the preview is off or a physics scene is gone.
    void Predict(engine::GameObject* subject, engine::Vector3 currentPosition, engine::Vector3 force);
    // The preview is on when b is false; then HidePrediction(b).
    void DisablePrediction(bool b);
    // b: hide the line; else show it only while the preview is on.
    void HidePrediction(bool b);

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void CopyAllObstacles();
    void KillAllObstacles();
};
