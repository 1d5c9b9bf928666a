/*
 * Helpers that change one part of a transform, colour, sprite or text and leave the rest alone.
 * Those for transforms read the whole vector, replace one component and write it back, because the
 * engine's setters take a full vector. They keep no state between calls and mostly expect a valid
 * pointer. The colour helpers either return a changed copy or write into a renderer or material,
 * and DOColor starts a tween that goes on after it returns.
 */
#include "foundation/TransformExtend.h"

#include <cmath>
#include <cstdio>

#include "engine/render/Material.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/ObjectPool.h"

using namespace engine;

void TransformExtend::SetX(Transform* t, float x) {
    Vector3 p = t->position();
    t->SetPosition({x, p.y, p.z});
}
void TransformExtend::SetY(Transform* t, float y) {
    Vector3 p = t->position();
    t->SetPosition({p.x, y, p.z});
}
void TransformExtend::SetZ(Transform* t, float z) {
    Vector3 p = t->position();
    t->SetPosition({p.x, p.y, z});
}
void TransformExtend::SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    t->SetLocalPosition({x, p.y, p.z});
}
void TransformExtend::SetLocalY(Transform* t, float y) {
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, y, p.z});
}
void TransformExtend::SetLocalZ(Transform* t, float z) {
    Vector3 p = t->localPosition();
    t->SetLocalPosition({p.x, p.y, z});
}
void TransformExtend::SetScaleX(Transform* t, float x) {
    Vector3 s = t->localScale();
    t->SetLocalScale({x, s.y, s.z});
}
void TransformExtend::SetScaleY(Transform* t, float y) {
    Vector3 s = t->localScale();
    t->SetLocalScale({s.x, y, s.z});
}
void TransformExtend::SetScaleZ(Transform* t, float z) {
    Vector3 s = t->localScale();
    t->SetLocalScale({s.x, s.y, z});
}

// Makes small turns to the negative side readable as such: a stored z of 350 comes back as -10,
// while exactly 180 stays 180.
Vector3 TransformExtend::GetLocalRotation(Transform* t) {
    Vector3 e = t->localEulerAngles();
    if (e.z > 180) e.z -= 360;
    return e;
}

void TransformExtend::SetRotation2D(Transform* t, float angle) {
    Vector3 e = t->eulerAngles();
    t->SetEulerAngles({e.x, e.y, angle});
}
void TransformExtend::SetLocalRotation2D(Transform* t, float angle) {
    Vector3 e = t->localEulerAngles();
    t->SetLocalEulerAngles({e.x, e.y, angle});
}

Transform* TransformExtend::ClearChild(Transform* t) {
    // Counts down, so a child that leaves the parent when recycled does not shift the indexes
    // still to be visited.
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (Transform* c = t->GetChild(i)) ObjectPool::Recycle(c->gameObject);
    return t;
}

void TransformExtend::SetLayer(Transform* t, int layer) {
    t->gameObject->layer = layer;
    // Recurses through the whole subtree, walking a copy of the child list at each level.
    for (Transform* c : std::vector<Transform*>(t->children())) SetLayer(c, layer);
}

// The argument's type picks the overload: SetAlpha(c, 1) lands here and gives 1/255, almost
// invisible, while SetAlpha(c, 1.0f) gives an opaque copy. Values above 255 are not clamped.
Color ColorExtend::SetAlpha(Color color, int alpha) {
    color.a = alpha < 0 ? 1.0f : alpha / 255.0f;
    return color;
}
Color ColorExtend::SetAlpha(Color color, float alpha) {
    color.a = alpha < 0 ? 1.0f : alpha;
    return color;
}

