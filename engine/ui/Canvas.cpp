/*
 * Keeps the list of enabled canvases and turns their object trees into one batched draw list. On
 * each update, UISystem::Update lays out the root canvases if the UI version or the screen size
 * has changed, then Walk refills the elements of each layer with matrix, clip and alpha. Those
 * elements serve pointer hit tests as well as drawing. EmitLayer converts them to vertices and
 * commands only when drawList() is called after an update. Everything shares the one UIState,
 * where setters and enable or disable calls mark the order dirty and bump UIVersion so that the
 * next pass picks the change up.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace {

struct UIState {
    std::vector<Canvas*> canvases;  // enabled, any order
    std::vector<Canvas*> sorted;    // layers in draw order
    UIDrawList drawList;
    UISystem::DrawBackend backend = nullptr;
    Vector2 screen{1080, 1920};
    Vector2 (*screenSource)() = nullptr;
    int serial = 0;
    uint64_t layoutVersion = 0;
    bool sortDirty = true;
    bool drawListStale = true;  // built when a backend draws it or someone asks for it
};

UIState& S() {
    static UIState s;
    return s;
}

// A nested canvas without overrideSorting is no layer: its graphics are collected by the layer
// above it.
bool IsLayer(const Canvas* c) { return c->isRootCanvas() || c->overrideSorting; }

// Depth on a canvas drawn through a camera: an element nearer the camera (negative local z) looks larger,
// scaled about the screen centre as a perspective camera at planeDistance would show it.
struct Perspective {
    bool on = false;
    float planeDistance = 100, unitsPerCanvasUnit = 0;
    Vector2 centre;
    // Scales about the centre after m has placed the element. With planeDistance 100 and a depth
    // of 50, f is 2, and for a centre x of 540 the offset is 540 * (1 - 2) = -540, so the point
    // 540 stays at 2 * 540 - 540 = 540.
    Affine2 At(float z, const Affine2& m) const {
        if (!on || z == 0) return m;
        float depth = planeDistance + z * unitsPerCanvasUnit;
        // The factor stops at 20, which is 1 / 0.05, so an element at or behind the camera neither
        // divides by zero nor flips over.
        float f = depth > planeDistance * 0.05f ? planeDistance / depth : 20.0f;
        Affine2 p{f, 0, 0, f, centre.x * (1 - f), centre.y * (1 - f)};
        return p * m;
    }
};

// Visits objects depth first, parent before children, which gives the draw order. Matrix, clip,
// alpha, blocks and z go down by value, so what one branch changes does not reach its siblings. A
// clip width below 0 means no clip.
void Walk(Canvas* layer, GameObject* go, const Affine2& parent, Rect clip, float alpha, bool blocks, bool root,
          const Perspective& persp, float z) {
    if (!go->activeInHierarchy()) return;
    // A nested sorting canvas is walked as a layer of its own, so it is left out here or it would
    // be drawn twice. The layer's own top object must be exempt, or such a layer would skip
    // itself.
    if (!root)
        if (Canvas* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled() && c->overrideSorting) return;
    RectTransform* rt = go->GetComponent<RectTransform>();
    if (!rt) return;
    Affine2 m = parent * rt->LocalToParent();
    // Depth adds up down the tree, but the layer's own z is left out.
    z += root ? 0 : rt->localZ();
    if (CanvasGroup* g = go->GetComponent<CanvasGroup>()) {
        // The group replaces the inherited values instead of multiplying them, in line with
        // GroupState::Of, which stops climbing at such a group.
        if (g->ignoreParentGroups) {
            alpha = g->alpha();
            blocks = g->blocksRaycasts;
        } else {
            alpha *= g->alpha();
            blocks = blocks && g->blocksRaycasts;
        }
    }
    Mask* mask = go->GetComponent<Mask>();
    bool maskOn = mask && mask->isActiveAndEnabled();
    if (Graphic* gr = go->GetComponent<Graphic>(); gr && gr->isActiveAndEnabled()) {
        // A hidden mask graphic still becomes an element, because hit tests read the same list;
        // only EmitLayer looks at draw.
        bool draw = !(maskOn && !mask->showMaskGraphic);
        Canvas::Element e{gr, clip, alpha, blocks, persp.At(z, m), draw};
        layer->elements.push_back(e);
    }
    // The clip is narrowed after the object's own graphic was added, so a mask clips its children
    // and not itself. A rotated mask clips to the box around its four corners.
    if (maskOn) {
        Rect r = rt->rect();
        Vector2 c0 = m.Apply(r.min()), c1 = m.Apply(r.max()), c2 = m.Apply({r.xMin(), r.yMax()}),
                c3 = m.Apply({r.xMax(), r.yMin()});
        Vector2 mn = Vector2::Min(Vector2::Min(c0, c1), Vector2::Min(c2, c3));
        Vector2 mx = Vector2::Max(Vector2::Max(c0, c1), Vector2::Max(c2, c3));
        Rect mr = Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
        if (clip.width >= 0) {
            float x0 = std::max(clip.xMin(), mr.xMin()), y0 = std::max(clip.yMin(), mr.yMin());
            float x1 = std::min(clip.xMax(), mr.xMax()), y1 = std::min(clip.yMax(), mr.yMax());
            // Without overlap the size must come out as 0, since a negative width would mean no
            // clip at all. A clip of 0..100 and a mask of 150..200 give x0 = 150 and x1 = 100, and
            // the max turns that into an empty rect at 150.
            mr = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
        }
        clip = mr;
    }
    for (Transform* child : go->transform->children())
        Walk(layer, child->gameObject, m, clip, alpha, blocks, false, persp, z);
}

// Appends the layer's visible elements to the list, converting canvas units to screen pixels on
// the way.
void EmitLayer(Canvas* layer, UIDrawList& dl) {
    float scale = layer->scaleFactor_;
    for (const Canvas::Element& e : layer->elements) {
        Graphic* g = e.graphic;
        if (!e.draw || e.alpha <= 0 || g->IsDestroyed()) continue;
        if (e.clip.width >= 0) {
            // Wholly clipped graphics (rows of a long scroll list) are not emitted.
            Rect r = g->rectTransform()->rect();
            Vector2 a = e.toCanvas.Apply(r.min()), b = e.toCanvas.Apply(r.max()),
                    c = e.toCanvas.Apply({r.xMin(), r.yMax()}), d = e.toCanvas.Apply({r.xMax(), r.yMin()});
            Vector2 mn = Vector2::Min(Vector2::Min(a, b), Vector2::Min(c, d));
            Vector2 mx = Vector2::Max(Vector2::Max(a, b), Vector2::Max(c, d));
            if (mx.x < e.clip.xMin() || mn.x > e.clip.xMax() || mx.y < e.clip.yMin() || mn.y > e.clip.yMax()) continue;
        }
        const VertexHelper& mesh = g->GetMesh(scale);
        if (mesh.indices.empty()) continue;
        Color tint = g->tint();
        tint.a *= e.alpha;
        const UITexture* tex = g->mainTexture();
        Rect clip = e.clip.width >= 0
                        ? Rect{e.clip.x * scale, e.clip.y * scale, e.clip.width * scale, e.clip.height * scale}
                        : Rect{0, 0, -1, -1};
        if (clip.width >= 0 && (clip.width <= 0 || clip.height <= 0)) continue;
        // Mesh indices count from the mesh's own first vertex, so they are shifted by the number
        // of vertices already in the list.
        uint32_t base = (uint32_t)dl.vertices.size();
        for (const UIVertex& v : mesh.vertices) {
            Vector2 p = e.toCanvas.Apply(v.position) * scale;
            dl.vertices.push_back({p, v.uv, v.color * tint});
        }
        uint32_t first = (uint32_t)dl.indices.size();
        for (uint32_t i : mesh.indices) dl.indices.push_back(base + i);
        if (!dl.commands.empty()) {
            UIDrawCommand& last = dl.commands.back();
            // Neighbours with the same texture and clip share a command, provided their indices
            // follow on directly. Two quads of 6 indices each become one command of 12. Only the
            // last command is tried, because joining an earlier one would change the draw order.
            if (last.texture == tex && last.clip == clip && last.firstIndex + last.indexCount == first) {
                last.indexCount += (uint32_t)mesh.indices.size();
                continue;
            }
        }
        dl.commands.push_back({tex, clip, first, (uint32_t)mesh.indices.size()});
    }
}

void SortLayers() {
    UIState& s = S();
    s.sorted.clear();
    for (Canvas* c : s.canvases)
        if (IsLayer(c)) s.sorted.push_back(c);
    std::stable_sort(s.sorted.begin(), s.sorted.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        // On equal orders the canvas enabled later sorts last and so lies on top.
        return a->enableSerial_ < b->enableSerial_;
    });
}

}  // namespace

// ---- Canvas ----

void Canvas::SetSortingOrder(int order) {
    if (sortingOrder_ == order) return;
    sortingOrder_ = order;
    S().sortDirty = true;
    UIVersion::Bump();
}

// Any ancestor with a Canvas makes this one nested; whether that ancestor is enabled is not asked.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform->parent(); t; t = t->parent())
        if (t->gameObject->GetComponent<Canvas>()) return false;
    return true;
}

// Climbs to the very top and keeps the last canvas found, so the outermost one wins, or this one
// if there is none above.
Canvas* Canvas::rootCanvas() const {
    Canvas* found = const_cast<Canvas*>(this);
    for (Transform* t = transform->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject->GetComponent<Canvas>()) found = c;
    return found;
}

// The scaler is looked up on the root canvas, so nested canvases share its factor.
float Canvas::scaleFactor() const {
    Canvas* root = rootCanvas();
    CanvasScaler* scaler = root->gameObject->GetComponent<CanvasScaler>();
    return scaler ? scaler->ComputeScale(UISystem::ScreenSize()) : 1.0f;
}

Vector2 Canvas::canvasSize() const {
    float f = scaleFactor();
    Vector2 s = UISystem::ScreenSize();
    return f > 0 ? s / f : s;
}

void Canvas::ForceUpdateCanvases() { UISystem::Update(); }

void Canvas::OnEnable() {
    GetRect(gameObject);
    // A new serial on each enable moves a canvas that was switched off and on again above others
    // of the same sortingOrder.
    enableSerial_ = ++S().serial;
    auto& v = S().canvases;
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
    S().sortDirty = true;
    UIVersion::Bump();
}

void Canvas::OnDisable() {
    auto& v = S().canvases;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    S().sortDirty = true;
    elements.clear();
    UIVersion::Bump();
}

// The raw pointer must leave the list before the object is gone. Setting sortDirty makes
// canvases() rebuild the sorted list before handing it out again.
Canvas::~Canvas() {
    auto& v = S().canvases;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    S().sortDirty = true;
}

// ---- CanvasScaler ----

float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
}

// ---- CanvasGroup ----

void CanvasGroup::SetAlpha(float a) {
    a = Mathf::Clamp01(a);
    if (alpha_ == a) return;
    alpha_ = a;
    UIVersion::Bump();
}

// Climbs from the object to the root, combining each group met. A group with ignoreParentGroups
// still counts itself, then ends the climb.
GroupState GroupState::Of(const GameObject* go) {
    GroupState s;
    for (Transform* t = go->transform; t; t = t->parent()) {
        CanvasGroup* g = t->gameObject->GetComponent<CanvasGroup>();
        if (!g) continue;
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
        if (g->ignoreParentGroups) break;
    }
    return s;
}

// ---- UISystem ----

void UISystem::Install(bool headless) {
    (void)headless;
    EventSystem::Reset();
    S().canvases.clear();
    S().sorted.clear();
    S().sortDirty = true;
    S().layoutVersion = 0;
    S().drawListStale = true;
    Engine::AddSystem(EnginePhase::Render, 100, [] {
        UISystem::Update();
        if (S().backend) S().backend(UISystem::drawList());
    });
    Engine::AddSystem(EnginePhase::Shutdown, 0, [] {
        EventSystem::Reset();
        S().canvases.clear();
        S().sorted.clear();
        S().drawList.Clear();
        S().drawListStale = true;
    });
}

Vector2 UISystem::ScreenSize() { return S().screenSource ? S().screenSource() : S().screen; }
void UISystem::SetScreenSize(int width, int height) {
    S().screen = {(float)width, (float)height};
    S().screenSource = nullptr;
    UIVersion::Bump();
}
void UISystem::SetScreenSizeSource(Vector2 (*source)()) {
    S().screenSource = source;
    UIVersion::Bump();
}
void UISystem::SetDrawBackend(DrawBackend backend) { S().backend = backend; }
// Builds the list at most once per update. Later calls return the same list until Update marks it
// stale.
const UIDrawList& UISystem::drawList() {
    UIState& s = S();
    if (s.drawListStale) {
        s.drawListStale = false;
        UIDrawList& dl = s.drawList;
        dl.Clear();
        Vector2 screen = ScreenSize();
        dl.screenWidth = (int)screen.x;
        dl.screenHeight = (int)screen.y;
        for (Canvas* c : canvases()) EmitLayer(c, dl);
    }
    return s.drawList;
}
// Sorts on demand. The returned reference is to the shared vector, which a later call refills in
// place after a change of order.
const std::vector<Canvas*>& UISystem::canvases() {
    if (S().sortDirty) {
        SortLayers();
        S().sortDirty = false;
    }
    return S().sorted;
}

void UISystem::Update() {
    UIState& s = S();
    const std::vector<Canvas*>& layers = canvases();
    // Layout only when something changed since the last pass.
    static Vector2 lastScreen{-1, -1};
    Vector2 screen = ScreenSize();
    // The size is compared too, because a screen source can return a new size without bumping the
    // version.
    if (s.layoutVersion != UIVersion::value || !(screen == lastScreen)) {
        lastScreen = screen;
        for (Canvas* c : layers)
            if (c->isRootCanvas()) LayoutRebuilder::ForceRebuildLayoutImmediate(GetRect(c->gameObject));
        // Read after the rebuild, so bumps made by the layout itself do not trigger another layout
        // on the next update.
        s.layoutVersion = UIVersion::value;
    }
    for (Canvas* c : layers) {
        c->elements.clear();
        c->scaleFactor_ = c->scaleFactor();
        RectTransform* rt = GetRect(c->gameObject);
        Affine2 parent;
        // A nested layer starts from its parent's matrix, so its elements are in the same canvas
        // space as those of the root.
        if (!c->isRootCanvas())
            if (RectTransform* p = rt->parentRect()) parent = p->LocalToCanvas();
        // Groups are gathered from the parent upwards, because Walk applies the layer's own group;
        // starting at the layer itself would count its alpha twice.
        GroupState g = c->isRootCanvas() ? GroupState{} : GroupState::Of(c->transform->parent()->gameObject);
        Perspective persp;
        Canvas* rc = c->rootCanvas();
        // Perspective follows the root canvas even for nested layers. An orthographic camera gets
        // none, and a missing camera counts as a 60 degree field of view.
        if (rc->renderMode == RenderMode::ScreenSpaceCamera && !(rc->worldCamera && rc->worldCamera->orthographic)) {
            float fov = rc->worldCamera ? rc->worldCamera->fieldOfView : 60.0f;
            Vector2 size = rc->canvasSize();
            persp.on = size.y > 0;
            persp.planeDistance = std::max(0.01f, rc->planeDistance);
            // Height of the view at the plane divided by the canvas height. At 60 degrees and
            // distance 100 the view is about 115.5 units high, so on a canvas 1920 high one unit
            // of local z is about 0.06 world units.
            persp.unitsPerCanvasUnit = 2 * persp.planeDistance * std::tan(fov * 0.5f * 0.017453292f) / size.y;
            persp.centre = size * 0.5f;
        }
        Walk(c, c->gameObject, parent, Rect{0, 0, -1, -1}, g.alpha, g.blocksRaycasts, true, persp, 0);
    }
    s.drawListStale = true;
}

}  // namespace engine
