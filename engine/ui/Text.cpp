/*
 * Turns a label's string into textured quads: UTF-8 is decoded, rich text tags are split into
 * styled runs, glyphs are placed on wrapped lines and rasterised with stb_truetype into one atlas
 * shared by the labels. Text keeps the placed glyphs in layout_ until it is marked dirty or its
 * rectangle changes size, and measures preferred sizes into a separate measure_. Fonts read their
 * file on first use and hand characters they lack to their fallbacks. When the atlas is full it is
 * emptied, and its generation counter tells labels that their texture coordinates are stale.
 */
#include "engine/ui/Text.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

// ---- UTF-8 ----

uint32_t Utf8::Next(const std::string& s, size_t& i) {
    // Decodes the character at byte i and moves i past it; i must be below s.size(). A bad lead
    // byte, a cut-off sequence or a wrong continuation byte gives U+FFFD and moves one byte only,
    // so loops over the string still end and pick up again at the next valid character.
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    // n is the number of continuation bytes, each adding six bits: C3 A9 starts with cp = 3, then
    // (3 << 6) | 0x29 = 0xE9, and i moves by 2.
    int n;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0)
        n = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        n = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        n = 3, cp = c & 0x07;
    else {
        ++i;
        return 0xFFFD;
    }
    if (i + n >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= n; ++k) {
        unsigned char d = (unsigned char)s[i + k];
        if ((d & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += n + 1;
    return cp;
}

// Picks the shortest form for the code point: U+20AC needs three bytes and becomes E2 82 AC.
void Utf8::Append(std::string& s, uint32_t cp) {
    if (cp < 0x80)
        s += (char)cp;
    else if (cp < 0x800)
        s += (char)(0xC0 | (cp >> 6)), s += (char)(0x80 | (cp & 0x3F));
    else if (cp < 0x10000)
        s += (char)(0xE0 | (cp >> 12)), s += (char)(0x80 | ((cp >> 6) & 0x3F)), s += (char)(0x80 | (cp & 0x3F));
    else
        s += (char)(0xF0 | (cp >> 18)), s += (char)(0x80 | ((cp >> 12) & 0x3F)), s += (char)(0x80 | ((cp >> 6) & 0x3F)),
            s += (char)(0x80 | (cp & 0x3F));
}

// Counts decoded characters, not bytes; each malformed byte that Next() steps over counts as one.
int Utf8::Length(const std::string& s) {
    int n = 0;
    for (size_t i = 0; i < s.size();) Next(s, i), ++n;
    return n;
}

// An index past the end gives s.size(), a negative one gives 0.
size_t Utf8::ByteOffset(const std::string& s, int charIndex) {
    size_t i = 0;
    for (int k = 0; k < charIndex && i < s.size(); ++k) Next(s, i);
    return i;
}

// ---- fonts ----

struct Font::Data {
    // Font objects made by MakeLazy() start with only the path and index; EnsureLoaded() fills in
    // the rest.
    std::string path;
    int index = 0;
    bool tried = false, ok = false;
    // info points into these bytes, so they must stay unchanged for as long as the font is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
};

namespace {

bool EnsureLoaded(Font::Data& d) {
    if (d.tried) return d.ok;
    // Set before reading, so a missing or broken file is tried and logged once rather than for
    // every character.
    d.tried = true;
    std::ifstream f(d.path, std::ios::binary);
    if (!f) {
        Log::Warning("[Font] cannot read " + d.path);
        return false;
    }
    f.seekg(0, std::ios::end);
    std::streamoff n = f.tellg();
    f.seekg(0);
    d.bytes.resize(n > 0 ? (size_t)n : 0);
    f.read(reinterpret_cast<char*>(d.bytes.data()), (std::streamsize)d.bytes.size());
    int offset = stbtt_GetFontOffsetForIndex(d.bytes.data(), d.index);
    if (offset < 0 || !stbtt_InitFont(&d.info, d.bytes.data(), offset)) {
        Log::Warning("[Font] not a font: " + d.path);
        d.bytes.clear();
        return false;
    }
    d.ok = true;
    return true;
}

void ReadMetrics(Font& f) {
    if (!EnsureLoaded(*f.data_)) return;
    // Scaling one em to one pixel makes the metrics fractions of the font size, which callers
    // multiply by a size: an ascent of 800 in a 1000-unit em becomes 0.8. The descent is negative,
    // as it lies below the baseline.
    f.emScale_ = stbtt_ScaleForMappingEmToPixels(&f.data_->info, 1.0f);
    int a, d, g;
    stbtt_GetFontVMetrics(&f.data_->info, &a, &d, &g);
    f.ascent_ = a * f.emScale_;
    f.descent_ = d * f.emScale_;
    f.lineGap_ = g * f.emScale_;
}

std::shared_ptr<Font> MakeLazy(const std::string& path, int index) {
    auto f = std::make_shared<Font>();
    f->data_ = std::make_shared<Font::Data>();
    f->data_->path = path;
    f->data_->index = index;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    f->name = path.substr(path.find_last_of('/') + 1);
    return f;
}

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kNotoCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

}  // namespace

// Unlike the default fonts, a font asked for by path is read at once, so that a failure can be
// reported as null.
std::shared_ptr<Font> Font::Load(const std::string& path, int index) {
    auto f = MakeLazy(path, index);
    if (!EnsureLoaded(*f->data_)) return nullptr;
    ReadMetrics(*f);
    return f;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        auto f = MakeLazy(kDejaVu, 0);
        // If the file cannot be read the font is still returned, and Resolve() goes on to its
        // fallback.
        ReadMetrics(*f);
        f->fallbacks.push_back(MakeLazy(kNotoCjk, 0));  // loaded on the first character DejaVu lacks
        return f;
    }();
    return font;
}

std::shared_ptr<Font> Font::DefaultBold() {
    static std::shared_ptr<Font> font = [] {
        auto f = MakeLazy(kDejaVuBold, 0);
        ReadMetrics(*f);
        f->fallbacks.push_back(MakeLazy(kNotoCjkBold, 0));
        return f;
    }();
    return font;
}

// Returns the font that has the character and sets its glyph index, trying this font first and
// then the fallbacks in order. If none has it, the result is this font with glyph 0, which
// OnPopulateMesh() does not draw though its advance still takes up room.
const Font* Font::Resolve(uint32_t codepoint, int& glyph) const {
    if (EnsureLoaded(*data_)) {
        glyph = stbtt_FindGlyphIndex(&data_->info, (int)codepoint);
        if (glyph) return this;
    }
    for (const auto& fb : fallbacks) {
        if (!EnsureLoaded(*fb->data_)) continue;
        // A scale of exactly 1 is taken to mean that the metrics of a lazily loaded fallback have
        // not been read yet. They are needed before its glyphs are measured or rasterised.
        if (fb->emScale_ == 1) ReadMetrics(*fb);
        int g = stbtt_FindGlyphIndex(&fb->data_->info, (int)codepoint);
        if (g) {
            glyph = g;
            return fb.get();
        }
    }
    glyph = 0;
    return this;
}

// Returns a fraction of the em; half an em stands in when the font is not loaded, so text still
// gets a width.
float Font::Advance(int glyph) const {
    if (!data_ || !data_->ok) return 0.5f;
    int adv, lsb;
    stbtt_GetGlyphHMetrics(&data_->info, glyph, &adv, &lsb);
    return adv * emScale_;
}

float Font::Kerning(int g1, int g2) const {
    if (!data_ || !data_->ok) return 0;
    return stbtt_GetGlyphKernAdvance(&data_->info, g1, g2) * emScale_;
}

// ---- glyph atlas ----

namespace {

struct AtlasState {
    std::shared_ptr<UITexture> tex;
    std::unordered_map<uint64_t, GlyphAtlas::Entry> entries;
    // Glyphs without pixels, such as spaces, remembered so that their box is not computed again.
    std::unordered_map<uint64_t, bool> blanks;
    // Glyphs are packed left to right in rows: the pen is the next free corner and rowH the
    // tallest glyph of the row. Starting at 1 and stepping one extra texel keeps a gap around each
    // glyph, so neighbours do not bleed in when the texture is filtered.
    int penX = 1, penY = 1, rowH = 0;
    uint32_t generation = 1;
    std::vector<unsigned char> scratch;
    static constexpr int kSize = 1024;
};

AtlasState& A() {
    static AtlasState a;
    if (!a.tex) {
        a.tex = std::make_shared<UITexture>();
        a.tex->coverage = true;
        a.tex->Resize(AtlasState::kSize, AtlasState::kSize);
    }
    return a;
}

// The pixel size is part of the key, so a glyph drawn at two sizes gets two entries, each
// rasterised at its own size.
uint64_t Key(const Font* f, int glyph, int px) {
    return ((uint64_t)(uintptr_t)f * 1000003u) ^ ((uint64_t)glyph << 20) ^ (uint64_t)px;
}

}  // namespace

// Looks the glyph up and rasterises it on first use. False means there is nothing to draw, and the
// caller skips the quad; out is then left as it was.
bool GlyphAtlas::Get(const Font* font, int glyph, int pixelSize, Entry& out) {
    AtlasState& a = A();
    uint64_t k = Key(font, glyph, pixelSize);
    if (auto it = a.entries.find(k); it != a.entries.end()) {
        out = it->second;
        return true;
    }
    if (a.blanks.count(k)) return false;
    if (!font->data_ || !font->data_->ok) return false;
    const stbtt_fontinfo* info = &font->data_->info;
    float scale = font->emScale_ * pixelSize;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) {
        a.blanks[k] = true;
        return false;
    }
    const int S = AtlasState::kSize;
    // The two extra texels are the gaps on both sides. This test also ends the retry below: after
    // Clear() the pen is at (1, 1), where any glyph that passed here fits.
    if (w + 2 > S || h + 2 > S) return false;
    if (a.penX + w + 1 > S) {
        a.penX = 1;
        a.penY += a.rowH + 1;
        a.rowH = 0;
    }
    if (a.penY + h + 1 > S) {
        // Dropping everything invalidates entries handed out earlier, even to the mesh being built
        // now; the new generation makes those labels rebuild.
        Clear();
        return Get(font, glyph, pixelSize, out);
    }
    a.scratch.assign((size_t)w * h, 0);
    stbtt_MakeGlyphBitmap(info, a.scratch.data(), w, h, w, scale, scale, glyph);
    // Texture rows run bottom to top; the bitmap's top to bottom.
    for (int j = 0; j < h; ++j) {
        int ty = a.penY + (h - 1 - j);
        std::copy_n(&a.scratch[(size_t)j * w], w, &a.tex->rgba[(size_t)ty * S + a.penX]);
    }
    Entry e;
    e.uv = {(float)a.penX / S, (float)a.penY / S, (float)w / S, (float)h / S};
    e.size = {(float)w, (float)h};
    // The offset runs from the pen to the bitmap's bottom-left corner with y up. stb's box has y
    // down, so a glyph reaching 3 pixels below the baseline has y1 = 3 and offset -3.
    e.offset = {(float)x0, (float)-y1};
    a.entries[k] = e;
    a.penX += w + 1;
    a.rowH = std::max(a.rowH, h);
    // Marks the texture's contents as changed for whoever holds a copy of it.
    ++a.tex->version;
    out = e;
    return true;
}

