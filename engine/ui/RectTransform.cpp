/*
 * Resolves a UI object's rectangle and matrix from its anchors, pivot, anchored position and size
 * at the moment they are asked for; no result is stored. rect() climbs the parents until it
 * reaches a root canvas, whose size comes from canvasSize(), and LocalToParent() places the pivot
 * inside the parent's rectangle. LocalToCanvas() chains those matrices, and the corners, bounds
 * and hit test build on it. The placement setters return early on an equal value and otherwise
 * bump UIVersion, which layouts and raycasts watch.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::SetAnchorMin(Vector2 v) {
    if (anchorMin_ == v) return;
    anchorMin_ = v;
    UIVersion::Bump();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (anchorMax_ == v) return;
    anchorMax_ = v;
    UIVersion::Bump();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    SetAnchorMin(min);
    SetAnchorMax(max);
}
void RectTransform::SetPivot(Vector2 v) {
    if (pivot_ == v) return;
    pivot_ = v;
    UIVersion::Bump();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Exact comparison: tweens move by tiny steps that must not be dropped.
    if (anchoredPos_.x == v.x && anchoredPos_.y == v.y) return;
    anchoredPos_ = v;
    UIVersion::Bump();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (sizeDelta_.x == v.x && sizeDelta_.y == v.y) return;
    sizeDelta_ = v;
    UIVersion::Bump();
}

// Solves the size formula of rect() for sizeDelta: in a parent 400 wide with anchors at 0 and 0.5,
// a size of 250 gives 250 - 200 = 50. The parent's size is read now, so with spread anchors a
// later resize of the parent changes the result.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    RectTransform* p = parentRect();
    float parentSize = p ? p->rect().size()[axis] : 0;
    Vector2 sd = sizeDelta_;
    sd[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(sd);
}

void RectTransform::StretchToParent(float left, float bottom, float right, float top) {
    SetAnchors({0, 0}, {1, 1});
    SetPivot({0.5f, 0.5f});
    // Insets left 10 and right 30 in a parent 400 wide give sizeDelta -40, so width 360, and
    // position -10, which puts the edges at 10 and 370.
    SetSizeDelta({-(left + right), -(bottom + top)});
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

Vector3 RectTransform::localPosition3D() const {
    Affine2 m = LocalToParent();
    return {m.tx, m.ty, transform->localPosition().z};
}
float RectTransform::localZ() const { return transform->localPosition().z; }
void RectTransform::SetLocalZ(float z) {
    Vector3 p = transform->localPosition();
    p.z = z;
    transform->SetLocalPosition(p);
}
float RectTransform::rotationZ() const { return transform->localEulerAngles().z; }
void RectTransform::SetRotationZ(float degrees) {
    Vector3 e = transform->localEulerAngles();
    transform->SetLocalEulerAngles({e.x, e.y, degrees});
}
Vector3 RectTransform::localScale() const { return transform->localScale(); }
void RectTransform::SetLocalScale(Vector3 s) { transform->SetLocalScale(s); }

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform->parent();
    return p ? p->gameObject->GetComponent<RectTransform>() : nullptr;
}

// Keeps overwriting the result on the way up, so the outermost canvas wins; null when there is
// none.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = transform; t; t = t->parent())
        if (Canvas* c = t->gameObject->GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
// A canvas under another RectTransform does not count as root: it is placed by its anchors like
// any other rectangle.
bool IsRootCanvasObject(const RectTransform* rt, Canvas*& canvas) {
    canvas = rt->gameObject->GetComponent<Canvas>();
    return canvas && !rt->parentRect();
}
}  // namespace

Rect RectTransform::rect() const {
    Canvas* canvas = nullptr;
    if (IsRootCanvasObject(this, canvas)) {
        Vector2 s = canvas->canvasSize();
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    RectTransform* p = parentRect();
    Vector2 parentSize = p ? p->rect().size() : Vector2{0, 0};
    Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Affine2 RectTransform::LocalToParent() const {
    Canvas* canvas = nullptr;
    if (IsRootCanvasObject(this, canvas)) {
        Vector2 s = canvas->canvasSize();
        // The canvas rectangle is centred on its pivot, so shifting by half its size puts the
        // origin at the bottom-left: 1920 x 1080 moves by (960, 540).
        return Affine2::TRS({s.x * 0.5f, s.y * 0.5f}, 0, {1, 1});
    }
    RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect{};
    Vector2 aMin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
    Vector2 aMax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
    // The pivot fraction also picks the reference point between the anchors: across a parent from
    // -200 to 200 with anchors 0 and 1, pivot 0.25 starts from -100.
    Vector2 pos{aMin.x + (aMax.x - aMin.x) * pivot_.x + anchoredPos_.x,
                aMin.y + (aMax.y - aMin.y) * pivot_.y + anchoredPos_.y};
    Vector3 s = transform->localScale();
    float rot = 0;
    Quaternion q = transform->localRotation();
    // Skips the conversion to Euler angles for an unrotated object; only the z angle is used.
    if (q.x != 0 || q.y != 0 || q.z != 0) rot = transform->localEulerAngles().z;
    return Affine2::TRS(pos, rot, {s.x * feedbackScale, s.y * feedbackScale});
}

Affine2 RectTransform::LocalToCanvas() const {
    Affine2 m = LocalToParent();
    // Each parent multiplies from the left, so the child's own matrix is applied first.
    for (RectTransform* p = parentRect(); p; p = p->parentRect()) m = p->LocalToParent() * m;
    return m;
}

std::array<Vector2, 4> RectTransform::GetCanvasCorners() const {
    Rect r = rect();
    Affine2 m = LocalToCanvas();
    return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::CanvasRect() const {
    auto c = GetCanvasCorners();
    // Rotation can make any corner the extreme one, so all four are compared.
    Vector2 mn = c[0], mx = c[0];
    for (auto& p : c) {
        mn = Vector2::Min(mn, p);
        mx = Vector2::Max(mx, p);
    }
    return Rect::MinMaxRect(mn.x, mn.y, mx.x, mx.y);
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
    // Taking the point into local space cancels rotation and scale, leaving a plain range test
    // with the edges included.
    Vector2 local = LocalToCanvas().Inverse().Apply(p);
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

void RectTransform::SetCanvasPosition(Vector2 canvasPoint) {
    RectTransform* p = parentRect();
    const Vector2 inParent = p ? p->LocalToCanvas().Inverse().Apply(canvasPoint) : canvasPoint;
    const Affine2 now = LocalToParent();
    // anchoredPosition moves the pivot one to one in the parent's space, so adding the remaining
    // distance lands it on the point.
    SetAnchoredPosition(anchoredPos_ + Vector2(inParent.x - now.tx, inParent.y - now.ty));
}

GameObject* CreateUIObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    go->layer = 5;  // the UI layer
    return go;
}

RectTransform* GetRect(GameObject* go) {
    if (!go) return nullptr;
    if (auto* r = go->GetComponent<RectTransform>()) return r;
    return go->AddComponent<RectTransform>();
}

}  // namespace engine
