#include "gameplay/input/InputManager.h"

#include "engine/input/Input.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

void InputManager::Awake() {
    if (instance && instance.get() != this) {
        // A second manager (a scene loaded over one) removes itself and its camera.
        duplicate_ = true;
        if (cameraConvert) Object::Destroy(cameraConvert->gameObject);
        Object::Destroy(gameObject);
        return;
    }
    instance = this;
    if (dragAnchorImg) {
        dragAnchorTf = dragAnchorImg->transform;
        dragAnchorImgAlpha = dragAnchorImg->alpha();
        if (auto* rt = dragAnchorImg->GetComponent<RectTransform>()) dragAnchorOriginal = {0, rt->anchoredPosition().y};
    }
    if (dragPointImg) {
        dragPointTf = dragPointImg->transform;
        dragPointImgAlpha = dragPointImg->alpha();
    }
    if (!cameraConvert)
        if (GameObject* cam = GameObject::Find("UICamera")) cameraConvert = cam->GetComponent<Camera>();
}

void InputManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void InputManager::OnEnable() {
    if (duplicate_) return;
    Input::OnFingerDown += {this, &InputManager::OnFingerDown};
    Input::OnFingerUpdate += {this, &InputManager::OnFingerUpdate};
    Input::OnFingerUp += {this, &InputManager::OnFingerUp};
    Input::OnFingerTap += {this, &InputManager::OnFingerTap};
}

void InputManager::OnDisable() {
    Input::OnFingerDown -= {this, &InputManager::OnFingerDown};
    Input::OnFingerUpdate -= {this, &InputManager::OnFingerUpdate};
    Input::OnFingerUp -= {this, &InputManager::OnFingerUp};
    Input::OnFingerTap -= {this, &InputManager::OnFingerTap};
}

void InputManager::OnFingerDown(Finger* f) { FingerDown(f->startScreenPosition); }
void InputManager::OnFingerUpdate(Finger* f) { FingerUpdate(f->screenPosition, f->screenDelta()); }
void InputManager::OnFingerUp(Finger*) { FingerUp(); }
void InputManager::OnFingerTap(Finger* f) { FingerTap(f->screenPosition); }

Vector3 InputManager::ScreenToPlane(Vector2 screen) const {
    Vector3 hit;
    if (cameraConvert && cameraConvert->ScreenPointToPlane(Vector3(screen.x, screen.y, 0),
                                                           Plane(Vector3::back(), Vector3::zero()), hit)) {
        hit.z = 0;
        return hit;
    }
    const float perUnit = PixelsPerUnit();
    return Vector3(screen.x / perUnit, screen.y / perUnit, 0);
}

Vector2 InputManager::PlaneToScreen(Vector3 plane) const {
    if (cameraConvert) {
        const Vector3 s = cameraConvert->WorldToScreenPoint(plane);
        return Vector2(s.x, s.y);
    }
    const float perUnit = PixelsPerUnit();
    return Vector2(plane.x * perUnit, plane.y * perUnit);
}

namespace {

// Screen pixels per canvas unit of the image's canvas (1 without one).
float CanvasScale(Image* image) {
    const Canvas* canvas = image ? image->rectTransform()->rootCanvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    return scale > 0 ? scale : 1.0f;
}

}  // namespace

float InputManager::PixelsPerUnit() const {
    // Follows the UI's scale, so the stick covers the same share of any screen.
    return 100.0f * CanvasScale(dragAnchorImg.get());
}

void InputManager::PlaceImage(Image* image, Vector3 plane) const {
    image->rectTransform()->SetCanvasPosition(PlaneToScreen(plane) / CanvasScale(image));
}

void InputManager::FingerDown(Vector2 screenStart) {
    startPosition = ScreenToPlane(screenStart);
    isOnFingerDown = true;
    OnTouchDown.Invoke();
}

void InputManager::FingerUpdate(Vector2 screen, Vector2 screenDelta) {
    if (!show || !isOnFingerDown) return;
    const Vector3 p = ScreenToPlane(screen);
    const Vector3 d = p - startPosition;
    const float m = d.magnitude();
    touchDist = screenDelta;
    Vector3 knob = m < dragDistance ? p : startPosition + d.normalized() * dragDistance;
    if (dragPointImg) {
        Tweens::Kill(dragPointImg.get());
        dragPointImg->SetAlpha(dragPointImgAlpha);
        PlaceImage(dragPointImg.get(), knob);
    }
    const Vector3 v = knob - startPosition;
    if (m < minSpeed * dragDistance) {
        speed = 0;  // the dead zone keeps the last direction
        return;
    }
    speed = Mathf::Max(minSpeed, v.magnitude() / dragDistance);
    director = Vector3(v.x, 0, v.y);
    if (dragAnchorImg) {
        Tweens::Kill(dragAnchorImg.get());
        PlaceImage(dragAnchorImg.get(), startPosition);
        dragAnchorImg->SetAlpha(dragAnchorImgAlpha);
    }
}

void InputManager::ResetImages(float anchorAlpha, float pointAlpha) {
    if (dragAnchorImg) {
        if (auto* rt = dragAnchorImg->GetComponent<RectTransform>()) rt->SetAnchoredPosition(dragAnchorOriginal);
        dragAnchorImg->SetAlpha(anchorAlpha);
    }
    if (dragPointImg) {
        if (auto* rt = dragPointImg->GetComponent<RectTransform>()) rt->SetAnchoredPosition(dragAnchorOriginal);
        dragPointImg->SetAlpha(pointAlpha);
    }
}

void InputManager::FingerUp() {
    isOnFingerDown = false;
    ResetImages(0, 0);
    director = Vector3::zero();
    touchDist = Vector2();
    speed = 0;
    OnTouchUp.Invoke();
}

void InputManager::FingerTap(Vector2 screen) {
    if (uiTutorial && uiTutorial->status != UIAnimStatus::IsHide) uiTutorial->Hide();
    if (screen.y < 120 && screen.x < 80) return;
    OnTapHandle.Invoke();
}

void InputManager::SetShow(bool value) {
    if (value)
        ResetImages(dragAnchorImgAlpha, dragPointImgAlpha);
    else
        ResetImages(0, 0);
    show = value;
}
