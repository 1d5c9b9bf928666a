#include "foundation/TransformExtend.h"

#include <cmath>
#include <cstdio>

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
    for (int i = t->childCount() - 1; i >= 0; --i)
        if (Transform* c = t->GetChild(i)) ObjectPool::Recycle(c->gameObject);
    return t;
}

void TransformExtend::SetLayer(Transform* t, int layer) {
    t->gameObject->layer = layer;
    for (Transform* c : std::vector<Transform*>(t->children())) SetLayer(c, layer);
}

Color ColorExtend::SetAlpha(Color color, int alpha) {
    color.a = alpha < 0 ? 1.0f : alpha / 255.0f;
    return color;
}
Color ColorExtend::SetAlpha(Color color, float alpha) {
    color.a = alpha < 0 ? 1.0f : alpha;
    return color;
}

std::string ColorExtend::ConverterColor(Color color, int alpha) {
    auto byte = [](float v) { return (int)std::lround(Mathf::Clamp01(v) * 255.0f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", byte(color.r), byte(color.g), byte(color.b),
                  byte(alpha / 255.0f));
    return buf;
}

std::string ColorExtend::ConvertStringColor(const std::string& str, Color color) {
    return "<color=#" + ConverterColor(color, 255) + ">" + str + "</color>";
}

ShapeTransform* ShapeTransform::SetChildPos(const std::vector<Transform*>* transforms) {
    if (!transforms) return this;
    for (int i = 0; i < totalPos(); ++i)
        if (i < (int)transforms->size() && (*transforms)[i] && posList[i])
            (*transforms)[i]->SetLocalPosition(posList[i]->localPosition());
    return this;
}
