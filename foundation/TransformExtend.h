#pragma once
// Small stateless helpers the whole game uses: one coordinate of a transform, colours and their hex text,
// component-wise vector products, and ShapeTransform (copies child positions from a list of anchors).
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tween.h"

// Colour keys over 0..1, evaluated by linear blending (clamped at the ends; white when empty).
struct ColorGradient {
    std::vector<std::pair<float, engine::Color>> keys;
    engine::Color Evaluate(float t) const;
};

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
    // The first object named `name` at or below `root`, depth first (inactive ones too); none without one.
    static T* FindDeep(T* root, const std::string& name);
    static float GetRotation2D(T* t) { return t->eulerAngles().z; }
    static float GetLocalRotation2D(T* t) { return t->localEulerAngles().z; }
    static void SetRotation(T* t, V3 rot) { t->SetEulerAngles(rot); }
    static void SetRotation(T* t, float x, float y, float z) { t->SetEulerAngles({x, y, z}); }
    static void SetLocalRotation(T* t, V3 rot) { t->SetLocalEulerAngles(rot); }
    static void SetLocalRotation(T* t, float x, float y, float z) { t->SetLocalEulerAngles({x, y, z}); }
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
    static engine::Color GetColor(engine::SpriteRenderer* r) { return r->color; }
    static engine::Color GetColor(engine::Material* m) { return m->color; }
    static engine::Color SetColor(engine::SpriteRenderer* r, engine::Color c) { return r->color = c; }
    static engine::Color SetColor(engine::Material* m, engine::Color c) { return m->color = c; }
    // The renderer's shared material: every renderer sharing it changes.
    static engine::Color SetColor(engine::MeshRenderer* r, engine::Color c);
    static engine::Color SetAlpha(engine::SpriteRenderer* r, float alpha);
    static engine::Color SetAlpha(engine::Material* m, float alpha);
    // Gives the renderer its own material first.
    static engine::Color SetAlpha(engine::MeshRenderer* r, float alpha);
    // The renderer's own material follows the gradient from `from` to `to` over `duration`; answers the colour at
    // `from`, set at once.
    static engine::Color DOColor(engine::MeshRenderer* r, const ColorGradient& gradient, float duration, float from,
                                 float to);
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

class SpriteRendererExtend {
public:
    // Sliced unless it is sliced already, then that size.
    static void SetSize(engine::SpriteRenderer* r, engine::Vector2 size);
    static void SetSize(engine::SpriteRenderer* r, float x, float y) { SetSize(r, {x, y}); }
    // Tiled when it was simple, then that width (height).
    static void SetSizeX(engine::SpriteRenderer* r, float x);
    static void SetSizeY(engine::SpriteRenderer* r, float y);
};

class TextMeshExtend {
public:
    // Sets the 3D text and moves its object's world y to `yOffset` (the height itself) over timeAnimation.
    static void DoMoveY(engine::TextMesh* textMesh, const std::string& text, float yOffset, float timeAnimation,
                        std::function<void()> actionOnDone = nullptr);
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
    ColorGradient gradient;
    int width = 64;
};
