/*
 * Turns 2D draw calls into one shared list of vertices, indices and batches, which Flush hands to
 * the render device in one call and then empties. Shapes end in Push4 or PushTri, which first let
 * Use pick or open a batch, then append geometry and grow that batch's index count. The clip stack
 * drops rectangles that lie wholly outside it; for the rest the clip travels with the batch. This
 * state is one object without a lock, so draws belong on one thread, after Begin and before Flush.
 */
#include "engine/render/Draw2D.h"

#include <cmath>

#include "engine/render/internal/Draw2DBatch.h"

namespace engine {
namespace {

using render_internal::Batch2D;
using render_internal::Vertex2D;

struct State {
    std::vector<Vertex2D> verts;
    std::vector<uint32_t> idx;
    std::vector<Batch2D> batches;
    std::vector<Rect> clips;
    int w = 540, h = 960;
};
State g;

// Rectangles that do not meet give zero size, not a negative one: x 0..10 against 20..30 gives x
// 20, width 0, which ClippedOut then rejects for everything.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The batch for the next geometry: continues the last one when texture and clip match.
void Use(const Texture* tex) {
    // Width and height of -1 mark "no clip", which keeps it distinct from an empty clip of size 0.
    Rect clip = g.clips.empty() ? Rect(0, 0, -1, -1) : g.clips.back();
    if (!g.batches.empty()) {
        Batch2D& b = g.batches.back();
        // Only the last batch may be continued: joining an earlier one would change the blending
        // order. Textures A, B, A therefore make three batches.
        if (b.texture == tex && b.clip == clip) return;
    }
    g.batches.push_back({tex, (uint32_t)g.idx.size(), 0, clip, false});
}

bool ClippedOut(float x0, float y0, float x1, float y1) {
    if (g.clips.empty()) return false;
    const Rect& c = g.clips.back();
    // Shapes that merely touch the clip's edge count as outside, since they cover no pixels in it.
    return x1 <= c.x || x0 >= c.xMax() || y1 <= c.y || y0 >= c.yMax() || c.width <= 0 || c.height <= 0;
}

void Vert(Vector2 p, Vector2 uv, Color c) { g.verts.push_back({p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a}); }

// Four corners bl, tl, tr, br and their uvs.
void Push4(const Vector2 p[4], const Vector2 uv[4], Color c, const Texture* tex) {
    // Use must run before any index is appended, because a new batch records the current end of
    // the index list as its start.
    Use(tex);
    uint32_t base = (uint32_t)g.verts.size();
    for (int i = 0; i < 4; ++i) Vert(p[i], uv[i], c);
    // Indices count from the start of the whole vertex list, not of the batch: a second quad has
    // base 4 and adds 4, 5, 6, 4, 6, 7.
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) g.idx.push_back(base + k);
    g.batches.back().indexCount += 6;
}

void PushRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Color c,
              const Texture* tex) {
    // Empty and inverted rectangles stop here, so callers such as NineSlice can pass cells of zero
    // width.
    if (x1 <= x0 || y1 <= y0 || ClippedOut(x0, y0, x1, y1)) return;
    Vector2 p[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    Vector2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    Push4(p, uv, c, tex);
}

// Makes no clip test of its own; the triangle is queued even when outside, with the clip recorded
// in its batch.
void PushTri(Vector2 a, Vector2 b, Vector2 c, Vector2 ua, Vector2 ub, Vector2 uc, Color col, const Texture* tex) {
    Use(tex);
    uint32_t base = (uint32_t)g.verts.size();
    Vert(a, ua, col);
    Vert(b, ub, col);
    Vert(c, uc, col);
    for (uint32_t k : {0u, 1u, 2u}) g.idx.push_back(base + k);
    g.batches.back().indexCount += 3;
}

}  // namespace

namespace draw2d_internal {
void Begin(int w, int h) {
    g.w = w;
    g.h = h;
    g.clips.clear();
}
// Clips are dropped along with the geometry, so a PushClip left without its PopClip does not reach
// the next pass.
void Flush() {
    if (!g.batches.empty()) render_internal::device().Draw2D(g.verts, g.idx, g.batches);
    g.verts.clear();
    g.idx.clear();
    g.batches.clear();
    g.clips.clear();
}
const std::vector<Vertex2D>& Vertices() { return g.verts; }
}  // namespace draw2d_internal

