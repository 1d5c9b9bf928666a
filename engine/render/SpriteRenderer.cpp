/*
 * Builds a sprite's quads in object space and picks the material they are drawn with. PrepareDraw
 * runs Rebuild on every call, while DrawMesh does so only when the mesh is empty, so an edit to a
 * public field shows after the next Rebuild. The tint travels in the vertex colours, which lets
 * renderers with the same texture share one material.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>
#include <unordered_map>

namespace engine {

std::shared_ptr<WorldSprite> WorldSprite::Create(std::shared_ptr<Texture2D> tex, Rect rect, Vector2 pivot, float ppu,
                                                 Vector4 border) {
    auto s = std::make_shared<WorldSprite>();
    s->texture = std::move(tex);
    s->rect = rect;
    s->pivot = pivot;
    // worldSize divides by this value, so zero and negative input fall back to 100.
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    s->border = border;
    return s;
}

// A rect without a positive width and height counts as unset. With no texture either, the size is
// 100 x 100, which at 100 pixels per unit makes one world unit.
Rect WorldSprite::textureRect() const {
    if (rect.width > 0 && rect.height > 0) return rect;
    return texture ? Rect(0, 0, (float)texture->width(), (float)texture->height()) : Rect(0, 0, 100, 100);
}
Vector2 WorldSprite::worldSize() const {
    Rect r = textureRect();
    return {r.width / pixelsPerUnit, r.height / pixelsPerUnit};
}

// One instance serves all sprite renderers, and effectiveMaterial compares against this very
// pointer to tell whether a renderer was given a material of its own.
static const MaterialPtr& DefaultSpriteMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(ShadingModel::Unlit);
        mat->name = "Sprites-Default";
        mat->blendMode = BlendMode::Transparent;
        mat->cull = CullMode::Off;
        mat->castShadows = false;
        return mat;
    }();
    return m;
}

const Material& SpriteRenderer::effectiveMaterial() const {
    if (sharedMaterial != DefaultSpriteMaterial() || !sprite || !sprite->texture) return Renderer::effectiveMaterial();
    static std::unordered_map<const Texture2D*, std::pair<std::weak_ptr<Texture2D>, MaterialPtr>> perTexture;
    auto& slot = perTexture[sprite->texture.get()];
    // The map key is a bare address, so the slot also has to prove through its weak pointer that
    // it belongs to this texture before its material is reused.
    if (!slot.second || slot.first.lock() != sprite->texture) {
        slot.first = sprite->texture;
        // This is a copy, so later edits to the default material don't reach textures that already
        // have a slot.
        slot.second = std::make_shared<Material>(*DefaultSpriteMaterial());
        slot.second->mainTexture = sprite->texture;
    }
    return *slot.second;
}

SpriteRenderer::SpriteRenderer() : mesh_(std::make_shared<Mesh>("WorldSprite")) {
    sharedMaterial = DefaultSpriteMaterial();
    shadowCastingMode = ShadowCastingMode::Off;
}
// The copy gets its own mesh: Rebuild writes into mesh_, and a shared one would show whichever
// renderer was built last.
SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Renderer(o),
      sprite(o.sprite),
      color(o.color),
      drawMode(o.drawMode),
      size(o.size),
      flipX(o.flipX),
      flipY(o.flipY),
      mesh_(std::make_shared<Mesh>("WorldSprite")) {
    registry_ = -1;
}

const Mesh* SpriteRenderer::DrawMesh() const {
    if (mesh_->vertexCount() == 0) Rebuild();
    return mesh_.get();
}

void SpriteRenderer::Rebuild() const {
    Mesh& m = *mesh_;
    auto& v = m.EditVertices();
    auto& uv = m.EditUVs();
    auto& col = m.EditColors();
    auto& n = m.EditNormals();
    auto& tri = m.EditTriangles();
    v.clear(), uv.clear(), col.clear(), n.clear(), tri.clear();
    // Without a sprite the defaults apply, giving a 1 x 1 unit square centred on the origin.
    WorldSprite fallback;
    const WorldSprite& s = sprite ? *sprite : fallback;
    Rect tr = s.textureRect();
    float tw = s.texture ? (float)s.texture->width() : tr.width,
          th = s.texture ? (float)s.texture->height() : tr.height;
    Vector2 full = drawMode == SpriteDrawMode::Simple ? s.worldSize() : size;
    // Puts the pivot on the object's origin: a 2 x 1 sprite with pivot (0.5, 0) starts at (-1, 0).
    Vector2 origin(-full.x * s.pivot.x, -full.y * s.pivot.y);
    auto quad = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        // Drops empty cells, such as the edge cells of a sliced sprite with a zero border.
        if (x1 <= x0 || y1 <= y0) return;
        int b = (int)v.size();
        // Flipping mirrors about the pivot, not the sprite's centre: a span of -0.5 to 1.5 becomes
        // 0.5 to -1.5. A single flip also reverses the winding, which the default material
        // tolerates because it culls nothing.
        auto fx = [&](float x) { return flipX ? -x : x; };
        auto fy = [&](float y) { return flipY ? -y : y; };
        v.push_back({fx(origin.x + x0), fy(origin.y + y0), 0});
        v.push_back({fx(origin.x + x0), fy(origin.y + y1), 0});
        v.push_back({fx(origin.x + x1), fy(origin.y + y1), 0});
        v.push_back({fx(origin.x + x1), fy(origin.y + y0), 0});
        uv.insert(uv.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
        for (int k = 0; k < 4; ++k) col.push_back(color), n.push_back({0, 0, -1});
        tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    float U0 = tr.x / tw, V0 = tr.y / th, U1 = tr.xMax() / tw, V1 = tr.yMax() / th;
    if (drawMode == SpriteDrawMode::Simple) {
        quad(0, 0, full.x, full.y, U0, V0, U1, V1);
    } else if (drawMode == SpriteDrawMode::Sliced) {
        Vector4 b = s.border;
        float ppu = s.pixelsPerUnit;
        float l = b.x / ppu, bo = b.y / ppu, r = b.z / ppu, t = b.w / ppu;
        // Borders too wide for the size shrink in proportion. With l = 0.3, r = 0.1 and a width of
        // 0.2, k is 0.5, leaving 0.15 and 0.05 and no middle column.
        if (l + r > full.x && l + r > 0) {
            float k = full.x / (l + r);
            l *= k, r *= k;
        }
        if (bo + t > full.y && bo + t > 0) {
            float k = full.y / (bo + t);
            bo *= k, t *= k;
        }
        float xs[4] = {0, l, full.x - r, full.x}, ys[4] = {0, bo, full.y - t, full.y};
        // Texture cuts use the unshrunk borders, so a shrunken corner still shows its whole image,
        // squeezed.
        float us[4] = {U0, (tr.x + b.x) / tw, (tr.xMax() - b.z) / tw, U1};
        float vs[4] = {V0, (tr.y + b.y) / th, (tr.yMax() - b.w) / th, V1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) quad(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
    } else {
        Vector2 tile = s.worldSize();
        // Bounds the loops below: a tiny tile or more than 10000 tiles by area leaves the mesh
        // empty.
        if (tile.x > 1e-4f && tile.y > 1e-4f && (full.x / tile.x) * (full.y / tile.y) <= 10000) {
            for (float y = 0; y < full.y - 1e-5f; y += tile.y)
                for (float x = 0; x < full.x - 1e-5f; x += tile.x) {
                    float x1 = std::fmin(x + tile.x, full.x), y1 = std::fmin(y + tile.y, full.y);
                    // The last tile is cut, not squeezed: at width 2.5 with tiles of 1, the third
                    // spans 2 to 2.5 and takes half of the u range.
                    quad(x, y, x1, y1, U0, V0, U0 + (U1 - U0) * (x1 - x) / tile.x, V0 + (V1 - V0) * (y1 - y) / tile.y);
                }
        }
    }
    m.RecalculateBounds();
    m.MarkModified();
}

}  // namespace engine
