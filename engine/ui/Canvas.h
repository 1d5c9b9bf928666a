#pragma once
// Canvas, CanvasScaler and CanvasGroup; the UI module's per-frame work.
//
//   GameObject* root = CreateUIObject("Canvas");
//   auto* canvas = root->AddComponent<Canvas>();          // screen-space overlay, sortingOrder 0
//   root->AddComponent<CanvasScaler>();                    // 1080x1920 reference, match width 0 .. height 1
//
// Canvases are drawn after the 3D cameras in ascending sortingOrder (ties: the one enabled first is below);
// inside a canvas, hierarchy order (later children on top). A nested canvas with overrideSorting is a layer of
// its own. The same order, reversed, decides which element a pointer hits.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;
class Graphic;

enum class RenderMode {
    ScreenSpaceOverlay,  // on top of everything
    ScreenSpaceCamera,   // through a camera: sized like the overlay, drawn after the 3D pass, with depth:
                         // an element at negative local z looks larger (perspective of the camera's field of view)
};

class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Camera* worldCamera = nullptr;  // ScreenSpaceCamera: the camera whose frame it belongs to
    float planeDistance = 100.0f;   // world units from the camera to the canvas plane
    bool overrideSorting = false;   // nested canvases: sort on their own
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Canvas units to screen pixels (the scaler's factor; 1 without a scaler).
    float scaleFactor() const;
    // Screen size in canvas units.
    Vector2 canvasSize() const;

    // Brings layout and geometry up to date now (the module does it every frame before drawing and raycasts).
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    // ---- engine internals ----
public:
    struct Element {
        Graphic* graphic;
        Rect clip;  // canvas units; width < 0: none
        float alpha;
        bool blocksRaycasts;
        Affine2 toCanvas;
        bool draw;
    };
    std::vector<Element> elements;  // draw order, rebuilt every update
    int sortingOrder_ = 0;
    int enableSerial_ = 0;
    float scaleFactor_ = 1.0f;
};

// Scales the canvas with the screen against a portrait reference resolution.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.0f;  // 0 fits the width, 1 the height, between: blended in log space
    float scaleFactor = 1.0f;         // ConstantPixelSize
    // The factor for a screen of that many pixels.
    float ComputeScale(Vector2 screen) const;
};

// Fades and switches off a whole subtree. Nested groups multiply (unless ignoreParentGroups).
class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float a);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    Component* EngineClone() const override { return new CanvasGroup(*this); }
    float alpha_ = 1.0f;
};

// Effective alpha, interactability and raycast blocking of an object from its groups.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    static GroupState Of(const GameObject* go);
};

// The UI module: screen size source, per-frame layout and geometry, the draw list for the UI pass.
struct UISystem {
    // Installed by InstallEngineModules: layout and geometry in the render phase, pointers in the input phase.
    static void Install(bool headless);
    // Screen size in pixels (the renderer's screen when there is one; set by tests headless).
    static Vector2 ScreenSize();
    static void SetScreenSize(int width, int height);
    static void SetScreenSizeSource(Vector2 (*source)());
    // Layout and geometry of every canvas, and the frame's draw list.
    static void Update();
    static const UIDrawList& drawList();
    // A backend that draws the list in the renderer's UI pass (null: nothing is drawn).
    using DrawBackend = void (*)(const UIDrawList&);
    static void SetDrawBackend(DrawBackend backend);
    // Canvases in draw order (bottom first), nested override-sorting canvases included.
    static const std::vector<Canvas*>& canvases();
};

}  // namespace engine