// Each entry is already intersected with those below it, so the top alone is the effective clip
// and popping restores the outer one.
void Draw2D::PushClip(Rect r) { g.clips.push_back(g.clips.empty() ? r : Intersect(g.clips.back(), r)); }
void Draw2D::PopClip() {
    if (!g.clips.empty()) g.clips.pop_back();
}
Rect Draw2D::currentClip() { return g.clips.empty() ? Rect(0, 0, (float)g.w, (float)g.h) : g.clips.back(); }
int Draw2D::queuedVertices() { return (int)g.verts.size(); }
int Draw2D::queuedBatches() { return (int)g.batches.size(); }

void Draw2D::Quad(Rect r, Color c, const Texture* tex, Rect uv) {
    PushRect(r.x, r.y, r.xMax(), r.yMax(), uv.x, uv.y, uv.xMax(), uv.yMax(), c, tex);
}

void Draw2D::Quad(const Vector2 corners[4], Color c, const Texture* tex, Rect uv) {
    Vector2 u[4] = {{uv.x, uv.y}, {uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}};
    // The test uses the bounding box of the corners, so a rotated quad whose box overlaps the clip
    // is kept even if the quad itself misses it.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x), x1 = std::max(x1, corners[i].x);
        y0 = std::min(y0, corners[i].y), y1 = std::max(y1, corners[i].y);
    }
    if (ClippedOut(x0, y0, x1, y1)) return;
    Push4(corners, u, c, tex);
}

void Draw2D::NineSlice(Rect r, const Texture* tex, Vector4 b, Color c, float scale, bool fillCenter) {
    float tw = tex && tex->width() ? (float)tex->width() : 1, th = tex && tex->height() ? (float)tex->height() : 1;
    float l = b.x * scale, bo = b.y * scale, rt = b.z * scale, tp = b.w * scale;
    // Borders larger than the rectangle shrink in proportion, like the original's sliced images.
    if (l + rt > r.width && l + rt > 0) {
        // With width 30 and borders 20 and 40, k is 0.5: the borders become 10 and 20 and the
        // middle column has no width left.
        float k = r.width / (l + rt);
        l *= k, rt *= k;
    }
    if (bo + tp > r.height && bo + tp > 0) {
        float k = r.height / (bo + tp);
        bo *= k, tp *= k;
    }
    float xs[4] = {r.x, r.x + l, r.xMax() - rt, r.xMax()};
    float ys[4] = {r.y, r.y + bo, r.yMax() - tp, r.yMax()};
    // Texture coordinates come from the unscaled border: 8 texels of 64 give 0.125 whatever the
    // scale or shrinking, so borders are resized, not cropped.
    float us[4] = {0, b.x / tw, 1 - b.z / tw, 1};
    float vs[4] = {0, b.y / th, 1 - b.w / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            PushRect(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1], c, tex);
        }
}

void Draw2D::Tiled(Rect r, const Texture* tex, Vector2 tile, Color c, Rect uv) {
    // A step of zero or less would keep the loops below from ever reaching the far edge.
    if (tile.x <= 0 || tile.y <= 0) return;
    // Cap the number of tiles so a tiny tile size cannot flood the batch.
    if ((r.width / tile.x) * (r.height / tile.y) > 4096) return Quad(r, c, tex, uv);
    for (float y = r.y; y < r.yMax(); y += tile.y)
        for (float x = r.x; x < r.xMax(); x += tile.x) {
            float x1 = std::min(x + tile.x, r.xMax()), y1 = std::min(y + tile.y, r.yMax());
            // The last tile is cropped, not squeezed: width 100 with 40-pixel tiles leaves 20
            // pixels, so fu is 0.5 and half the region shows.
            float fu = (x1 - x) / tile.x, fv = (y1 - y) / tile.y;
            PushRect(x, y, x1, y1, uv.x, uv.y, uv.x + uv.width * fu, uv.y + uv.height * fv, c, tex);
        }
}

