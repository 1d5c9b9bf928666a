#pragma once
// Small stateless helpers the whole game uses: one coordinate of a transform, colours and their hex text,
// component-wise vector products, and ShapeTransform (copies child positions from a list of anchors).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class TransformExtend {
public:
    using T = engine::Transform;
    using V3 = engine::Vector3;
    static float GetPosX(T* t) { return t->position().x; }
    static float GetPosY(T* t) { return t->position().y; }
    static float GetPosZ(T* t) { return t->position().z; }
    static float GetLocalPosX(T* t) { return t->localPosition().x; }
    static float GetLocalPosY(T* t) { return t->localPosition().y; }
    static float GetLocalPosZ(T* t) { return t->localPosition().z; }
    static void SetPosition(T* t, V3 pos) { t->SetPosition(pos); }
    static void SetPosition(T* t, float x, float y, float z) { t->SetPosition({x, y, z}); }
    static void SetX(T* t, float x);
    static void SetY(T* t, float y);
    static void SetZ(T* t, float z);
    static void SetLocalPosition(T* t, V3 pos) { t->SetLocalPosition(pos); }
    static void SetLocalPosition(T* t, float x, float y, float z) { t->SetLocalPosition({x, y, z}); }
    static void SetLocalX(T* t, float x);
    static void SetLocalY(T* t, float y);
    static void SetLocalZ(T* t, float z);
    static void AddLocalX(T* t, float x) { SetLocalX(t, t->localPosition().x + x); }
    static void AddLocalY(T* t, float y) { SetLocalY(t, t->localPosition().y + y); }
    static void AddLocalZ(T* t, float z) { SetLocalZ(t, t->localPosition().z + z); }
    static float GetScaleX(T* t) { return t->localScale().x; }
    static float GetScaleY(T* t) { return t->localScale().y; }
    static float GetScaleZ(T* t) { return t->localScale().z; }
    static void SetScale(T* t, float scale) { t->SetLocalScale({scale, scale, scale}); }
    static void SetScale(T* t, V3 scale) { t->SetLocalScale(scale); }
    static void SetScale(T* t, float x, float y, float z) { t->SetLocalScale({x, y, z}); }
    static void SetScaleX(T* t, float x);
    static void SetScaleY(T* t, float y);
    static void SetScaleZ(T* t, float z);
    static V3 GetRotation(T* t) { return t->eulerAngles(); }
    // Local Euler angles with z above 180 given as z - 360 (x and y as stored).
    static V3 GetLocalRotation(T* t);
    static float GetRotation2D(T* t) { return t->eulerAngles().z; }
    static float GetLocalRotation2D(T* t) { return t->localEulerAngles().z; }
    static void SetRotation(T* t, V3 rot) { t->SetEulerAngles(rot); }
    static void SetLocalRotation(T* t, V3 rot) { t->SetLocalEulerAngles(rot); }
    static void SetRotation2D(T* t, float angle);
    static void SetLocalRotation2D(T* t, float angle);
    static std::vector<T*> GetChilds(T* t) { return t->children(); }
    // Every direct child back to the object pool, last child first.
    static T* ClearChild(T* t);
    static T* RecycleChild(T* t) { return ClearChild(t); }
    static void SetLayer(T* t, int layer);
};

class ColorExtend {
public:
    // A copy with alpha = alpha / 255 (int) or alpha (float); a negative alpha gives an opaque copy.
    static engine::Color SetAlpha(engine::Color color, int alpha);
    static engine::Color SetAlpha(engine::Color color, float alpha);
    // Eight upper-case hex digits RRGGBBAA with alpha / 255 (the colour's own alpha is not used).
    static std::string ConverterColor(engine::Color color, int alpha);
    // `str` inside a rich-text colour tag of that colour.
    static std::string ConvertStringColor(const std::string& str, engine::Color color);
};

class VectorExtend {
public:
    static engine::Vector3 Multi(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static engine::Vector2 Multi(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static engine::Vector3 Multi(engine::Vector3 a, float x, float y, float z) { return {a.x * x, a.y * y, a.z * z}; }
};

// Copies the local positions of a list of anchors to a list of transforms, index by index.
class ShapeTransform : public engine::Behaviour {
public:
    std::vector<int> steps;                   // the scene's; not read by code
    std::vector<engine::Transform*> posList;  // the anchors
    int totalPos() const { return (int)posList.size(); }
    ShapeTransform* SetChildPos(const std::vector<engine::Transform*>* transforms);
};

// A gradient baked into a texture (an asset the scenes configure; code only keeps its defaults).
struct GradientTexture {
    std::vector<std::pair<float, engine::Color>> gradient;  // colour keys, time 0..1
    int width = 64;
};