const UITexture* GlyphAtlas::texture() { return A().tex.get(); }
uint32_t GlyphAtlas::generation() { return A().generation; }
void GlyphAtlas::Clear() {
    AtlasState& a = A();
    a.entries.clear();
    a.blanks.clear();
    a.penX = a.penY = 1;
    a.rowH = 0;
    std::fill(a.tex->rgba.begin(), a.tex->rgba.end(), 0);
    ++a.tex->version;
    // Labels compare this with the generation they were built with, see Text::NeedsRebuild().
    ++a.generation;
}

// ---- rich text ----

namespace {

bool StartsWith(const std::string& s, size_t at, const char* p) {
    size_t n = std::char_traits<char>::length(p);
    // compare() clips to the characters left, so a string shorter than the prefix simply does not
    // match.
    return s.compare(at, n, p) == 0;
}

// Matches exact lower-case names; c is left alone when nothing matches.
bool NamedColor(const std::string& n, Color& c) {
    static const std::pair<const char*, Color> names[] = {
        {"white", Color::white()}, {"black", Color::black()},     {"red", Color::red()},
        {"green", Color::green()}, {"blue", Color::blue()},       {"yellow", Color::yellow()},
        {"cyan", Color::cyan()},   {"magenta", Color::magenta()}, {"grey", Color::gray()},
        {"gray", Color::gray()},   {"orange", {1, 0.65f, 0, 1}}};
    for (auto& [k, v] : names)
        if (n == k) {
            c = v;
            return true;
        }
    return false;
}

}  // namespace