void Draw2D::Filled(Rect r, Color c, const Texture* tex, Rect uv, FillMethod m, FillOrigin origin, float amount,
                    bool clockwise) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0) return;
    // Maps a point of the full rectangle to its texture position, so a partial fill reveals part
    // of the image instead of squeezing it.
    auto lerpUV = [&](Vector2 p) {
        return Vector2(uv.x + uv.width * (r.width > 0 ? (p.x - r.x) / r.width : 0),
                       uv.y + uv.height * (r.height > 0 ? (p.y - r.y) / r.height : 0));
    };
    if (m == FillMethod::Horizontal || m == FillMethod::Vertical) {
        Rect f = r;
        if (m == FillMethod::Horizontal) {
            f.width = r.width * amount;
            // Anchors the bar to the far edge: width 200 at amount 0.25 covers the last 50 pixels.
            if (origin == 1) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * amount;
            if (origin == 1) f.y = r.yMax() - f.height;
        }
        Vector2 a = lerpUV(f.min()), b = lerpUV(f.max());
        PushRect(f.x, f.y, f.xMax(), f.yMax(), a.x, a.y, b.x, b.y, c, tex);
        return;
    }
    // Radial fills: a fan around the pivot, clipped to the rectangle.
    Vector2 centre = r.center();
    float sweep = m == FillMethod::Radial360 ? 360 : m == FillMethod::Radial180 ? 180 : 90;
    float start = 0;  // degrees, 0 = +x, counter-clockwise
    if (m == FillMethod::Radial360) {
        static const float starts[] = {270, 0, 90, 180};
        // The mask wraps any origin into 0..3, keeping the table lookup in bounds.
        start = starts[origin & 3];
    } else if (m == FillMethod::Radial180) {
        static const Vector2 pivots[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float starts[] = {0, 270, 180, 90};
        centre = Vector2(r.x + r.width * pivots[origin & 3].x, r.y + r.height * pivots[origin & 3].y);
        start = starts[origin & 3];
        // The table holds the counter-clockwise start; a clockwise fill begins at the opposite end
        // of the same half. For the bottom pivot it runs from 180 down to 0.
        if (clockwise) start += 180;
    } else {
        static const Vector2 pivots[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float starts[] = {0, 270, 180, 90};
        centre = Vector2(r.x + r.width * pivots[origin & 3].x, r.y + r.height * pivots[origin & 3].y);
        start = starts[origin & 3];
        if (clockwise) start += 90;
    }
    float dir = clockwise ? -1.0f : 1.0f;
    float total = sweep * amount;
    // Each triangle spans at most 6 degrees: half of a Radial360 is 180 degrees, so 30 triangles.
    int steps = std::max(2, (int)std::ceil(total / 6));
    float reach = (r.width + r.height) * 2;
    auto edge = [&](float deg) {
        // The point where the ray from the centre leaves the rectangle.
        float a = deg * Mathf::Deg2Rad;
        Vector2 d(std::cos(a), std::sin(a));
        // Takes the nearest side along the ray. The 1e-6 limits skip sides the ray runs parallel
        // to, where the division would blow up.
        float t = reach;
        if (d.x > 1e-6f) t = std::min(t, (r.xMax() - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - centre.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.yMax() - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - centre.y) / d.y);
        return centre + d * std::max(0.0f, t);
    };
    Vector2 prev = edge(start);
    for (int i = 1; i <= steps; ++i) {
        // Angles are computed from the start, not accumulated, so rounding does not build up along
        // the fan.
        Vector2 next = edge(start + dir * total * i / steps);
        PushTri(centre, prev, next, lerpUV(centre), lerpUV(prev), lerpUV(next), c, tex);
        prev = next;
    }
}

float Draw2D::Text(const std::string& text, Vector2 origin, float px, Color c, FontAtlas* font) {
    if (!font) font = FontAtlas::Default();
    const Texture* atlas = font->atlas().get();
    float x = origin.x;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = FontAtlas::NextCodepoint(text, i);
        if (cp == '\n') break;
        if (prev) x += font->Kerning(prev, cp, px);
        // This refers to a slot that the next Glyph call on this thread overwrites, so it is used
        // up within this iteration.
        const GlyphInfo& gl = font->Glyph(cp, px);
        // Glyphs without a bitmap, such as a space, only move the pen.
        if (gl.size.x > 0) {
            float x0 = x + gl.offset.x, y0 = origin.y + gl.offset.y;
            PushRect(x0, y0, x0 + gl.size.x, y0 + gl.size.y, gl.uv.x, gl.uv.y, gl.uv.xMax(), gl.uv.yMax(), c, atlas);
        }
        x += gl.advance;
        prev = cp;
    }
    return x;
}

float Draw2D::MeasureText(const std::string& text, float px, FontAtlas* font) {
    return (font ? font : FontAtlas::Default())->MeasureWidth(text, px);
}

}  // namespace engine