std::string ColorExtend::ConverterColor(Color color, int alpha) {
    // Clamping first keeps a channel within two hex digits, so the result has eight digits; 0.5
    // becomes 127.5, rounds to 128 and prints as 80.
    auto byte = [](float v) { return (int)std::lround(Mathf::Clamp01(v) * 255.0f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                  byte(alpha / 255.0f));
    return buf;
}

std::string ColorExtend::ConvertStringColor(const std::string& str, Color color) {
    return "<color=#" + ConverterColor(color, 255) + ">" + str + "</color>";
}

// Indexes must match between the two lists. Extra transforms, missing ones and null entries on
// either side are skipped, and a null list changes nothing.
ShapeTransform* ShapeTransform::SetChildPos(const std::vector<Transform*>* transforms) {
    if (!transforms) return this;
    for (int i = 0; i < totalPos(); ++i)
        if (i < (int)transforms->size() && (*transforms)[i] && posList[i])
            (*transforms)[i]->SetLocalPosition(posList[i]->localPosition());
    return this;
}

Color ColorGradient::Evaluate(float t) const {
    if (keys.empty()) return Color::white();
    if (t <= keys.front().first) return keys.front().second;
    // Keys must be in ascending order, since the first key at or past t ends the search. With keys
    // at 0 and 0.5, t = 0.25 blends the two halfway.
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].first) {
            float span = keys[i].first - keys[i - 1].first;
            return Color::Lerp(keys[i - 1].second, keys[i].second, span > 0 ? (t - keys[i - 1].first) / span : 1);
        }
    return keys.back().second;
}

Color ColorExtend::SetColor(MeshRenderer* r, Color c) {
    if (r->sharedMaterial)
        r->sharedMaterial->color = c;
    else
        r->material()->color = c;
    return c;
}

Color ColorExtend::SetAlpha(SpriteRenderer* r, float alpha) {
    r->color.a = alpha;
    return r->color;
}
Color ColorExtend::SetAlpha(Material* m, float alpha) {
    m->color.a = alpha;
    return m->color;
}
Color ColorExtend::SetAlpha(MeshRenderer* r, float alpha) { return SetAlpha(r->material(), alpha); }

Color ColorExtend::DOColor(MeshRenderer* r, const ColorGradient& gradient, float duration, float from, float to) {
    Material* m = r->material();
    Color start = gradient.Evaluate(from);
    m->color = start;
    Ref<MeshRenderer> rr(r);
    // The tween outlives this call, so it holds its own copy of the gradient and a Ref that is
    // tested before each write, in case the renderer is gone by then.
    Tweens::Number(from, to, duration, [rr, gradient](float v) {
        if (rr) rr->material()->color = gradient.Evaluate(v);
    }).SetTarget(r);
    return start;
}

void SpriteRendererExtend::SetSize(SpriteRenderer* r, Vector2 size) {
    if (r->drawMode != SpriteDrawMode::Sliced) r->drawMode = SpriteDrawMode::Sliced;
    r->size = size;
}
void SpriteRendererExtend::SetSizeX(SpriteRenderer* r, float x) {
    if (r->drawMode == SpriteDrawMode::Simple) r->drawMode = SpriteDrawMode::Tiled;
    r->size.x = x;
}
void SpriteRendererExtend::SetSizeY(SpriteRenderer* r, float y) {
    if (r->drawMode == SpriteDrawMode::Simple) r->drawMode = SpriteDrawMode::Tiled;
    r->size.y = y;
}

void TextMeshExtend::DoMoveY(TextMesh* textMesh, const std::string& text, float yOffset, float timeAnimation,
                             std::function<void()> actionOnDone) {
    // Without a text mesh nothing starts and actionOnDone does not run.
    if (!textMesh) return;
    textMesh->text = text;
    Tween t = DOMoveY(textMesh->transform, yOffset, timeAnimation);
    if (actionOnDone) t.OnComplete(std::move(actionOnDone));
}

Transform* TransformExtend::FindDeep(Transform* root, const std::string& name) {
    // The null test also covers a null child passed in by the recursion. A parent is compared
    // before its children, and an earlier child's whole branch before the next child.
    if (!root) return nullptr;
    if (root->gameObject->name == name) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (Transform* f = FindDeep(root->GetChild(i), name)) return f;
    return nullptr;
}