// Splits the source into runs of one style, so "a<b>x</b>c" gives "a", a bold "x" and "c". Sizes
// and colours are stacks, so a closing tag brings back the enclosing value, while bold and italic
// are depth counters. An unknown tag, a bad value or a closing tag with nothing open stays in the
// text as typed.
void RichText::Parse(const std::string& src, bool rich, float baseSize, Color baseColor, bool baseBold, bool baseItalic,
                     std::vector<TextRun>& out) {
    out.clear();
    TextRun cur{"", baseSize, baseColor, baseBold, baseItalic};
    if (!rich) {
        cur.text = src;
        out.push_back(cur);
        return;
    }
    std::vector<float> sizes;
    std::vector<Color> colors;
    int bold = 0, italic = 0;
    // Must run before a stack or counter changes and restyle() follows, because cur still holds
    // the style of the text gathered so far. Empty runs are dropped.
    auto flush = [&] {
        if (!cur.text.empty()) out.push_back(cur);
        cur.text.clear();
    };
    auto restyle = [&] {
        cur.size = sizes.empty() ? baseSize : sizes.back();
        cur.color = colors.empty() ? baseColor : colors.back();
        cur.tagged = !colors.empty();
        cur.bold = baseBold || bold > 0;
        cur.italic = baseItalic || italic > 0;
    };
    size_t i = 0;
    while (i < src.size()) {
        if (src[i] == '<') {
            size_t close = src.find('>', i);
            if (close != std::string::npos) {
                std::string tag = src.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b")
                    flush(), ++bold;
                else if (tag == "/b" && bold > 0)
                    flush(), --bold;
                else if (tag == "i")
                    flush(), ++italic;
                else if (tag == "/i" && italic > 0)
                    flush(), --italic;
                else if (tag == "/size" && !sizes.empty())
                    flush(), sizes.pop_back();
                else if (tag == "/color" && !colors.empty())
                    flush(), colors.pop_back();
                else if (StartsWith(tag, 0, "size=")) {
                    char* end = nullptr;
                    std::string v = tag.substr(5);
                    float s = std::strtof(v.c_str(), &end);
                    // Accepts a positive number alone or followed by "px": "20" and "20px" pass,
                    // while "20%" and "0" leave the tag as text.
                    if (end && end != v.c_str() && (*end == 0 || std::string(end) == "px") && s > 0)
                        flush(), sizes.push_back(s);
                    else
                        handled = false;
                } else if (StartsWith(tag, 0, "color=")) {
                    std::string v = tag.substr(6);
                    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                    Color c;
                    bool ok = (!v.empty() && v[0] == '#' && (v.size() == 7 || v.size() == 9) &&
                               Color::TryParseHtmlString(v, c)) ||
                              NamedColor(v, c);
                    if (ok) {
                        flush();
                        c.a *= baseColor.a;  // fades of the label still apply to tagged runs
                        colors.push_back(c);
                    } else
                        handled = false;
                } else
                    handled = false;
                if (handled) {
                    restyle();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only the '<' of a rejected tag is copied here; scanning goes on right after it, so a
        // valid tag further along is still found.
        cur.text += src[i++];
    }
    flush();
}

// Uses the same parser as drawing, so exactly the tags that would take effect are removed.
std::string RichText::Strip(const std::string& source) {
    std::vector<TextRun> runs;
    Parse(source, true, 1, Color::white(), false, false, runs);
    std::string s;
    for (auto& r : runs) s += r.text;
    return s;
}

// ---- Text ----

void Text::SetText(const std::string& t) {
    if (text_ == t) return;
    text_ = t;
    SetAllDirty();
}
void Text::SetFontSize(float s) {
    if (fontSize_ == s) return;
    fontSize_ = s;
    SetAllDirty();
}
void Text::SetFontStyle(FontStyle s) {
    if (fontStyle_ == s) return;
    fontStyle_ = s;
    SetAllDirty();
}
void Text::SetAlignment(TextAnchor a) {
    if (alignment_ == a) return;
    alignment_ = a;
    // Alignment is applied when the mesh is built and does not affect line breaks, so the layout
    // is kept.
    SetVerticesDirty();
}
void Text::SetAllDirty() {
    layoutDirty_ = true;
    // The version outdates the cached preferred sizes. It is raised before listeners are told, so
    // one that asks for a preferred size gets a fresh measurement.
    ++textVersion_;
    SetVerticesDirty();
    onLayoutDirty.Invoke();
}

const UITexture* Text::mainTexture() const { return GlyphAtlas::texture(); }

namespace {
bool IsCjk(uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}
}  // namespace

// Places every character in a space with x from the line's left edge and y down from the top of
// the text. Newlines get a glyph entry too, without a font, so that indices match the characters
// left after tags are removed. A negative maxWidth turns wrapping off.
void Text::BuildLayout(Layout& out, float size, float maxWidth) {
    out.glyphs.clear();
    out.lineWidths.clear();
    out.lineBaselines.clear();
    out.usedSize = size;
    // Best fit scales tagged sizes along with the rest: with fontSize_ 20 laid out at 10, a
    // <size=40> run comes out at 20.
    float k = fontSize_ > 0 ? size / fontSize_ : 1;
    bool baseBold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    bool baseItalic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    // Parsed with white rather than the label's colour, which is applied when the mesh is built;
    // the cached layout therefore does not depend on color_.
    RichText::Parse(text_, supportRichText, fontSize_, Color::white(), baseBold, baseItalic, runs_);
    const Font* regular = font ? font.get() : Font::Default().get();
    const Font* boldFont = font ? font.get() : Font::DefaultBold().get();

    int line = 0;
    float x = 0;
    int lineStart = 0;  // first glyph of the line
    int breakAt = -1;   // glyph that may start the next line
    int prevGlyph = -1;
    const Font* prevFont = nullptr;
    for (const TextRun& run : runs_) {
        float gs = run.size * k;
        const Font* face = run.bold ? boldFont : regular;
        for (size_t i = 0; i < run.text.size();) {
            uint32_t cp = Utf8::Next(run.text, i);
            Glyph g{nullptr, -1, cp, x, 0, 0, gs, run.color, run.italic, run.bold, run.tagged, line};
            if (cp == '\n') {
                out.glyphs.push_back(g);
                ++line;
                x = 0;
                lineStart = (int)out.glyphs.size();
                breakAt = -1;
                prevGlyph = -1;
                continue;
            }
            int gi = 0;
            const Font* f = face->Resolve(cp, gi);
            float adv = f->Advance(gi) * gs;
            // Kerning applies only between two glyphs of the same font, as glyph indices mean
            // nothing in another one.
            if (prevFont == f && prevGlyph >= 0) x += f->Kerning(prevGlyph, gi) * gs;
            g.font = f;
            g.glyph = gi;
            g.x = x;
            g.advance = adv;
            bool space = cp == ' ' || cp == '\t';
            // Spaces may hang over the edge and never wrap. A line must already hold a glyph
            // before it can break, so a glyph wider than maxWidth gets a line to itself instead of
            // leaving an empty one.
            if (maxWidth >= 0 && !space && x + adv > maxWidth + 0.01f && (int)out.glyphs.size() > lineStart) {
                // Breaks after the last space or CJK character, or right here inside a word that
                // has no such place. With glyphs 10 wide and maxWidth 50, "aaa bbb" overflows at
                // the second b (50 + 10): start is 4, the first b, and shift is 40, so the first b
                // moves to 0 and the second to 10.
                int start = breakAt > lineStart ? breakAt : (int)out.glyphs.size();
                // A CJK character may start a line itself, so nothing before it has to move down.
                if (IsCjk(cp)) start = (int)out.glyphs.size();
                float shift = start < (int)out.glyphs.size() ? out.glyphs[start].x : x;
                ++line;
                for (int j = start; j < (int)out.glyphs.size(); ++j) {
                    out.glyphs[j].x -= shift;
                    out.glyphs[j].line = line;
                }
                x -= shift;
                g.x = x;
                lineStart = start;
                breakAt = -1;
            }
            g.line = line;
            out.glyphs.push_back(g);
            x += adv;
            // Points at the glyph about to come, so the space or CJK character stays at the end of
            // the old line.
            if (space || IsCjk(cp)) breakAt = (int)out.glyphs.size();
            prevGlyph = gi;
            prevFont = f;
        }
    }
    int lines = line + 1;
    out.lineWidths.assign(lines, 0);
    std::vector<float> lineSize(lines, 0);
    for (const Glyph& g : out.glyphs) {
        // The newline's own size counts here, which gives blank lines their height.
        lineSize[g.line] = std::max(lineSize[g.line], g.size);
        // Spaces do not widen a line, so trailing ones do not shift centred or right-aligned text.
        if (g.font && g.cp != ' ' && g.cp != '\t')
            out.lineWidths[g.line] = std::max(out.lineWidths[g.line], g.x + g.advance);
    }
    float asc = regular->ascent(), desc = regular->descent(), gap = regular->lineGap();
    float y = 0;
    out.width = 0;
    for (int l = 0; l < lines; ++l) {
        // A line without glyphs, as in empty text or after a final newline, takes the base size.
        float s = lineSize[l] > 0 ? lineSize[l] : size;
        // desc is negative, so subtracting it adds: ascent 0.8, descent -0.2 and no gap at size 20
        // give 20 units. The regular font sets the spacing even for bold and fallback glyphs.
        float lh = (asc - desc + gap) * s * lineSpacing;
        out.lineBaselines.push_back(y + asc * s);
        y += lh;
        out.width = std::max(out.width, out.lineWidths[l]);
    }
    out.height = y;
    for (Glyph& g : out.glyphs) g.baseline = out.lineBaselines[g.line];
}

// Lays out again only when marked dirty or when the rectangle's size differs from last time. The
// reference points to layout_, so it shows new contents after the next rebuild.
const Text::Layout& Text::CurrentLayout() {
    Rect r = rectTransform()->rect();
    float maxW = horizontalOverflow == HorizontalWrapMode::Wrap ? r.width : -1;
    if (!layoutDirty_ && layoutWidth_ == r.width && layoutHeight_ == r.height) return layout_;
    layoutDirty_ = false;
    layoutWidth_ = r.width;
    layoutHeight_ = r.height;
    if (!resizeTextForBestFit) {
        BuildLayout(layout_, fontSize_, maxW);
        return layout_;
    }
    // Largest whole size that fits.
    int lo = (int)std::floor(resizeTextMinSize), hi = (int)std::floor(resizeTextMaxSize), best = lo;
    // Binary search, which relies on larger sizes not fitting once a smaller one fails. From 10 to
    // 40 with 28 the largest that fits, it tries 25, 33, 29, 27 and 28. If nothing fits, best
    // stays at the minimum.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        BuildLayout(layout_, (float)mid, maxW);
        // When wrapping, the lines are already broken to the width, so only the height is tested.
        bool fits = layout_.height <= r.height + 0.01f && (maxW >= 0 || layout_.width <= r.width + 0.01f);
        if (fits)
            best = mid, lo = mid + 1;
        else
            hi = mid - 1;
    }
    // layout_ holds the last size tried, which may be one that did not fit, so the best one is
    // built again.
    BuildLayout(layout_, (float)best, maxW);
    return layout_;
}

// The width of the longest line with wrapping off, at fontSize_ even under best fit. It is
// measured into measure_ so that layout_ stays valid for drawing.
float Text::preferredWidth() {
    if (prefWVersion_ != textVersion_) {
        BuildLayout(measure_, fontSize_, -1);
        prefW_ = measure_.width;
        prefWVersion_ = textVersion_;
    }
    return prefW_;
}

float Text::preferredHeight() {
    float w = horizontalOverflow == HorizontalWrapMode::Wrap ? rectTransform()->rect().width : -1;
    // Wrapped height depends on the width as well, so the cache is keyed on both.
    if (prefHVersion_ != textVersion_ || prefHWidth_ != w) {
        BuildLayout(measure_, fontSize_, w);
        prefH_ = measure_.height;
        prefHVersion_ = textVersion_;
        prefHWidth_ = w;
    }
    return prefH_;
}

int Text::characterCount() {
    int n = 0;
    for (const Glyph& g : CurrentLayout().glyphs) n += g.cp != '\n';
    return n;
}
int Text::lineCount() { return (int)CurrentLayout().lineBaselines.size(); }
float Text::bestFitSize() { return CurrentLayout().usedSize; }

Vector2 Text::AlignOffset(const Layout& l, Rect r) const {
    int a = (int)alignment_;
    int v = a / 3;  // 0 upper, 1 middle, 2 lower
    // Distance from the rectangle's top down to the text: 40 units of text in a height of 100
    // start at 30 when centred. Text taller than the rectangle gives a negative offset when
    // centred or lower aligned.
    float oy = v == 0 ? 0 : v == 1 ? (r.height - l.height) * 0.5f : r.height - l.height;
    return {0, oy};
}

// Returns the point on the baseline before the character at index, in the rectangle's local space.
// Indices count newlines but not tags; one that is out of range, negative included, gives the end
// of the text.
Vector2 Text::CaretPosition(int index) {
    const Layout& l = CurrentLayout();
    Rect r = rectTransform()->rect();
    Vector2 off = AlignOffset(l, r);
    int h = (int)alignment_ % 3;
    auto lineX = [&](int line) {
        float w = line < (int)l.lineWidths.size() ? l.lineWidths[line] : 0;
        return h == 0 ? 0 : h == 1 ? (r.width - w) * 0.5f : r.width - w;
    };
    float x = 0, base = l.lineBaselines.empty() ? fontSize_ * 0.8f : l.lineBaselines[0];
    int line = 0;
    if (index < (int)l.glyphs.size() && index >= 0) {
        x = l.glyphs[index].x;
        line = l.glyphs[index].line;
    } else if (!l.glyphs.empty()) {
        const Glyph& g = l.glyphs.back();
        // After a final newline the caret belongs at the start of the following line.
        line = g.cp == '\n' ? g.line + 1 : g.line;
        x = g.cp == '\n' ? 0 : g.x + g.advance;
    }
    if (line < (int)l.lineBaselines.size())
        base = l.lineBaselines[line];
    else if (!l.lineBaselines.empty())
        base = l.lineBaselines.back() + fontSize_ * 1.2f * (line - l.lineBaselines.size() + 1);
    // The layout measures down from the top while the rectangle's y points up, so the offset and
    // baseline are subtracted from yMax.
    return {r.x + lineX(line) + x, r.yMax() - off.y - base};
}

bool Text::NeedsRebuild() const { return builtGeneration_ != GlyphAtlas::generation(); }

void Text::OnPopulateMesh(VertexHelper& vh) {
    // Read before any glyph is fetched: if the atlas is emptied during the loop, the stored value
    // falls behind and NeedsRebuild() asks for another build, replacing the quads that got old
    // coordinates.
    builtGeneration_ = GlyphAtlas::generation();
    const Layout& l = CurrentLayout();
    Rect r = rectTransform()->rect();
    Vector2 off = AlignOffset(l, r);
    int h = (int)alignment_ % 3;
    float scale = meshScale_ > 0 ? meshScale_ : 1.0f;
    for (const Glyph& g : l.glyphs) {
        if (!g.font || g.glyph <= 0) continue;
        if (verticalOverflow == VerticalWrapMode::Truncate && g.line > 0) {
            // descent() is negative, so this is the line's lowest edge below the top of the text.
            // The first line is drawn even when it does not fit.
            float lineBottom = g.baseline - g.font->descent() * g.size;
            if (lineBottom > r.height + 0.5f) continue;
        }
        // Glyphs are rasterised at their size on the mesh's scale and shrunk back by unit: size 20
        // at scale 1.5 uses 30 pixels and unit 0.667, which keeps them sharp on a scaled canvas.
        int px = std::max(1, (int)std::lround(g.size * scale));
        GlyphAtlas::Entry e;
        if (!GlyphAtlas::Get(g.font, g.glyph, px, e)) continue;
        float unit = g.size / px;  // local units per atlas pixel
        float w = l.lineWidths[g.line];
        float lx = h == 0 ? 0 : h == 1 ? (r.width - w) * 0.5f : r.width - w;
        Vector2 pen{r.x + lx + g.x, r.yMax() - off.y - g.baseline};
        Vector2 mn = pen + e.offset * unit;
        Vector2 mx = mn + e.size * unit;
        uint32_t i = (uint32_t)vh.vertices.size();
        float shear = g.italic ? 0.2f : 0.0f;
        // Slants italics about the baseline: a point 10 units above it moves right by 2, one below
        // it moves left.
        auto sx = [&](Vector2 p) { return Vector2{p.x + (p.y - pen.y) * shear, p.y}; };
        // Tagged runs keep their own colour but still fade with the label's alpha.
        Color c = g.tagged ? Color{g.color.r, g.color.g, g.color.b, g.color.a * color_.a} : color_;
        vh.AddVert(sx({mn.x, mn.y}), c, {e.uv.x, e.uv.y});
        vh.AddVert(sx({mn.x, mx.y}), c, {e.uv.x, e.uv.yMax()});
        vh.AddVert(sx({mx.x, mx.y}), c, {e.uv.xMax(), e.uv.yMax()});
        vh.AddVert(sx({mx.x, mn.y}), c, {e.uv.xMax(), e.uv.y});
        // The corners go bottom-left, top-left, top-right, bottom-right, and the two triangles
        // share the diagonal from i to i + 2.
        vh.AddTriangle(i, i + 1, i + 2);
        vh.AddTriangle(i + 2, i + 3, i);
    }
}

}  // namespace engine
