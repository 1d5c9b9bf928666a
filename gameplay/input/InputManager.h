#pragma once
// InputManager: the touch screen as a floating joystick plus three touch signals.
//  - Where a finger lands becomes the stick's centre; dragging gives a direction (x, 0, z) up to `dragDistance`
//    long and a speed of 0 (inside the dead zone, minSpeed x dragDistance) or minSpeed..1.
//  - Fingers that land on the UI never reach it (the input layer keeps them for the UI).
//  - OnTouchDown / OnTouchUp on every finger down and up; OnTapHandle on a tap outside the bottom-left corner.
//  - The base and knob images are drawn where the finger lands and follow it; both hide when it lifts.
// Screen points are converted to the world plane z = 0 through `cameraConvert` (else the "UICamera" object's
// camera; without any camera, 100 canvas units of the images' canvas, or 100 pixels without one, are one unit).
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "foundation/UIAnimation.h"

namespace engine {
class Camera;
class Image;
struct Finger;
}  // namespace engine

class InputManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::Image> dragAnchorImg;   // the stick's base
    engine::Ref<engine::Image> dragPointImg;    // the knob
    float dragDistance = 1.5f;                  // stick radius, plane units
    float minSpeed = 0.2f;                      // smallest speed once moving; times dragDistance: the dead zone
    engine::Ref<UIAnimation> uiTutorial;        // the tutorial hint hidden on the first tap
    engine::Ref<engine::Camera> cameraConvert;  // screen-to-plane camera; none: "UICamera"

    // ---- runtime ----
    engine::Transform* dragAnchorTf = nullptr;
    engine::Transform* dragPointTf = nullptr;
    float dragAnchorImgAlpha = 1.0f;
    float dragPointImgAlpha = 1.0f;
    engine::Vector2 dragAnchorOriginal;
    engine::Vector3 startPosition;
    engine::Vector3 director;
    engine::Vector2 touchDist;
    float speed = 0.0f;
    bool isOnFingerDown = false;
    bool show = true;

    static inline engine::Ref<InputManager> instance;
    static inline engine::Event<> OnTapHandle;
    static inline engine::Event<> OnTouchDown;
    static inline engine::Event<> OnTouchUp;

    // ---- static reads (zero / false without an instance) ----
    static engine::Vector3 Director() { return instance ? instance->director : engine::Vector3::zero(); }
    static float Speed() { return instance ? instance->speed : 0.0f; }
    static bool IsMoving() { return Speed() >= 0.15f; }
    static bool IsOnFingerDown() { return instance && instance->isOnFingerDown; }
    static engine::Vector2 TouchDist() { return instance ? instance->touchDist : engine::Vector2(); }
    static engine::Vector2 StartPosition() {
        return instance ? engine::Vector2(instance->startPosition.x, instance->startPosition.y) : engine::Vector2();
    }
    static void ShowControl(bool value) {
        if (instance) instance->SetShow(value);
    }
    void SetShow(bool value);

    // ---- the finger steps (the input layer calls them; tests may too) ----
    void FingerDown(engine::Vector2 screenStart);
    void FingerUpdate(engine::Vector2 screen, engine::Vector2 screenDelta);
    void FingerUp();
    void FingerTap(engine::Vector2 screen);

    // The screen point on the world plane z = 0, and back.
    engine::Vector3 ScreenToPlane(engine::Vector2 screen) const;
    engine::Vector2 PlaneToScreen(engine::Vector3 plane) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnFingerDown(engine::Finger* f);
    void OnFingerUpdate(engine::Finger* f);
    void OnFingerUp(engine::Finger* f);
    void OnFingerTap(engine::Finger* f);
    void ResetImages(float anchorAlpha, float pointAlpha);
    void PlaceImage(engine::Image* image, engine::Vector3 plane) const;
    float PixelsPerUnit() const;
    bool duplicate_ = false;
};
