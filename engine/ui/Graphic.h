#pragma once
// Graphics: what a canvas draws and what pointers hit. Image (simple, sliced, filled), the mesh-modifier hook
// (Shadow, Outline, Gradient), Mask clipping, and generated sprites (rounded rectangles, circles).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

// ---- Graphic ----

class Graphic : public Behaviour {
public:
    // Colour, multiplied into every vertex; alpha 0 still hits pointers when raycastTarget is on.
    const Color& color() const { return color_; }
    void SetColor(Color c);
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { SetColor({color_.r, color_.g, color_.b, a}); }
    bool raycastTarget = true;

    // A tint on top of the colour, eased towards `to` over `seconds` of real time (selectable transitions).
    void CrossFadeColor(Color to, float seconds);
    Color tint() const { return tint_; }

    RectTransform* rectTransform();
    // Asks for the mesh to be rebuilt (setters call it).
    void SetVerticesDirty();
    void SetLayoutDirty();
    // The texture the mesh samples (null: white).
    virtual const UITexture* mainTexture() const { return nullptr; }
    // Builds the local mesh into `vh` (local units of the rectangle).
    virtual void OnPopulateMesh(VertexHelper& vh);
    // True when the mesh must be rebuilt for reasons the graphic alone knows (a cleared glyph atlas).
    virtual bool NeedsRebuild() const { return false; }
    // Preferred size for layouts (-1: none).
    virtual float preferredWidth() { return -1; }
    virtual float preferredHeight() { return -1; }
    // The mesh after modifiers, rebuilt when dirty or when the rectangle changed size.
    const VertexHelper& GetMesh(float canvasScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- engine internals ----
public:
    Color color_ = Color::white();
    Color tint_ = Color::white(), tintFrom_ = Color::white(), tintTo_ = Color::white();
    float tintTime_ = 0, tintDuration_ = 0;
    VertexHelper mesh_;
    bool meshDirty_ = true;
    Vector2 meshSize_{-1, -1};
    float meshScale_ = 0;  // canvas scale the mesh was built for (text rasterises at screen size)
    RectTransform* rect_ = nullptr;
};

// ---- mesh modifiers ----

// Components on the same object as a graphic that rewrite its mesh after it is built (in component order).
class BaseMeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;
    void OnEnable() override;
    void OnDisable() override;
    // Call after changing a setting.
    void SetDirty();
};

// A copy of the mesh under it, offset and recoloured.
class Shadow : public BaseMeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{4, -4};
    bool useGraphicAlpha = true;
    void ModifyMesh(VertexHelper& vh) override;

protected:
    void AddCopy(VertexHelper& vh, size_t vertCount, size_t indexCount, Vector2 offset);
};

// Four shadows around the mesh.
class Outline : public Shadow {
public:
    Outline() { effectDistance = {3, 3}; }
    void ModifyMesh(VertexHelper& vh) override;
};

// Vertex colours from a two-colour gradient across the rectangle (multiplied into the graphic's colours).
class Gradient : public BaseMeshEffect {
public:
    enum class Direction { Vertical, Horizontal };
    Direction direction = Direction::Vertical;
    Color from = Color::white();  // bottom (vertical) or left (horizontal)
    Color to = Color::white();
    void ModifyMesh(VertexHelper& vh) override;
};

// ---- Image ----

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type() const { return type_; }
    void SetType(Type t);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;
    float pixelsPerUnitMultiplier = 1.0f;  // sliced: larger means thinner borders
    // Sets the size to the sprite's.
    void SetNativeSize();

    const UITexture* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    float preferredWidth() override;
    float preferredHeight() override;

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
};

// Clips every graphic below it to its rectangle (axis-aligned, canvas units). Raycasts outside are ignored.
class Mask : public Behaviour {
public:
    bool showMaskGraphic = true;  // false: the graphic on the mask's object is not drawn (still clips)
    void OnEnable() override { UIVersion::Bump(); }
    void OnDisable() override { UIVersion::Bump(); }
};

// ---- generated sprites ----
// Shapes drawn into textures at start-up, so panels and buttons look finished without art.
struct Sprites {
    // A white rounded rectangle for nine-slice use: corners of `radius` texture pixels, anti-aliased.
    // With `outline` > 0 only a ring of that width is filled.
    static std::shared_ptr<Sprite> RoundedRect(int radius, float outline = 0, float pixelsPerUnit = 1.0f);
    // A white disc (or ring) of `diameter` pixels.
    static std::shared_ptr<Sprite> Circle(int diameter, float outline = 0);
    // A vertical white-to-transparent soft shadow blob for drop shadows behind panels.
    static std::shared_ptr<Sprite> SoftShadow(int radius, int blur);
    // A 1x1 white sprite.
    static std::shared_ptr<Sprite> White();
    // A sprite of a whole image (RGBA8, bottom row first, like Texture2D's pixels); null when the size is empty or
    // does not match the pixels.
    static std::shared_ptr<Sprite> FromPixels(const std::string& name, int width, int height,
                                              std::vector<uint8_t> rgba);
};

}  // namespace engine
