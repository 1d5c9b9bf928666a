/*
 * Lays out a string as one textured quad per glyph that has a width, using the default font's
 * atlas. PrepareDraw and DrawMesh both go through Rebuild, which returns early while text, colour
 * and layout key match the last build. Lines are measured first, because anchoring and alignment
 * need the widest one before any glyph can be placed.
 */
#include "engine/render/TextMesh.h"

namespace engine {
namespace {
constexpr float kRasterPx = 64;  // atlas size used for world text

// Regular and bold each get one shared material, made on first use and bound to the atlas of that
// weight.
const MaterialPtr& TextMaterial(bool bold) {
    static MaterialPtr m[2];
    MaterialPtr& mat = m[bold ? 1 : 0];
    if (!mat) {
        mat = std::make_shared<Material>(ShadingModel::Unlit);
        mat->name = "Text Material";
        mat->blendMode = BlendMode::Transparent;
        mat->cull = CullMode::Off;
        mat->castShadows = false;
        mat->mainTexture = FontAtlas::Default(bold)->atlas();
    }
    return mat;
}
}  // namespace

TextMesh::TextMesh() : mesh_(std::make_shared<Mesh>("Text")) {
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}
// The built values are not copied but start at their defaults, so that the copy's first Rebuild
// fills its own new mesh.
TextMesh::TextMesh(const TextMesh& o)
    : Renderer(o),
      text(o.text),
      fontSize(o.fontSize),
      characterSize(o.characterSize),
      lineSpacing(o.lineSpacing),
      color(o.color),
      anchor(o.anchor),
      alignment(o.alignment),
      bold(o.bold),
      mesh_(std::make_shared<Mesh>("Text")) {
    registry_ = -1;
}

const Material& TextMesh::effectiveMaterial() const { return sharedMaterial ? *sharedMaterial : *TextMaterial(bold); }

const Mesh* TextMesh::DrawMesh() const {
    Rebuild();
    return mesh_.get();
}

void TextMesh::Rebuild() const {
    float key = characterSize * 1000 + (float)fontSize + lineSpacing * 7 + (float)anchor * 0.01f +
                (float)alignment * 0.001f + (bold ? 0.5f : 0);
    // Colour is part of the test because it is baked into the vertices.
    if (builtText_ == text && builtColor_ == color && builtKey_ == key) return;
    builtText_ = text;
    builtColor_ = color;
    builtKey_ = key;
    FontAtlas* font = FontAtlas::Default(bold);
    // With characterSize 0.5 and fontSize 20, em is 1 and k is 1/64. Glyphs are requested at the
    // same raster size whatever the text size; only the quads scale.
    float em = characterSize * (fontSize > 0 ? fontSize : 10) / 10.0f;
    float k = em / kRasterPx;  // world units per raster pixel
    Mesh& m = *mesh_;
    auto& v = m.EditVertices();
    auto& uv = m.EditUVs();
    auto& col = m.EditColors();
    auto& n = m.EditNormals();
    auto& tri = m.EditTriangles();
    v.clear(), uv.clear(), col.clear(), n.clear(), tri.clear();
    // Lay out lines first (widths), then place them.
    float lineH = font->LineHeight(kRasterPx) * lineSpacing * k;
    float ascent = font->Ascent(kRasterPx) * k;
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    // Running i up to text.size() closes the last line without a trailing newline. "ab\nc" gives
    // the ranges (0, 2) and (3, 4), and empty text still gives one empty line, which counts
    // towards the height.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            lines.push_back({start, i});
            start = i + 1;
        }
    float maxW = 0;
    std::vector<float> widths;
    for (auto [a, b] : lines) {
        float w = font->MeasureWidth(text.substr(a, b - a), kRasterPx) * k;
        widths.push_back(w);
        maxW = std::max(maxW, w);
    }
    float totalH = lineH * (float)lines.size();
    // Relies on the order of TextAnchor, three per row: LowerCenter is 7, giving ax 1 and ay 2.
    int ax = (int)anchor % 3, ay = (int)anchor / 3;  // 0 left/upper, 1 centre, 2 right/lower
    float left = ax == 0 ? 0 : ax == 1 ? -maxW / 2 : -maxW;
    // Y points up, so an upper anchor hangs the block below the origin and a lower one raises it
    // by its full height.
    float top = ay == 0 ? 0 : ay == 1 ? totalH / 2 : totalH;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Shifts a narrower line inside the widest: width 2 in a block of 4 starts 1 unit in when
        // centred.
        float lx = left + (alignment == TextAlignment::Left     ? 0
                           : alignment == TextAlignment::Center ? (maxW - widths[li]) / 2
                                                                : maxW - widths[li]);
        float baseline = top - ascent - lineH * (float)li;
        float x = lx;
        // Starting afresh on each line keeps kerning from reaching across a line break.
        uint32_t prev = 0;
        for (size_t i = lines[li].first; i < lines[li].second;) {
            // NextCodepoint moves i past the bytes it reads, which is why the loop has no step of
            // its own.
            uint32_t cp = FontAtlas::NextCodepoint(text, i);
            if (prev) x += font->Kerning(prev, cp, kRasterPx) * k;
            const GlyphInfo& g = font->Glyph(cp, kRasterPx);
            // A glyph without width adds no quad, yet the pen still advances below.
            if (g.size.x > 0) {
                float x0 = x + g.offset.x * k, y0 = baseline + g.offset.y * k;
                float x1 = x0 + g.size.x * k, y1 = y0 + g.size.y * k;
                int b = (int)v.size();
                v.insert(v.end(), {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}});
                uv.insert(uv.end(),
                          {{g.uv.x, g.uv.y}, {g.uv.x, g.uv.yMax()}, {g.uv.xMax(), g.uv.yMax()}, {g.uv.xMax(), g.uv.y}});
                for (int q = 0; q < 4; ++q) col.push_back(color), n.push_back({0, 0, -1});
                tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
            x += g.advance * k;
            prev = cp;
        }
    }
    size_ = Vector2(maxW, totalH);
    m.RecalculateBounds();
    m.MarkModified();
}

}  // namespace engine
