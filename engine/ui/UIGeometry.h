#pragma once
// What the UI hands to a drawing backend: textures as CPU pixels, sprites with nine-slice borders, and one
// frame's draw list (screen-pixel vertices, indices, commands with a texture and a clip rectangle).
// This is the UI's GL-free seam: the renderer's UI pass uploads textures and draws the list; tests read it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Texture;

// RGBA8 pixels, rows bottom to top. `version` bumps on every change so a backend re-uploads.
struct UITexture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // four bytes a texel; a coverage texture: one (alpha, over white)
    uint32_t version = 1;
    bool linear = true;     // bilinear filtering
    bool coverage = false;  // white with `rgba` holding only alpha (glyph atlases: a quarter of the memory)
    // When set, the renderer draws this texture (a camera's render target) in place of `rgba`.
    std::shared_ptr<const Texture> external;
    void Resize(int w, int h) {
        width = w;
        height = h;
        rgba.assign((size_t)w * h * (coverage ? 1 : 4), 0);
        ++version;
    }
};

// A region of a texture with nine-slice borders (texture pixels: left, bottom, right, top).
struct Sprite {
    std::string name;
    std::shared_ptr<UITexture> texture;  // null: plain white
    Rect region;                         // pixels in the texture
    Vector4 border;                      // x left, y bottom, z right, w top
    float pixelsPerUnit = 1.0f;          // texture pixels per canvas unit (2 draws a 64-px corner 32 units wide)
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    Vector2 size() const { return {region.width, region.height}; }
};

struct UIVertex {
    Vector2 position;  // local units while a graphic builds it; screen pixels in the draw list
    Vector2 uv;
    Color color = Color::white();
};

// A mesh under construction (Graphic::OnPopulateMesh fills it; mesh modifiers may rewrite it).
struct VertexHelper {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int currentVertCount() const { return (int)vertices.size(); }
    void AddVert(Vector2 p, Color c, Vector2 uv) { vertices.push_back({p, uv, c}); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Two triangles over the quad (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color c) {
        uint32_t i = (uint32_t)vertices.size();
        AddVert({min.x, min.y}, c, {uvMin.x, uvMin.y});
        AddVert({min.x, max.y}, c, {uvMin.x, uvMax.y});
        AddVert({max.x, max.y}, c, {uvMax.x, uvMax.y});
        AddVert({max.x, min.y}, c, {uvMax.x, uvMin.y});
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i + 2, i + 3, i);
    }
};

struct UIDrawCommand {
    const UITexture* texture = nullptr;  // null: white
    Rect clip;                           // screen pixels; width < 0: no clipping
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// One frame of UI, every canvas in sorting order. Positions in screen pixels, origin bottom-left, y up.
struct UIDrawList {
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UIDrawCommand> commands;
    int screenWidth = 0, screenHeight = 0;
    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const {
        float det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        float id = 1.0f / det;
        Affine2 r{d * id, -b * id, -c * id, a * id, 0, 0};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    static Affine2 TRS(Vector2 t, float degrees, Vector2 s) {
        float rad = degrees * 0.017453292519943295f;
        float cs = std::cos(rad), sn = std::sin(rad);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

}  // namespace engine
