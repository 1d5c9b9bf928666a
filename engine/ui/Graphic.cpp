/*
 * Builds and caches the triangle meshes of UI graphics and draws simple shape textures in memory.
 * Setters only flag a mesh as dirty; GetMesh does the work when next called, letting
 * OnPopulateMesh write the base geometry and then passing it through the enabled mesh effects on
 * the same object. Effects edit one VertexHelper in place, so each sees what earlier ones left.
 * The tint fade runs apart from this in Update. The Sprites functions fill white textures whose
 * alpha carries the shape.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

// ---- Graphic ----

void Graphic::SetColor(Color c) {
    if (color_.r == c.r && color_.g == c.g && color_.b == c.b && color_.a == c.a) return;
    color_ = c;
    SetVerticesDirty();
}

// A new fade starts from the tint shown now, so interrupting one halfway causes no jump. Zero or
// negative seconds sets the tint at once and clears the duration, which also stops a running fade.
void Graphic::CrossFadeColor(Color to, float seconds) {
    if (seconds <= 0) {
        tint_ = tintFrom_ = tintTo_ = to;
        tintDuration_ = 0;
        return;
    }
    tintFrom_ = tint_;
    tintTo_ = to;
    tintTime_ = 0;
    tintDuration_ = seconds;
}

void Graphic::Update() {
    if (tintDuration_ <= 0) return;
    tintTime_ += Time::unscaledDeltaTime;
    float k = std::min(1.0f, tintTime_ / tintDuration_);
    tint_ = Color::Lerp(tintFrom_, tintTo_, k);
    if (k >= 1) tintDuration_ = 0;
}

RectTransform* Graphic::rectTransform() {
    if (!rect_ || rect_->IsDestroyed()) rect_ = GetRect(gameObject);
    return rect_;
}

void Graphic::SetVerticesDirty() {
    meshDirty_ = true;
    UIVersion::Bump();
}
void Graphic::SetLayoutDirty() { UIVersion::Bump(); }

void Graphic::OnEnable() {
    rectTransform();
    SetVerticesDirty();
}
void Graphic::OnDisable() { UIVersion::Bump(); }

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform()->rect();
    vh.AddQuad(r.min(), r.max(), {0, 0}, {1, 1}, color_);
}

const VertexHelper& Graphic::GetMesh(float canvasScale) {
    Vector2 size = rectTransform()->rect().size();
    if (meshDirty_ || NeedsRebuild() || !(size.x == meshSize_.x && size.y == meshSize_.y) ||
        canvasScale != meshScale_) {
        meshSize_ = size;
        meshScale_ = canvasScale;
        // Cleared before the build, so a SetVerticesDirty raised while the mesh is being populated
        // survives and causes another rebuild on the next call.
        meshDirty_ = false;
        mesh_.Clear();
        OnPopulateMesh(mesh_);
        // Component order matters: a Gradient after a Shadow also colours the shadow copy, while
        // one before it leaves the copy in effectColor's red, green and blue.
        for (Component* c : gameObject->components())
            if (auto* fx = component_types::As<BaseMeshEffect>(c); fx && !fx->IsDestroyed() && fx->isActiveAndEnabled())
                fx->ModifyMesh(mesh_);
    }
    return mesh_;
}

// ---- mesh effects ----

void BaseMeshEffect::SetDirty() {
    if (Graphic* g = gameObject->GetComponent<Graphic>()) g->SetVerticesDirty();
}
void BaseMeshEffect::OnEnable() { SetDirty(); }
void BaseMeshEffect::OnDisable() { SetDirty(); }

// Reads only the first vertCount vertices and indexCount indices, so callers must pass the counts
// taken before the first copy; otherwise Outline would copy its own copies.
void Shadow::AddCopy(VertexHelper& vh, size_t vertCount, size_t indexCount, Vector2 offset) {
    // The copy goes under the original: insert it first by rebuilding in place.
    uint32_t base = (uint32_t)vh.vertices.size();
    for (size_t i = 0; i < vertCount; ++i) {
        UIVertex v = vh.vertices[i];
        v.position += offset;
        float a = useGraphicAlpha ? v.color.a * effectColor.a : effectColor.a;
        v.color = {effectColor.r, effectColor.g, effectColor.b, a};
        vh.vertices.push_back(v);
    }
    for (size_t i = 0; i < indexCount; ++i) vh.indices.push_back(vh.indices[i] + base);
}

namespace {
// Moves the last `copies` blocks of indices (added by AddCopy) in front of the original ones.
void MoveCopiesUnder(VertexHelper& vh, size_t originalIndexCount) {
    // Triangles are drawn in index order, so the originals must come last to cover the copies. For
    // Outline on 6 indices the list holds 30, and the rotation puts the 24 copied ones first.
    std::rotate(vh.indices.begin(), vh.indices.begin() + originalIndexCount, vh.indices.end());
}
}  // namespace

void Shadow::ModifyMesh(VertexHelper& vh) {
    size_t nv = vh.vertices.size(), ni = vh.indices.size();
    if (ni == 0) return;
    AddCopy(vh, nv, ni, effectDistance);
    MoveCopiesUnder(vh, ni);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    size_t nv = vh.vertices.size(), ni = vh.indices.size();
    if (ni == 0) return;
    Vector2 d = effectDistance;
    AddCopy(vh, nv, ni, {d.x, d.y});
    AddCopy(vh, nv, ni, {d.x, -d.y});
    AddCopy(vh, nv, ni, {-d.x, d.y});
    AddCopy(vh, nv, ni, {-d.x, -d.y});
    MoveCopiesUnder(vh, ni);
}

void Gradient::ModifyMesh(VertexHelper& vh) {
    if (vh.vertices.empty()) return;
    Rect r = GetRect(gameObject)->rect();
    for (UIVertex& v : vh.vertices) {
        // In a rectangle 100 high, a vertex 25 above the bottom gets k = 0.25. A rectangle of zero
        // extent uses k = 0 instead of dividing by zero.
        float k = direction == Direction::Vertical ? (r.height > 0 ? (v.position.y - r.y) / r.height : 0)
                                                   : (r.width > 0 ? (v.position.x - r.x) / r.width : 0);
        v.color = v.color * Color::Lerp(from, to, k);
    }
}

// ---- Image ----

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (sprite_ == s) return;
    sprite_ = std::move(s);
    SetVerticesDirty();
}
void Image::SetType(Type t) {
    if (type_ == t) return;
    type_ = t;
    SetVerticesDirty();
}
void Image::SetFillMethod(FillMethod m) {
    if (fillMethod_ == m) return;
    fillMethod_ = m;
    SetVerticesDirty();
}
void Image::SetFillAmount(float v) {
    v = Mathf::Clamp01(v);
    if (fillAmount_ == v) return;
    fillAmount_ = v;
    SetVerticesDirty();
}

const UITexture* Image::mainTexture() const { return sprite_ ? sprite_->texture.get() : nullptr; }

float Image::preferredWidth() { return sprite_ ? sprite_->region.width / sprite_->pixelsPerUnit : 0; }
float Image::preferredHeight() { return sprite_ ? sprite_->region.height / sprite_->pixelsPerUnit : 0; }

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(0, preferredWidth());
    rt->SetSizeWithCurrentAnchors(1, preferredHeight());
}

namespace {

struct UvMap {
    Vector2 uvMin{0, 0}, uvMax{1, 1};
};

// Turns the sprite's pixel region into texture fractions: x 64 and width 32 in a 256-wide texture
// give 0.25 to 0.375.
UvMap SpriteUv(const Sprite* s) {
    if (!s || !s->texture || s->texture->width == 0) return {};
    float w = (float)s->texture->width, h = (float)s->texture->height;
    return {{s->region.x / w, s->region.y / h}, {s->region.xMax() / w, s->region.yMax() / h}};
}

Vector2 LerpUv(const UvMap& m, Rect r, Vector2 p) {
    float kx = r.width != 0 ? (p.x - r.x) / r.width : 0;
    float ky = r.height != 0 ? (p.y - r.y) / r.height : 0;
    return {m.uvMin.x + (m.uvMax.x - m.uvMin.x) * kx, m.uvMin.y + (m.uvMax.y - m.uvMin.y) * ky};
}

// The point where a ray from the centre at `deg` (0 = right, counter-clockwise) leaves the rectangle.
Vector2 RayToRect(Rect r, float deg) {
    float rad = deg * 0.017453292519943295f;
    Vector2 c = r.center();
    Vector2 d{std::cos(rad), std::sin(rad)};
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // Distances along the ray to the side edges and to the top or bottom edge; the nearer one is
    // the exit. In a 200 by 100 rectangle at 45 degrees tx is about 141 and ty about 71, so the
    // ray leaves through the top.
    float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
    float t = std::min(tx, ty);
    return c + d * t;
}

}  // namespace

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect r = rectTransform()->rect();
    Color c = color_;
    UvMap uv = SpriteUv(sprite_.get());
    // The rectangle shrinks on one side only and stays centred: a square sprite in 200 by 100
    // becomes 100 by 100, moved 50 to the right.
    if (preserveAspect && sprite_ && sprite_->region.height > 0 && r.height > 0 && type_ != Type::Sliced) {
        float sa = sprite_->region.width / sprite_->region.height, ra = r.width / r.height;
        Vector2 ctr = r.center();
        if (ra > sa)
            r.width = r.height * sa;
        else
            r.height = r.width / sa;
        r.x = ctr.x - r.width * 0.5f;
        r.y = ctr.y - r.height * 0.5f;
    }
    if (type_ == Type::Sliced && sprite_ && sprite_->hasBorder()) {
        // Borders are in texture pixels and are divided by ppu to become local units: 12 pixels at
        // 1 pixel per unit and a multiplier of 2 make 6 units.
        float ppu = sprite_->pixelsPerUnit * std::max(0.01f, pixelsPerUnitMultiplier);
        Vector4 b = sprite_->border;
        float bl = b.x / ppu, bb = b.y / ppu, br = b.z / ppu, bt = b.w / ppu;
        // Borders larger than the rectangle shrink together.
        if (bl + br > r.width && bl + br > 0) {
            // Two 30 unit borders in a width of 40 give k = 0.667 and become 20 each. The texture
            // cuts below stay unscaled, so corners are squeezed rather than cropped.
            float k = r.width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bb + bt > r.height && bb + bt > 0) {
            float k = r.height / (bb + bt);
            bb *= k;
            bt *= k;
        }
        float tw = sprite_->texture ? (float)sprite_->texture->width : 1,
              th = sprite_->texture ? (float)sprite_->texture->height : 1;
        float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
        float us[4] = {uv.uvMin.x, uv.uvMin.x + b.x / tw, uv.uvMax.x - b.z / tw, uv.uvMax.x};
        float vs[4] = {uv.uvMin.y, uv.uvMin.y + b.y / th, uv.uvMax.y - b.w / th, uv.uvMax.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (x == 1 && y == 1 && !fillCenter) continue;
                if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0) continue;
                vh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c);
            }
        return;
    }
    if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
        if (type_ == Type::Filled && fillAmount_ <= 0) return;
        vh.AddQuad(r.min(), r.max(), uv.uvMin, uv.uvMax, c);
        return;
    }
    if (fillAmount_ <= 0) return;
    if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
        Rect f = r;
        bool h = fillMethod_ == FillMethod::Horizontal;
        if (h) {
            f.width = r.width * fillAmount_;
            if (fillOrigin == 1) f.x = r.xMax() - f.width;
        } else {
            f.height = r.height * fillAmount_;
            if (fillOrigin == 1) f.y = r.yMax() - f.height;
        }
        // Texture coordinates are taken relative to the full rectangle r, so a half fill shows
        // half of the sprite instead of squeezing the whole of it.
        vh.AddQuad(f.min(), f.max(), LerpUv(uv, r, f.min()), LerpUv(uv, r, f.max()), c);
        return;
    }
    // Radial 360: a fan from the centre, with the rectangle's corners as extra points so edges stay straight.
    static const float originDeg[4] = {270, 0, 90, 180};  // bottom, right, top, left
    float start = originDeg[((fillOrigin % 4) + 4) % 4];
    float span = 360.0f * fillAmount_;
    float dir = fillClockwise ? -1.0f : 1.0f;
    float cornerDeg[4];
    {
        float a = std::atan2(r.height * 0.5f, r.width * 0.5f) * 57.29577951308232f;
        cornerDeg[0] = a;
        cornerDeg[1] = 180 - a;
        cornerDeg[2] = 180 + a;
        cornerDeg[3] = 360 - a;
    }
    float steps[16];
    int n = 0;
    steps[n++] = 0;
    // The 720 keeps the fmod argument positive. Filling clockwise from the top (90), a corner at
    // 26.6 degrees lies 63.4 degrees along, so a quarter fill of 90 includes it; corners at or
    // beyond the span are left out.
    for (float cd : cornerDeg) {
        // Offset of the corner from the start, along the fill direction, in [0, 360).
        float off = std::fmod((cd - start) * dir + 720.0f, 360.0f);
        if (off > 0 && off < span) steps[n++] = off;
    }
    steps[n++] = span;
    std::sort(steps, steps + n);
    Vector2 ctr = r.center();
    uint32_t ci = (uint32_t)vh.vertices.size();
    vh.AddVert(ctr, c, LerpUv(uv, r, ctr));
    for (int i = 0; i < n; ++i) {
        Vector2 p = RayToRect(r, start + dir * steps[i]);
        vh.AddVert(p, c, LerpUv(uv, r, p));
        // The rim point just added is ci + i + 1 and the one before it ci + i. Swapping them for a
        // clockwise fill keeps the same winding in both directions.
        if (i > 0) {
            if (fillClockwise)
                vh.AddTriangle(ci, ci + i + 1, ci + i);
            else
                vh.AddTriangle(ci, ci + i, ci + i + 1);
        }
    }
}

// ---- generated sprites ----

namespace {

float RoundedDistance(float px, float py, float w, float h, float r) {
    // Signed distance from a point to a rounded rectangle [0,w]x[0,h] with corner radius r.
    float qx = std::abs(px - w * 0.5f) - (w * 0.5f - r);
    float qy = std::abs(py - h * 0.5f) - (h * 0.5f - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

std::shared_ptr<UITexture> ShapeTexture(int w, int h, float radius, float outline, float blur) {
    auto t = std::make_shared<UITexture>();
    t->Resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Sampled at pixel centres. Without blur the alpha falls from 1 to 0 over one pixel
            // across the edge; with blur it rises smoothly inside the shape, so at blur 8 a point
            // 4 pixels in has alpha 0.5.
            float d = RoundedDistance(x + 0.5f, y + 0.5f, (float)w, (float)h, radius);
            float a;
            if (blur > 0)
                a = Mathf::Clamp01(-d / blur), a = a * a * (3 - 2 * a);
            else
                a = Mathf::Clamp01(0.5f - d);
            // Cuts out the inside: with outline 2 the second term is 0.5 at two pixels in and 0 at
            // three, leaving a ring between the edge and that depth.
            if (outline > 0 && blur <= 0) a = std::min(a, Mathf::Clamp01(0.5f + d + outline));
            uint8_t* p = &t->rgba[((size_t)y * w + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = (uint8_t)std::lround(a * 255);
        }
    return t;
}

}  // namespace

std::shared_ptr<Sprite> Sprites::RoundedRect(int radius, float outline, float pixelsPerUnit) {
    radius = std::max(1, radius);
    // Radius 8 gives a 20 pixel texture with borders of 9, leaving 2 pixels in the middle to
    // stretch and one pixel of slack past each corner's curve.
    int size = radius * 2 + 4;
    auto s = std::make_shared<Sprite>();
    s->name = "RoundedRect" + std::to_string(radius);
    s->texture = ShapeTexture(size, size, (float)radius, outline, 0);
    s->region = {0, 0, (float)size, (float)size};
    float b = (float)radius + 1;
    s->border = {b, b, b, b};
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

std::shared_ptr<Sprite> Sprites::Circle(int diameter, float outline) {
    diameter = std::max(2, diameter);
    auto s = std::make_shared<Sprite>();
    s->name = "Circle" + std::to_string(diameter);
    s->texture = ShapeTexture(diameter, diameter, diameter * 0.5f, outline, 0);
    s->region = {0, 0, (float)diameter, (float)diameter};
    return s;
}

std::shared_ptr<Sprite> Sprites::SoftShadow(int radius, int blur) {
    int size = (radius + blur) * 2 + 4;
    auto s = std::make_shared<Sprite>();
    s->name = "SoftShadow";
    // Blur is raised to at least 1 because ShapeTexture treats 0 as a crisp edge. The fade lies
    // inside the enlarged radius, so the shape is solid from blur pixels inwards.
    s->texture = ShapeTexture(size, size, (float)(radius + blur), 0, (float)std::max(1, blur));
    s->region = {0, 0, (float)size, (float)size};
    float b = (float)(radius + blur) + 1;
    s->border = {b, b, b, b};
    return s;
}

std::shared_ptr<Sprite> Sprites::White() {
    // Built on the first call and then shared by all callers, so changing the returned sprite
    // changes it for each of them.
    static std::shared_ptr<Sprite> white = [] {
        auto s = std::make_shared<Sprite>();
        s->name = "White";
        s->texture = std::make_shared<UITexture>();
        s->texture->Resize(4, 4);
        std::fill(s->texture->rgba.begin(), s->texture->rgba.end(), 255);
        s->region = {0, 0, 4, 4};
        return s;
    }();
    return white;
}

std::shared_ptr<Sprite> Sprites::FromPixels(const std::string& name, int width, int height,
                                             std::vector<uint8_t> rgba) {
    // The size_t cast comes first so the product is not computed in int. A 2 by 2 image needs
    // exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != (size_t)width * height * 4) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = std::make_shared<UITexture>();
    s->texture->width = width;
    s->texture->height = height;
    s->texture->rgba = std::move(rgba);
    s->region = {0, 0, (float)width, (float)height};
    return s;
}

}  // namespace engine
