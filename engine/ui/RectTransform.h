#pragma once
// RectTransform: the rectangle of a UI object, beside its Transform.
//
// The rectangle is placed inside the parent's rectangle by anchors (fractions of the parent's size), a pivot
// (fraction of its own size) and an anchored position (canvas units from the anchor reference point to the
// pivot). sizeDelta is the size beyond the anchors' span: with anchorMin == anchorMax it is the size itself.
// Depth (local z), rotation about z and scale stay on the object's Transform, so transform tweens move UI too.
// Canvas units: 1 unit is one pixel of the reference resolution (see CanvasScaler); origin bottom-left, y up.
#include <array>

#include "engine/core/GameObject.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class Canvas;

// Bumped by every change that can move, resize or repaint UI (layouts and raycasts use it).
struct UIVersion {
    static inline uint64_t value = 1;
    static void Bump() { ++value; }
};

class RectTransform final : public Component {
public:
    // ---- placement (canvas units, fractions 0..1) ----
    Vector2 anchorMin() const { return anchorMin_; }           // usually (0.5, 0.5)
    Vector2 anchorMax() const { return anchorMax_; }           // usually (0.5, 0.5)
    Vector2 pivot() const { return pivot_; }                   // usually (0.5, 0.5)
    Vector2 anchoredPosition() const { return anchoredPos_; }  // pivot from the anchor reference point
    Vector2 sizeDelta() const { return sizeDelta_; }           // usually (100, 100)
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredX(float x) { SetAnchoredPosition({x, anchoredPos_.y}); }
    void SetAnchoredY(float y) { SetAnchoredPosition({anchoredPos_.x, y}); }
    // Sets sizeDelta so that the rectangle is `size` wide (axis 0) or high (axis 1) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches over the whole parent with the given insets (left, bottom, right, top).
    void StretchToParent(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // ---- depth, rotation and scale (kept on the Transform) ----
    Vector3 localPosition3D() const;  // pivot in the parent's space, z from the Transform
    float localZ() const;
    void SetLocalZ(float z);
    float rotationZ() const;  // degrees
    void SetRotationZ(float degrees);
    Vector3 localScale() const;
    void SetLocalScale(Vector3 s);

    // ---- resolved geometry ----
    // Own rectangle in its local space: x, y = -pivot * size.
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    // Local space to canvas units of the root canvas (bottom-left origin).
    Affine2 LocalToCanvas() const;
    // Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector2, 4> GetCanvasCorners() const;
    // Axis-aligned bounds of the corners, canvas units.
    Rect CanvasRect() const;
    // True when a point in canvas units falls inside the (possibly rotated) rectangle.
    bool ContainsCanvasPoint(Vector2 p) const;
    // Moves the pivot to a point in canvas units (through the anchored position; anchors and pivot stay).
    void SetCanvasPosition(Vector2 canvasPoint);

    RectTransform* parentRect() const;
    Canvas* rootCanvas() const;

    // ---- engine internals ----
public:
    void EngineEnable() override { UIVersion::Bump(); }
    void EngineDisable() override { UIVersion::Bump(); }
    Component* EngineClone() const override { return new RectTransform(*this); }
    Affine2 LocalToParent() const;
    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPos_{0, 0}, sizeDelta_{100, 100};
    float feedbackScale = 1.0f;  // press feedback of selectables, on top of the Transform's scale
    // Layout results (min, preferred, flexible per axis), written by the layout pass.
    float layoutMin[2] = {0, 0}, layoutPref[2] = {0, 0}, layoutFlex[2] = {0, 0};
    bool drivenByLayout[2] = {false, false};
};

// Builds an object with a RectTransform (under `parent`, which may be null).
GameObject* CreateUIObject(const std::string& name, Transform* parent = nullptr);
// The RectTransform of an object, added when missing.
RectTransform* GetRect(GameObject* go);
inline RectTransform* GetRect(Component* c) { return GetRect(c->gameObject); }

}  // namespace engine
