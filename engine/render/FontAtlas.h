#pragma once
// FontAtlas: the renderer's fonts for Draw2D text and TextMesh: TrueType faces rasterised on demand into one glyph
// atlas.
//
// The default font is a fallback chain: DejaVu Sans (Latin, Greek, Cyrillic, symbols), then Noto Sans CJK
// (Hangul, kana, CJK ideographs), loaded when a first glyph needs it. Missing glyphs draw as the chain's '?'.
// Sizes are em sizes in pixels (a line is about 1.2 em). Glyphs are rasterised at a few fixed pixel sizes and
// scaled to the size asked, so the atlas stays small.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct GlyphInfo {
    Rect uv;             // in the atlas (0..1)
    Vector2 offset;      // from the pen on the baseline to the bitmap's bottom-left, pixels (y up)
    Vector2 size;        // bitmap size, pixels
    float advance = 0;   // pen advance, pixels
    bool found = false;  // false: the font chain has no glyph for it (a replacement was given)
};

class FontAtlas {
public:
    // The shared default chain (bold: DejaVu Sans Bold first).
    static FontAtlas* Default(bool bold = false);
    // A chain of font files (.ttf, or .ttc for the first face); files that cannot be read are skipped (logged).
    explicit FontAtlas(std::vector<std::string> files);
    ~FontAtlas();

    // Metrics at a pixel size: ascent above the baseline, descent below it (positive), line height.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;
    // A glyph at a pixel size (placed in the atlas on first use; rasterised when a device uploads the atlas).
    const GlyphInfo& Glyph(uint32_t codepoint, float pixelSize);
    float Kerning(uint32_t a, uint32_t b, float pixelSize) const;
    // Width of a single line (no wrapping; a '\n' ends the measure).
    float MeasureWidth(const std::string& utf8, float pixelSize);
    // The atlas: white with coverage in alpha (one byte per texel), shared by every size and face of this font;
    // 0 x 0 until a glyph is first uploaded.
    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    bool valid() const;

    // Decodes one UTF-8 code point at text[i] and advances i (invalid bytes give U+FFFD).
    static uint32_t NextCodepoint(const std::string& text, size_t& i);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture2D> atlas_;
};

}  // namespace engine
