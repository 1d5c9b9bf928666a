/*
 * Packs glyphs from a chain of font files into one coverage texture and hands out their metrics
 * and texture coordinates. Glyph caches each codepoint at a few fixed sizes, reserves its place in
 * the atlas and queues it; the texture's beforeUpload hook later runs Rasterise, which draws what
 * is queued. Font files are read on first need, even from const methods such as Ascent. The caches
 * have no lock, and the reference Glyph returns lasts only until the next Glyph call on that
 * thread.
 */
#include "engine/render/FontAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kAtlasSize = 2048;
constexpr int kBuckets[] = {16, 24, 32, 48, 64, 96, 128};
constexpr float kPad = 1;

// Rounds up so that glyphs are mostly scaled down: 20 px uses 24. Above 128 the 128 glyph is
// enlarged. The first match wins, so kBuckets must stay ascending.
int Bucket(float px) {
    for (int b : kBuckets)
        if (px <= b) return b;
    return kBuckets[std::size(kBuckets) - 1];
}

}  // namespace

struct FontAtlas::Impl {
    struct Face {
        std::string path;
        // stbtt_fontinfo points into these bytes, so they must live unchanged as long as info is
        // used.
        std::vector<uint8_t> data;
        stbtt_fontinfo info{};
        bool loaded = false, failed = false;
        float ascent = 0, descent = 0, gap = 0;  // units per em scaled to 1 px
    };
    std::vector<Face> faces;
    std::unordered_map<uint64_t, GlyphInfo> glyphs;  // (bucket << 32) | codepoint
    // Glyphs fill rows from left to right, and penY counts down from the top of the atlas; rowH is
    // the tallest glyph in the current row.
    int penX = kPad, penY = kPad, rowH = 0;
    Texture2D* atlas = nullptr;
    // Glyphs placed in the atlas but not rasterised yet: bitmaps are only made when a device uploads the atlas,
    // so layout and bounds without drawing (headless) cost no atlas memory.
    struct Pending {
        // Points into faces, which must therefore not grow once glyphs are queued.
        Face* face;
        int index, x, yTop, w, h;
        float scale;
    };
    std::vector<Pending> pending;

    void Rasterise() {
        if (pending.empty()) return;
        if (atlas->width() != kAtlasSize) atlas->Resize(kAtlasSize, kAtlasSize);
        auto& texels = atlas->EditPixels32();
        std::vector<uint8_t> bmp;
        for (const Pending& p : pending) {
            bmp.assign((size_t)p.w * p.h, 0);
            stbtt_MakeGlyphBitmap(&p.face->info, bmp.data(), p.w, p.h, p.w, p.scale, p.scale, p.index);
            // Atlas rows are bottom-up; the bitmap is top-down.
            for (int yy = 0; yy < p.h; ++yy) {
                // The first bitmap row of a glyph with yTop 1 lands in texel row 2046.
                int ay = kAtlasSize - 1 - (p.yTop + yy);
                std::copy_n(&bmp[(size_t)yy * p.w], p.w, &texels[(size_t)ay * kAtlasSize + p.x]);
            }
        }
        pending.clear();
        atlas->Apply();
    }

    bool Load(Face& f) {
        // Each file is tried once; remembering the failure avoids reading it again and repeating
        // the warning.
        if (f.loaded || f.failed) return f.loaded;
        std::ifstream in(f.path, std::ios::binary);
        if (in) f.data.assign(std::istreambuf_iterator<char>(in), {});
        // Index 0 selects the first font of a .ttc collection; a plain font file has just that
        // one.
        int off = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
        if (off < 0 || !stbtt_InitFont(&f.info, f.data.data(), off)) {
            Log::Warning("Font file missing or unreadable: " + f.path, "[FontAtlas]");
            f.failed = true;
            f.data.clear();
            return false;
        }
        int a, d, g;
        stbtt_GetFontVMetrics(&f.info, &a, &d, &g);
        float s = stbtt_ScaleForMappingEmToPixels(&f.info, 1.0f);
        f.ascent = a * s;
        // stb_truetype gives descent as a negative number below the baseline; it is stored
        // positive so that LineHeight can add it.
        f.descent = -d * s;
        f.gap = g * s;
        f.loaded = true;
        return true;
    }
    Face* Primary() {
        for (auto& f : faces)
            if (Load(f)) return &f;
        return nullptr;
    }
    // The first face of the chain that has the glyph.
    Face* FaceFor(uint32_t cp, int& index) {
        // Order is priority, and a later file is only opened when the earlier ones lack the glyph.
        // Glyph index 0 means missing.
        for (auto& f : faces) {
            if (!Load(f)) continue;
            int g = stbtt_FindGlyphIndex(&f.info, (int)cp);
            if (g) {
                index = g;
                return &f;
            }
        }
        return nullptr;
    }
};

FontAtlas* FontAtlas::Default(bool bold) {
    static const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    static const std::string noto = "/usr/share/fonts/opentype/noto/";
    static FontAtlas regular({dejavu + "DejaVuSans.ttf", noto + "NotoSansCJK-Regular.ttc"});
    static FontAtlas heavy({dejavu + "DejaVuSans-Bold.ttf", noto + "NotoSansCJK-Bold.ttc", dejavu + "DejaVuSans.ttf"});
    return bold ? &heavy : &regular;
}

FontAtlas::FontAtlas(std::vector<std::string> files) : impl_(std::make_unique<Impl>()) {
    for (auto& f : files) impl_->faces.push_back(Impl::Face{f});
    // Empty until a device first uploads it with glyphs pending.
    atlas_ = Texture2D::Coverage(0, 0);
    atlas_->name = "Glyph Atlas";
    atlas_->wrapMode = TextureWrapMode::Clamp;
    impl_->atlas = atlas_.get();
    // The hook holds a bare pointer to Impl, which is why the destructor has to remove it.
    atlas_->beforeUpload = [impl = impl_.get()] { impl->Rasterise(); };
}

