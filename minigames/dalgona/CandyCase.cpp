/*
 * Lets the user pick a tin by tapping its lid, listening for fingers only while enabled.
 * OnFingerDown casts the ray and calls Select on a hit; Select reports the choice, then hides the
 * tin. ResetPos makes it selectable again.
 */
#include "minigames/dalgona/CandyCase.h"

#include "core/GameStateManager.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

using namespace engine;

void CandyCase::Awake() { localPos = transform->position(); }

void CandyCase::OnEnable() { Input::OnFingerDown += {this, &CandyCase::OnFingerDown}; }

void CandyCase::OnDisable() { Input::OnFingerDown -= {this, &CandyCase::OnFingerDown}; }

void CandyCase::SetIsSelect(bool value) {
    if (value == isSelect_) return;
    isSelect_ = value;
    // The flag is already stored here, so a listener that selects this tin again raises no second
    // event.
    if (value && !OnSelectChanged.Empty()) OnSelectChanged.Invoke(transform);
}

void CandyCase::Select() {
    SetIsSelect(true);
    if (coverObject) coverObject->SetActive(false);
    if (caseObject) caseObject->SetActive(false);
}

void CandyCase::ResetPos() {
    transform->SetPosition(localPos);
    if (coverObject) coverObject->SetActive(true);
    if (caseObject) caseObject->SetActive(true);
    isSelect_ = false;
}

void CandyCase::OnFingerDown(Finger* finger) {
    if (GameStateManager::CurrentState() != GameState::Ready || !finger) return;
    Camera* camera = Camera::main();
    if (!camera || !coverObject) return;
    const Ray ray = camera->ScreenPointToRay(Vector3(finger->screenPosition.x, finger->screenPosition.y, 0));
    RaycastHit hit;
    // Only the nearest hit counts: another object on the layer in front of the lid blocks the tap.
    if (!Physics::Raycast(ray, hit, 1000.0f, groundLayer, QueryTriggerInteraction::Collide)) return;
    if (hit.collider && hit.collider->gameObject == coverObject.get()) Select();
}
