#pragma once
// SpriteRenderer: a textured rectangle on the object's XY plane (facing -Z), tinted by `color` (alpha blended).
// Draw modes: Simple (the sprite at its own size), Sliced (nine-slice to `size`, borders keep their size) and
// Tiled (the sprite repeated to fill `size`). The tint is per renderer: renderers share their material.
#include <memory>

#include "engine/render/Renderer.h"

namespace engine {

struct WorldSprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;                  // texels of the texture (empty: the whole texture)
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of the rect
    float pixelsPerUnit = 100;
    Vector4 border;  // left, bottom, right, top in texels (for Sliced)
    static std::shared_ptr<WorldSprite> Create(std::shared_ptr<Texture2D> tex, Rect rect = {},
                                               Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
                                               Vector4 border = {});
    Rect textureRect() const;   // rect, or the whole texture
    Vector2 worldSize() const;  // rect size / pixelsPerUnit
};

enum class SpriteDrawMode { Simple, Sliced, Tiled };

class SpriteRenderer final : public Renderer {
public:
    SpriteRenderer();
    SpriteRenderer(const SpriteRenderer& o);

    std::shared_ptr<WorldSprite> sprite;  // null: a white unit square
    Color color = Color::white();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vector2 size{1, 1};  // world units, for Sliced and Tiled
    bool flipX = false, flipY = false;

    Component* EngineClone() const override { return new SpriteRenderer(*this); }

    // ---- engine internals ----
public:
    const Mesh* DrawMesh() const override;
    void PrepareDraw(const Camera&) override { Rebuild(); }
    void Rebuild() const;
    // The default material takes the sprite's texture (one material per texture, shared).
    const Material& effectiveMaterial() const override;

private:
    MeshPtr mesh_;
};

}  // namespace engine
