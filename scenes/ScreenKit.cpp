/*
 * Builds UI pieces in code: placed nodes, panels, labels, shadows, buttons and round icons painted
 * pixel by pixel. Panel places its object through Node, and DropShadow and PillButton are made of
 * Panels that borrow the shared sprites of Kit. These helpers attach their objects to the given
 * parent at once, so the order of calls is the order of siblings, later ones drawn over earlier
 * ones. Icon only returns a sprite and adds nothing to the scene.
 */
#include "scenes/ScreenKit.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace screenkit {

// The sprites are generated on the first call and shared from then on, so changing one would show
// in every element that uses it.
const Kit& Kit::Get() {
    static const Kit kit = [] {
        Kit k;
        k.round = Sprites::RoundedRect(36);
        k.pill = Sprites::RoundedRect(56);
        k.circle = Sprites::Circle(128);
        k.shadow = Sprites::SoftShadow(36, 28);
        return k;
    }();
    return kit;
}

RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GetRect(CreateUIObject(name, parent));
    // Both anchors are one point, so the size delta is the full size and not a difference from the
    // parent's.
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

RectTransform* Stretch(const std::string& name, Transform* parent) {
    RectTransform* rt = GetRect(CreateUIObject(name, parent));
    rt->StretchToParent();
    return rt;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
             const std::shared_ptr<Sprite>& sprite) {
    Image* img = Node(name, parent, anchor, pos, size)->gameObject->AddComponent<Image>();
    img->SetSprite(sprite);
    // Slicing keeps rounded corners in shape at any size but needs a border; a sprite without one,
    // or a null sprite, takes the simple type.
    img->SetType(sprite && sprite->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
    img->SetColor(c);
    return img;
}

Text* Label(Transform* parent, const std::string& text, float size, Color c, TextAnchor align, bool bold) {
    GameObject* go = CreateUIObject("Label", parent);
    GetRect(go)->StretchToParent();
    Text* t = go->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(align);
    if (bold) t->SetFontStyle(FontStyle::Bold);
    t->SetText(text);
    t->raycastTarget = false;
    return t;
}

// The shadow reaches 28 units further on each side and sits 14 lower: for a 400 by 200 card it is
// 456 by 256, showing 14 above and 42 below. Call this before creating the card, or the shadow
// covers it.
void DropShadow(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    Image* s = Panel("Shadow", parent, anchor, pos + Vector2{0, -14}, size + Vector2{56, 56}, {0, 0, 0, 0.4f},
                     Kit::Get().shadow);
    s->raycastTarget = false;
}

Button* PillButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                   Text** caption) {
    RectTransform* holder = Node(name, parent, anchor, pos, size);
    Image* lip = Panel("Lip", holder->transform, {0.5f, 0.5f}, {0, -10}, size, c * Color(0.68f, 0.68f, 0.68f, 1),
                       Kit::Get().pill);
    lip->raycastTarget = false;
    Image* face = Panel("Face", holder->transform, {0.5f, 0.5f}, {0, 0}, size, c, Kit::Get().pill);
    auto* grad = face->gameObject->AddComponent<Gradient>();
    grad->from = Color(0.86f, 0.86f, 0.86f, 1);
    grad->to = Color::white();
    // The whole holder is the button, so hiding the button hides its lip too.
    Image* hit = holder->gameObject->AddComponent<Image>();
    // Fully transparent: it gives the holder an area to touch, while the visible face is the
    // button's target graphic.
    hit->SetColor({1, 1, 1, 0});
    Button* b = holder->gameObject->AddComponent<Button>();
    b->targetGraphic = face;
    Text* t = Label(face->transform, "", 54, Color::white(), TextAnchor::MiddleCenter, true);
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.28f};
    sh->effectDistance = {0, -4};
    // The label starts empty; the caller sets its words through `caption`, which may be null.
    if (caption) *caption = t;
    return b;
}

namespace {

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    Vector2 d = pa - ba * h;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// Signed distance (in units of the icon's radius) to the white symbol.
float SymbolDistance(Glyph g, Vector2 p) {
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    switch (g) {
        // The ring runs from 0.41 to 0.63 of the radius. In the gap the distance is held at 0.12
        // or more, which counts as outside the symbol.
        case Glyph::Loading: {
            float ring = std::fabs(len - 0.52f) - 0.11f;
            float ang = std::atan2(p.y, p.x);  // a gap in the upper right quarter
            return (ang > 0.15f && ang < 1.55f) ? std::max(ring, 0.12f) : ring;
        }
        case Glyph::Info:
            return std::min(Segment(p, {0, -0.5f}, {0, 0.05f}) - 0.11f, Segment(p, {0, 0.42f}, {0, 0.42f}) - 0.13f);
        case Glyph::Error:
            return std::min(Segment(p, {0, -0.05f}, {0, 0.5f}) - 0.11f, Segment(p, {0, -0.45f}, {0, -0.45f}) - 0.13f);
        case Glyph::Unlock:
            return std::min(Segment(p, {-0.45f, 0.02f}, {-0.13f, -0.32f}),
                            Segment(p, {-0.13f, -0.32f}, {0.48f, 0.32f})) -
                   0.11f;
        case Glyph::Tip:
            return (std::fabs(p.x) + std::fabs(p.y) * 0.62f) - 0.34f;
        case Glyph::Back:
            return std::min(Segment(p, {0.12f, 0.42f}, {-0.3f, 0}), Segment(p, {-0.3f, 0}, {0.12f, -0.42f})) - 0.11f;
    }
    return 1;
}

}  // namespace

std::shared_ptr<Sprite> Icon(Glyph glyph, Color disc, int size) {
    auto tex = std::make_shared<UITexture>();
    tex->Resize(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre. The disc's radius is one pixel short of the edge so that
            // its smooth rim fits: at size 128 the first column gives (0.5 - 64) / 63, about
            // -1.008. The size must be above 2 to keep the divisor positive.
            Vector2 p{(x + 0.5f - r) / (r - 1), (y + 0.5f - r) / (r - 1)};
            float len = std::sqrt(p.x * p.x + p.y * p.y);
            // Multiplying by r - 1 turns the distance into pixels, and 0.5 centres a one-pixel
            // ramp on the rim: half a pixel inside is opaque, half a pixel outside is clear.
            float discCov = std::clamp((1.0f - len) * (r - 1) + 0.5f, 0.0f, 1.0f);
            float symCov = std::clamp(-SymbolDistance(glyph, p) * (r - 1) + 0.5f, 0.0f, 1.0f);
            Color c = Color::Lerp(disc, Color::white(), symCov);
            uint8_t* px = &tex->rgba[((size_t)y * size + x) * 4];
            px[0] = (uint8_t)std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255);
            px[1] = (uint8_t)std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255);
            px[2] = (uint8_t)std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255);
            // Alpha comes from the disc's coverage alone; the alpha of `disc` is not used.
            px[3] = (uint8_t)std::lround(discCov * 255);
        }
    ++tex->version;
    auto s = std::make_shared<Sprite>();
    s->name = "Icon";
    s->texture = tex;
    s->region = {0, 0, (float)size, (float)size};
    return s;
}

}  // namespace screenkit
