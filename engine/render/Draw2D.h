#pragma once
// Immediate 2D drawing for overlay passes (the UI toolkit draws with it). Call these only inside a function given
// to RenderPipeline::AddOverlayPass; each pass is drawn over the 3D scene in order.
//
// Coordinates are screen pixels from the bottom-left corner. Colours are sRGB with straight alpha; draws are
// alpha blended in call order. Draws with the same texture and clip rect are batched together.
//
//   Clip      PushClip(rect) intersects with the current clip; PopClip restores it.
//   Quad      a rectangle (or any four corners, for rotated elements) with a texture region and a tint.
//   NineSlice a stretched rectangle whose borders keep their size (border: texels of the texture; scale: pixels
//             per texel of the border on screen).
//   Filled    part of a rectangle: horizontal / vertical bars from an edge, or a radial wedge from 90, 180 or
//             360 degrees of sweep, for progress bars and cool-down rings.
//   Text      one line of text from a font's glyph atlas: starts at `origin` on the baseline; `MeasureText` gives
//             its width. Line breaking, alignment and rich text are the caller's (use FontAtlas's metrics).
#include <string>

#include "engine/math/Math.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/Texture.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
// Radial90: the corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right. Radial180: 0 bottom, 1 left, 2 top, 3
// right.
using FillOrigin = int;

struct Draw2D {
    static void PushClip(Rect r);
    static void PopClip();
    static Rect currentClip();  // the whole screen when nothing is pushed

    static void Quad(Rect r, Color c, const Texture* tex = nullptr, Rect uv = Rect(0, 0, 1, 1));
    // Corners in order bottom-left, top-left, top-right, bottom-right (uv corners the same order as the region).
    static void Quad(const Vector2 corners[4], Color c, const Texture* tex = nullptr, Rect uv = Rect(0, 0, 1, 1));
    // border: left, bottom, right, top in texels; the centre stretches (or, with tiled, repeats).
    static void NineSlice(Rect r, const Texture* tex, Vector4 border, Color c, float scale = 1.0f,
                          bool fillCenter = true);
    // Repeats the texture region across the rectangle at `tileSize` pixels per repetition.
    static void Tiled(Rect r, const Texture* tex, Vector2 tileSize, Color c, Rect uv = Rect(0, 0, 1, 1));
    static void Filled(Rect r, Color c, const Texture* tex, Rect uv, FillMethod method, FillOrigin origin, float amount,
                       bool clockwise = true);

    // One line of text; answers the pen's x after the last glyph.
    static float Text(const std::string& utf8, Vector2 origin, float pixelSize, Color c, FontAtlas* font = nullptr);
    static float MeasureText(const std::string& utf8, float pixelSize, FontAtlas* font = nullptr);

    // Vertices and draws queued in the current pass (for tests and statistics).
    static int queuedVertices();
    static int queuedBatches();
};

}  // namespace engine
