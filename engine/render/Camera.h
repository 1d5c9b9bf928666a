#pragma once
// Camera: renders the renderers of its culling mask into its viewport of the screen or into a RenderTexture.
//
// Cameras render in order of `depth` (lowest first; ties in enabling order); 2D overlays (the UI) come after all
// of them. Screen coordinates are pixels from the bottom-left corner of the screen (or the target texture);
// a screen point's z is the distance from the camera along its forward axis, in world units.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };  // Skybox clears to backgroundColor too

class Camera final : public Component {
public:
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    float fieldOfView = 60.0f;   // vertical, degrees
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float depth = 0;                // render order: lower first
    int cullingMask = ~0;           // layers drawn: bit n is layer n
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    Rect rect{0, 0, 1, 1};                         // viewport, fractions of the target
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    // The first enabled camera whose object is tagged "MainCamera" (null when there is none).
    static Camera* main();
    // Enabled cameras in render order.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return (int)allCameras().size(); }

    // ---- sizes ----
    Rect pixelRect() const;  // the viewport in pixels of the target
    int pixelWidth() const { return (int)pixelRect().width; }
    int pixelHeight() const { return (int)pixelRect().height; }
    float aspect() const;

    // ---- matrices ----
    Matrix4x4 worldToCameraMatrix() const;  // view, +Z forward
    Matrix4x4 projectionMatrix() const;     // clip depth -1..1

    // ---- conversions ----
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // z: distance along forward
    Vector3 WorldToScreenPoint(Vector3 world) const;   // z: distance along forward (negative: behind)
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // Where the ray through a screen point meets a plane; false when it runs parallel or the plane is behind.
    bool ScreenPointToPlane(Vector3 screen, const Plane& plane, Vector3& hit) const;
    // The same through the camera of the object named `cameraObject` (false when there is no such camera).
    static bool ScreenPointToPlane(const std::string& cameraObject, Vector3 screen, const Plane& plane, Vector3& hit);

    // Renders this camera once, now, into its target (or the screen), outside the frame loop.
    void Render();

    Component* EngineClone() const override {
        auto* c = new Camera(*this);
        c->drawn_ = false;
        c->warmSlice_ = 0;
        return c;
    }

    // ---- engine internals: game code never touches what follows ----
public:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override { EngineDisable(); }
    Vector2 TargetSize() const;
    bool registered_ = false;
    int order_ = 0;
    bool drawn_ = false;  // rendered at least once (a covered screen still draws a camera until it has been)
    int warmSlice_ = 0;   // under a cover: the slice of its draws the next frame draws
};

}  // namespace engine
