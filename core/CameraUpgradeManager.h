#pragma once
// CameraUpgradeManager: the upgrade room's camera. One finger pans it inside an authored rectangle; touching a room
// flies it to the room's "CameraPosition" and tells the rooms which one is in view (OnZoomActive); the zoom-out
// area ("ColiiderZoomOut"), the back key or a room's back button fly it back to where it started. It flies only
// in the UpgradeRoom state. A touch over the interface never picks a room.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"

enum class MouseState { Release = 0, Press = 1, PressDone = 2, Hold = 3, Move = 4 };

class CameraUpgradeManager : public engine::Behaviour {
public:
    using ZoomActiveDelegate = engine::Event<engine::GameObject*>;

    // ---- settings (the scene's) ----
    engine::Ref<engine::Camera> touchCamera;  // turns touch positions into world units for panning
    MouseState zoomInMode = MouseState::Release;
    bool canDragOnZoom = false;
    engine::Vector3 moveArea;                 // the panning rectangle's size (x and z), around `anchor`
    engine::Ref<engine::Transform> anchor;
    float scaleSpeed = 0;                     // camera metres per world unit of finger movement
    float smoothSpeed = 10;                   // per second
    int uiLayer = 0;                          // layer mask: colliders that block a pick
    int roomLayer = 0;                        // layer mask: the rooms' zoom colliders
    std::string cameraPositionName = "CameraPosition";
    float zoomDuration = 0.5f;                // seconds
    float dragSpeed = 1.5f;

    // ---- run-time ----
    engine::Ref<engine::Camera> mainCamera;
    engine::Vector3 lastCameraPosition;
    bool isZoom = false;
    engine::Ref<engine::GameObject> currentZoom;
    engine::Vector2 mousePosition, lastMousePosition, mouseDelta;
    MouseState _lastMouseState = MouseState::Release, _currentMouseState = MouseState::Release;

    static inline ZoomActiveDelegate OnZoomActive;  // the room in view, or null after zooming out
    static CameraUpgradeManager* instance();
    static void ZoomBack();

    MouseState currentMouseState() const { return _currentMouseState; }
    void SetCurrentMouseState(MouseState s) {
        _lastMouseState = _currentMouseState;
        _currentMouseState = s;
    }
    void ZoomIn(engine::Transform* cameraPosition);
    // Flies into the room of a zoom collider, as a tap on it does.
    void ZoomInto(engine::GameObject* zoom);
    void ZoomOut();
    static engine::Transform* FindChildByName(engine::Transform* parent, const std::string& name);
    // The collider under a screen position on `layer`, or null.
    engine::Collider* DetectColldier(engine::Vector2 position, int layer) const;
    // Moves the camera by a finger movement in world units (clamped to the rectangle, smoothed).
    void Pan(engine::Vector2 delta);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Pick();
    static inline engine::Ref<CameraUpgradeManager> instance_;
};