FontAtlas::~FontAtlas() {
    atlas_->beforeUpload = nullptr;  // materials may keep the texture longer
}

bool FontAtlas::valid() const { return impl_->Primary() != nullptr; }

float FontAtlas::Ascent(float px) const {
    auto* f = impl_->Primary();
    // Without a usable font the line metrics fall back to fixed shares of the size, so layout
    // still gets sensible heights.
    return f ? f->ascent * px : px * 0.8f;
}
float FontAtlas::Descent(float px) const {
    auto* f = impl_->Primary();
    return f ? f->descent * px : px * 0.2f;
}
float FontAtlas::LineHeight(float px) const {
    auto* f = impl_->Primary();
    return f ? (f->ascent + f->descent + f->gap) * px : px * 1.2f;
}

float FontAtlas::Kerning(uint32_t a, uint32_t b, float px) const {
    int ia = 0, ib = 0;
    auto* fa = impl_->FaceFor(a, ia);
    auto* fb = impl_->FaceFor(b, ib);
    // Glyph indices only have meaning within one file, so a pair from two different faces gets no
    // kerning.
    if (!fa || fa != fb) return 0;
    return stbtt_GetGlyphKernAdvance(&fa->info, ia, ib) * stbtt_ScaleForMappingEmToPixels(&fa->info, px);
}

const GlyphInfo& FontAtlas::Glyph(uint32_t cp, float px) {
    int bucket = Bucket(px);
    uint64_t key = ((uint64_t)bucket << 32) | cp;
    auto it = impl_->glyphs.find(key);
    // Cached metrics are in bucket pixels and scaled on the way out: 20 px from bucket 24 gives k
    // = 0.833. The texture rectangle stays as it is.
    float k = px / bucket;
    static thread_local GlyphInfo scaled;
    auto scaleOut = [&](const GlyphInfo& g) -> const GlyphInfo& {
        scaled = g;
        scaled.offset *= k;
        scaled.size *= k;
        scaled.advance *= k;
        return scaled;
    };
    if (it != impl_->glyphs.end()) return scaleOut(it->second);

    GlyphInfo g;
    int index = 0;
    Impl::Face* face = impl_->FaceFor(cp, index);
    if (!face && cp != '?') {
        // Asking at the bucket size makes the inner scale 1, so unscaled metrics are cached under
        // the missing codepoint. The test for '?' above ends the recursion when no face has that
        // either.
        g = Glyph('?', (float)bucket);
        g.found = false;
        impl_->glyphs[key] = g;
        return scaleOut(g);
    }
    if (face) {
        g.found = true;
        float s = stbtt_ScaleForMappingEmToPixels(&face->info, (float)bucket);
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&face->info, index, &adv, &lsb);
        g.advance = adv * s;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&face->info, index, s, s, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            // At penX 2000 a glyph 60 wide needs 2061 texels, so it starts a new row below the
            // tallest glyph of this one.
            if (impl_->penX + w + kPad > kAtlasSize) {
                impl_->penX = kPad;
                impl_->penY += impl_->rowH + kPad;
                impl_->rowH = 0;
            }
            if (impl_->penY + h + kPad > kAtlasSize) {
                // Full: start over; glyphs handed out before point at reused texels until their text is rebuilt.
                Log::Warning("Glyph atlas full: cleared", "[FontAtlas]");
                impl_->glyphs.clear();
                // Queued bitmaps must go too, or they would be drawn over the glyphs that now take
                // their places.
                impl_->pending.clear();
                impl_->penX = impl_->penY = kPad;
                impl_->rowH = 0;
            }
            int ax = impl_->penX, ayTop = impl_->penY;
            impl_->pending.push_back({face, index, ax, ayTop, w, h, s});
            float u0 = (float)ax / kAtlasSize, u1 = (float)(ax + w) / kAtlasSize;
            // Texture v runs upwards while ayTop counts from the top: ayTop 1 and height 20 give v
            // from 2027/2048 to 2047/2048.
            float v1 = (float)(kAtlasSize - ayTop) / kAtlasSize, v0 = (float)(kAtlasSize - ayTop - h) / kAtlasSize;
            g.uv = Rect(u0, v0, u1 - u0, v1 - v0);
            // The bitmap box has y pointing down, so -y1 is the bottom edge relative to the
            // baseline: y1 = 5 puts it 5 pixels below.
            g.offset = Vector2((float)x0, (float)-y1);
            g.size = Vector2((float)w, (float)h);
            impl_->penX += w + kPad;
            impl_->rowH = std::max(impl_->rowH, h);
        }
    }
    impl_->glyphs[key] = g;
    return scaleOut(g);
}

float FontAtlas::MeasureWidth(const std::string& text, float px) {
    // Follows the same steps as Draw2D::Text, including the stop at a line break, so the width
    // matches how far its pen moves.
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') break;
        if (prev) w += Kerning(prev, cp, px);
        w += Glyph(cp, px).advance;
        prev = cp;
    }
    return w;
}

// Decodes one UTF-8 sequence at i, which must be inside the string, and moves i past it. E2 82 AC
// gives 0x20AC and moves 3 bytes. A bad or cut-off sequence yields 0xFFFD and moves one byte, so
// callers' loops still end and decoding can pick up at the next valid lead byte.
uint32_t FontAtlas::NextCodepoint(const std::string& s, size_t& i) {
    unsigned char c = (unsigned char)s[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) {
        unsigned char cc = (unsigned char)s[i + k];
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += n;
    return cp;
}

}  // namespace engine
