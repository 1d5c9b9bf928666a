#pragma once
// Text: UTF-8 labels with alignment, wrapping, overflow, line breaks and rich-text tags, on a font fallback
// chain (Latin, Cyrillic and Vietnamese from DejaVu; Hangul and CJK from Noto CJK).
//
// Rich-text tags (nest freely; an unknown or malformed tag is shown as typed):
//   <b>bold</b>  <i>italic</i>  <size=48>big</size>  <color=#FF0000>red</color>  <color=#FF000080>half</color>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// ---- fonts ----

// One TrueType face and its fallbacks. Metrics are in units of the font size (em).
class Font {
public:
    // A font from a file (a .ttc picks face `index`); null when it cannot be read (logged).
    static std::shared_ptr<Font> Load(const std::string& path, int index = 0);
    // The default chain: DejaVu Sans, then Noto Sans CJK. Bold faces are separate.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> DefaultBold();
    std::string name;
    std::vector<std::shared_ptr<Font>> fallbacks;  // asked in order for characters this face lacks

    // The face that has `codepoint` (this one or a fallback; this one when none has it) and its glyph index.
    const Font* Resolve(uint32_t codepoint, int& glyph) const;
    float Advance(int glyph) const;             // em
    float Kerning(int g1, int g2) const;        // em
    float ascent() const { return ascent_; }    // em above the baseline
    float descent() const { return descent_; }  // em below the baseline (negative)
    float lineGap() const { return lineGap_; }

    // ---- engine internals ----
    struct Data;
    std::shared_ptr<Data> data_;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    float emScale_ = 1;
};

// The glyph atlas every text draws from (one texture).
struct GlyphAtlas {
    struct Entry {
        Rect uv;         // 0..1
        Vector2 size;    // pixels
        Vector2 offset;  // pixels from the pen on the baseline to the bitmap's bottom-left
    };
    // Rasterises (once) a glyph of `font` at `pixelSize` and answers where it is. False for blank glyphs.
    static bool Get(const Font* font, int glyph, int pixelSize, Entry& out);
    static const UITexture* texture();
    static uint32_t generation();  // bumps when the atlas was cleared (meshes must rebuild)
    static void Clear();
};

// ---- rich text ----

struct TextRun {
    std::string text;  // UTF-8, tags removed
    float size = 0;
    Color color;
    bool bold = false, italic = false;
    bool tagged = false;  // the colour comes from a <color> tag
};

struct RichText {
    // Splits `source` into runs of one style. With `rich` false the whole text is one run.
    static void Parse(const std::string& source, bool rich, float baseSize, Color baseColor, bool baseBold,
                      bool baseItalic, std::vector<TextRun>& out);
    // The text without tags.
    static std::string Strip(const std::string& source);
};

// UTF-8 helpers (invalid bytes decode as U+FFFD one byte at a time).
struct Utf8 {
    static uint32_t Next(const std::string& s, size_t& i);
    static void Append(std::string& s, uint32_t cp);
    static int Length(const std::string& s);
    static size_t ByteOffset(const std::string& s, int charIndex);
};

// ---- the Text component ----

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    std::shared_ptr<Font> font;  // null: Font::Default()
    float fontSize() const { return fontSize_; }
    void SetFontSize(float s);
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;  // multiple of the font's line height
    bool supportRichText = true;
    // Shrinks the size (down to resizeTextMinSize) until the text fits the rectangle.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10, resizeTextMaxSize = 40;
    // Call after changing a public field above.
    void SetAllDirty();

    // Raised when something that changes the preferred size changes.
    Event<> onLayoutDirty;

    // Measurements (canvas units) of the current text and settings.
    float preferredWidth() override;   // one line per line break, no wrapping
    float preferredHeight() override;  // wrapped at the current width
    // Layout of the current text: glyph count, line count, the size used by best fit.
    int characterCount();
    int lineCount();
    float bestFitSize();
    // Caret x (local units) before the character `index` (0..count) of the stripped text, and its line's
    // baseline y. For input fields.
    Vector2 CaretPosition(int index);

    const UITexture* mainTexture() const override;
    void OnPopulateMesh(VertexHelper& vh) override;
    bool NeedsRebuild() const override;

    // ---- engine internals ----
public:
    struct Glyph {
        const Font* font;
        int glyph;
        uint32_t cp;
        float x, baseline;  // pen position (local units, relative to the layout box top-left)
        float advance, size;
        Color color;
        bool italic, bold, tagged;
        int line;
    };
    struct Layout {
        std::vector<Glyph> glyphs;
        std::vector<float> lineWidths, lineBaselines;
        float width = 0, height = 0, usedSize = 0;
    };
    void BuildLayout(Layout& out, float size, float maxWidth);
    const Layout& CurrentLayout();
    std::string text_;
    float fontSize_ = 32;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    Layout layout_, measure_;
    uint32_t textVersion_ = 1, prefWVersion_ = 0, prefHVersion_ = 0;
    float prefW_ = 0, prefH_ = 0, prefHWidth_ = -2;
    bool layoutDirty_ = true;
    float layoutWidth_ = -1, layoutHeight_ = -1;
    uint32_t builtGeneration_ = 0;
    std::vector<TextRun> runs_;
    Vector2 AlignOffset(const Layout& l, Rect r) const;
};

}  // namespace engine
