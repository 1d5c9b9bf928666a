/*
 * Turns the first finger's touches into panning, room picks and camera flights. Update advances a
 * pair of press states, pans by the movement since the previous frame, and calls Pick at the press
 * or the release, as zoomInMode selects. Pick casts rays and ends in ZoomInto or ZoomOut, whose
 * flights are tweens on this object's own transform. The shared flag isZoom holds panning off
 * during a zoom and tells ZoomOut whether there is one to leave.
 */
#include "core/CameraUpgradeManager.h"

#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace engine;

CameraUpgradeManager* CameraUpgradeManager::instance() { return instance_.get(); }

void CameraUpgradeManager::ZoomBack() {
    if (CameraUpgradeManager* m = instance()) m->ZoomOut();
}

void CameraUpgradeManager::Awake() {
    instance_ = this;
    mainCamera = GetComponent<Camera>();
}

// Taken once, so ZoomOut returns to this starting point and not to where a pan had left the
// camera.
void CameraUpgradeManager::Start() { lastCameraPosition = transform->position(); }

void CameraUpgradeManager::OnDestroy() {
    // A newer manager may have registered itself in Awake meanwhile; its registration must survive
    // this one's end.
    if (instance_ == this) instance_.reset();
}

// Looks at direct children only and returns the first match; null when there is none or no parent.
Transform* CameraUpgradeManager::FindChildByName(Transform* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->GetChild(i)->gameObject->name == name) return parent->GetChild(i);
    return nullptr;
}

Collider* CameraUpgradeManager::DetectColldier(Vector2 position, int layer) const {
    if (!mainCamera) return nullptr;
    const Ray ray = mainCamera->ScreenPointToRay(Vector3(position.x, position.y, 0));
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, 1000, layer, QueryTriggerInteraction::Collide)) return nullptr;
    return hit.collider;
}

void CameraUpgradeManager::Pick() {
    const Vector2 pointer(Input::mousePosition().x, Input::mousePosition().y);
    // The interface first: its colliders, and any screen element under the finger.
    if (Input::IsPointerOverGui(pointer) || DetectColldier(pointer, uiLayer)) return;
    Collider* hit = DetectColldier(pointer, roomLayer);
    if (!hit) {
        Log::Info("Miss");
        return;
    }
    if (hit->gameObject->name == "ColiiderZoomOut") {
        currentZoom.reset();
        ZoomOut();
        return;
    }
    Log::Info(hit->gameObject->name);
    ZoomInto(hit->gameObject);
}

void CameraUpgradeManager::ZoomInto(GameObject* zoom) {
    // A collider without the named child is ignored, leaving the current zoom and the listeners
    // untouched.
    Transform* spot = zoom ? FindChildByName(zoom->transform, cameraPositionName) : nullptr;
    if (!spot) return;
    currentZoom = zoom;
    ZoomIn(spot);
    OnZoomActive.Invoke(zoom);
}

void CameraUpgradeManager::Pan(Vector2 delta) {
    if (isZoom && !canDragOnZoom) return;
    const Vector3 centre = anchor ? anchor->position() : Vector3::zero();
    Vector3 target = transform->position();
    // The camera moves against the finger, so the room seems to follow it; screen y drives world
    // z. With centre 0 and moveArea.x 10, x stays within -5 to 5: a target of 7 becomes 5.
    target.x = Mathf::Clamp(target.x - scaleSpeed * delta.x, centre.x - moveArea.x / 2, centre.x + moveArea.x / 2);
    target.z = Mathf::Clamp(target.z - scaleSpeed * delta.y, centre.z - moveArea.z / 2, centre.z + moveArea.z / 2);
    // At smoothSpeed 10 and a 0.02 s frame this covers 0.2 of the way. The clamp to 1 stops a long
    // frame from overshooting.
    transform->SetPosition(Vector3::Lerp(transform->position(), target, Mathf::Clamp01(smoothSpeed * Time::deltaTime)));
}

void CameraUpgradeManager::Update() {
    if (isZoom && Input::GetKeyDown(KeyCode::Escape)) ZoomOut();
    const std::vector<Finger*>& fingers = Input::fingers();
    if (fingers.empty() || !fingers.front()) return;
    const Finger& f = *fingers.front();
    if (f.down) {
        SetCurrentMouseState(MouseState::Press);
    } else if (_currentMouseState == MouseState::Release) {
        return;
    }
    const Camera* touch = touchCamera ? touchCamera.get() : mainCamera.get();
    if (touch) {
        const Vector3 w = touch->ScreenToWorldPoint(Vector3(f.screenPosition.x, f.screenPosition.y, 0));
        mousePosition = Vector2(w.x, w.y);
    }
    // Runs once per touch, since the state moves on to PressDone. Setting lastMousePosition here
    // makes the first delta zero; otherwise the camera would jump by the distance from the
    // previous touch.
    if (_currentMouseState == MouseState::Press && _lastMouseState != MouseState::Press) {
        if (zoomInMode == MouseState::Press && !f.startedOverGui) Pick();
        lastMousePosition = mousePosition;
        _lastMouseState = MouseState::Press;
        _currentMouseState = MouseState::PressDone;
    }
    mouseDelta = mousePosition - lastMousePosition;
    lastMousePosition = mousePosition;
    Pan(mouseDelta * dragSpeed);
    if (f.up) {
        SetCurrentMouseState(MouseState::Release);
        // A finger that landed on a button belongs to it, even when the button hid itself on the tap.
        if (zoomInMode == MouseState::Release && !f.startedOverGui) Pick();
        lastMousePosition = mousePosition;
    }
}

void CameraUpgradeManager::ZoomIn(Transform* cameraPosition) {
    if (GameStateManager::CurrentState() != GameState::UpgradeRoom || !cameraPosition) return;
    // Ends a flight still under way, so that two tweens don't pull the same transform.
    Tweens::Kill(transform);
    isZoom = true;
    DOMove(transform, cameraPosition->position(), zoomDuration);
}

void CameraUpgradeManager::ZoomOut() {
    if (GameStateManager::CurrentState() != GameState::UpgradeRoom) return;
    Tweens::Kill(transform);
    if (!isZoom) return;
    OnZoomActive.Invoke(nullptr);
    Ref<CameraUpgradeManager> self(this);
    // isZoom stays true until the camera arrives, so a drag can't disturb the flight back unless
    // canDragOnZoom allows it.
    DOMove(transform, lastCameraPosition, zoomDuration).OnComplete([self] {
        if (self) self->isZoom = false;
    });
}
