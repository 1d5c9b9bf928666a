/*
 * Assembles UI controls from game objects and draws round icons pixel by pixel from distance
 * functions. Node and Stretch make bare rectangles, Panel puts an image on one, and the buttons,
 * the switch and the slider are built from these and share the sprites held in Kit. For icons, a
 * symbol function answers a negative number inside its shape and a positive one outside; one Icon
 * overload turns that into soft-edged pixels, and the Glyph overload only chooses the function.
 * Button captions start empty and are handed back through an out pointer for the caller to fill.
 */
#include "scenes/screens/ScreenKit.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UITweens.h"
#include "ui/LocalizedManager.h"

using namespace engine;

namespace screenkit {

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

UIAnimation* FadingScreen(GameObject* go, UIAnimation::NavigationType nav) {
    // Both components are added without looking for existing ones, so call this once per object.
    go->AddComponent<CanvasGroup>();
    auto* a = go->AddComponent<UIAnimation>();
    a->navigation = nav;
    a->animationIn = UIAnimation::Type::FadeIn;
    a->animationOut = UIAnimation::Type::FadeOut;
    a->timeAnimationIn = 0.2f;
    a->timeAnimationOut = 0.175f;
    return a;
}

RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GetRect(CreateUIObject(name, parent));
    // With both anchors on one point the size delta is the real size, and pos is the offset from
    // that point of the parent; negative y goes down.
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
    // Slicing keeps the corners of a bordered sprite in shape at any size; a null or borderless
    // sprite is drawn plain.
    img->SetType(sprite && sprite->hasBorder() ? Image::Type::Sliced : Image::Type::Simple);
    img->SetColor(c);
    return img;
}

Text* Label(Transform* parent, const std::string& text, float size, Color c, TextAnchor align, bool bold) {
    GameObject* go = CreateUIObject("Label", parent);
    // The label fills its parent, so its box is chosen by sizing the parent.
    GetRect(go)->StretchToParent();
    Text* t = go->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(align);
    if (bold) t->SetFontStyle(FontStyle::Bold);
    t->SetText(text);
    // Text must not catch the taps meant for the button it lies on.
    t->raycastTarget = false;
    return t;
}

void DropShadow(Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    // Growing by 56 gives 28 on each side; the shift of 14 down makes that 14 above the panel and
    // 42 below. Create the shadow before its panel, so that the panel is drawn over it.
    Image* s = Panel("Shadow", parent, anchor, pos + Vector2{0, -14}, size + Vector2{56, 56}, {0, 0, 0, 0.4f},
                     Kit::Get().shadow);
    s->raycastTarget = false;
}

Button* PillButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                   Text** caption) {
    RectTransform* holder = Node(name, parent, anchor, pos, size);
    // The lip has the size of the face and the same colour at 68%, so only the 10 units by which
    // it sits lower show.
    Image* lip = Panel("Lip", holder->transform, {0.5f, 0.5f}, {0, -10}, size, c * Color(0.68f, 0.68f, 0.68f, 1),
                       Kit::Get().pill);
    lip->raycastTarget = false;
    Image* face = Panel("Face", holder->transform, {0.5f, 0.5f}, {0, 0}, size, c, Kit::Get().pill);
    auto* grad = face->gameObject->AddComponent<Gradient>();
    grad->from = Color(0.86f, 0.86f, 0.86f, 1);
    grad->to = Color::white();
    // The whole holder is the button, so hiding the button hides its lip too.
    Image* hit = holder->gameObject->AddComponent<Image>();
    // Fully transparent: this image is there to catch taps, while the visible picture is the face.
    hit->SetColor({1, 1, 1, 0});
    Button* b = holder->gameObject->AddComponent<Button>();
    // The button's state tint goes to the face, since tinting the clear hit image would show
    // nothing.
    b->targetGraphic = face;
    Text* t = Label(face->transform, "", 54, Color::white(), TextAnchor::MiddleCenter, true);
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.28f};
    sh->effectDistance = {0, -4};
    if (caption) *caption = t;
    return b;
}

Button* MenuButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos,
                   std::shared_ptr<Sprite> icon, Text** caption) {
    RectTransform* rt = Node(name, parent, anchor, pos, {150, 150});
    rt->gameObject->AddComponent<Image>()->SetSprite(std::move(icon));
    Button* b = rt->gameObject->AddComponent<Button>();
    // The box is centred 28 below the button's bottom edge and is 48 high, so it starts 4 units
    // under the icon.
    RectTransform* box = Node("Caption", rt->transform, {0.5f, 0}, {0, -28}, {240, 48});
    Text* t = Label(box->transform, "", 34, Color::white(), TextAnchor::MiddleCenter, true);
    // A long translation runs past the 240 wide box on one line instead of wrapping into a second.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -3};
    if (caption) *caption = t;
    return b;
}

Toggle* Switch(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Color on) {
    const Vector2 size{150, 84};
    // The distance from the middle to the centre of a round end: (150 - 84) / 2 = 33. The knob is
    // 84 - 14 = 70 across, which leaves a rim of 7 around it at either end.
    const float travel = (size.x - size.y) * 0.5f;
    Image* track = Panel(name, parent, anchor, pos, size, palette::mist, Kit::Get().pill);
    Image* fill = Panel("On", track->transform, {0.5f, 0.5f}, {0, 0}, size, on, Kit::Get().pill);
    fill->raycastTarget = false;
    // The knob starts at the on end. Here only the value listener below moves it, to +33 for on
    // and -33 for off.
    RectTransform* knob = Node("Knob", track->transform, {0.5f, 0.5f}, {travel, 0}, {size.y - 14, size.y - 14});
    Image* face = knob->gameObject->AddComponent<Image>();
    face->SetSprite(Kit::Get().circle);
    face->raycastTarget = false;
    auto* rim = face->gameObject->AddComponent<Shadow>();
    rim->effectColor = {0, 0, 0, 0.18f};
    rim->effectDistance = {0, -3};
    Toggle* t = track->gameObject->AddComponent<Toggle>();
    // The toggle shows and hides this fill, which covers the mist-coloured track while on.
    t->graphic = fill;
    // Real time, so the switch answers while a round is paused.
    t->onValueChanged.AddPersistentListener(
        [knob, travel](bool v) { DOAnchorPosX(knob, v ? travel : -travel, 0.15f).SetUpdate(true); });
    return t;
}

Slider* SliderBar(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color fill) {
    Image* track = Panel(name, parent, anchor, pos, size, palette::mist, Kit::Get().pill);
    RectTransform* fillArea = Stretch("FillArea", track->transform);
    // The zero size and corner anchor are placeholders; the slider lays the bar out once it is its
    // fillRect.
    Image* bar = Panel("Fill", fillArea->transform, {0, 0}, {0, 0}, {0, 0}, fill, Kit::Get().pill);
    bar->raycastTarget = false;
    RectTransform* handleArea = Stretch("HandleArea", track->transform);
    // Insetting both ends by half the height keeps the handle's centre between the centres of the
    // round ends: a bar 36 high gives insets of 18. The handle is 40 larger than the bar is high,
    // so it sticks out by 20 above and below.
    handleArea->StretchToParent(size.y * 0.5f, 0, size.y * 0.5f, 0);
    RectTransform* handle = Node("Handle", handleArea->transform, {0.5f, 0.5f}, {0, 0}, {size.y + 40, size.y + 40});
    Image* knob = handle->gameObject->AddComponent<Image>();
    knob->SetSprite(Kit::Get().circle);
    auto* rim = handle->gameObject->AddComponent<Outline>();
    rim->effectColor = {0, 0, 0, 0.14f};
    rim->effectDistance = {3, 3};
    Slider* s = track->gameObject->AddComponent<Slider>();
    s->fillRect = GetRect(bar);
    s->handleRect = handle;
    return s;
}

Text* Localize(Text* label, const std::string& key, bool upperCase) {
    // Each call adds another component, so localize a label once. The text already on the label is
    // left alone here.
    auto* l = label->gameObject->AddComponent<UILocalizedText>();
    l->uiText = label;
    l->textStyle = upperCase ? UILocalizedText::TextStyle::ToUpper : UILocalizedText::TextStyle::Normal;
    l->key = key;
    return label;
}

float SegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    Vector2 pa = p - a, ba = b - a;
    // h is where p projects onto the line, as a share of the way from a to b, and the clamp holds
    // it on the segment. For p (0, 0.5) and a segment from (0, 0) to (0, 0.32), h is 1.56, clamped
    // to 1, and the distance is 0.18 to the end point.
    float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.0f, 1.0f);
    Vector2 d = pa - ba * h;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

float StarDistance(Vector2 p, float outer, float inner) {
    constexpr float kSeg = 6.2831853f / 5;
    float a = std::atan2(p.x, p.y);  // from straight up
    // Folds the five points of the star onto one: k is the angle from the nearest tip, between -36
    // and 36 degrees. The added 10.5 sectors keep the fmod argument positive for any atan2 result
    // and put a tip at k = 0.
    float k = std::fmod(a + kSeg * 10.5f, kSeg) - kSeg * 0.5f;
    float phi = std::fabs(k), len = std::sqrt(p.x * p.x + p.y * p.y);
    // Taking the absolute angle mirrors p into half a sector, so a single edge from tip to valley
    // stands for all ten.
    Vector2 q{len * std::sin(phi), len * std::cos(phi)};
    Vector2 tip{0, outer}, valley{inner * std::sin(kSeg * 0.5f), inner * std::cos(kSeg * 0.5f)};
    float d = SegmentDistance(q, tip, valley);
    // Inside when q lies on the centre's side of the edge.
    Vector2 e = valley - tip, w = q - tip;
    // The centre gives a negative cross product, hence -d for the inside. With radii 0.46 and 0.2
    // the point nearest the centre is the valley, so the centre answers -0.2.
    return (e.x * w.y - e.y * w.x) < 0 ? -d : d;
}

const std::shared_ptr<Sprite>& CoinIcon() {
    static const std::shared_ptr<Sprite> coin = Icon(
        [](Vector2 p) {
            float len = std::sqrt(p.x * p.x + p.y * p.y);
            // min joins the two shapes: a ring from radius 0.66 to 0.78, and a star that stays
            // clear of it with its tips at 0.46.
            return std::min(std::fabs(len - 0.72f) - 0.06f, StarDistance(p, 0.46f, 0.2f));
        },
        palette::gold, 128, Color::FromBytes(232, 140, 22));
    return coin;
}

namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Segment(Vector2 p, Vector2 a, Vector2 b) { return SegmentDistance(p, a, b); }

// Signed distance (in units of the icon's radius) to the white symbol.
float SymbolDistance(Glyph g, Vector2 p) {
    // In the cases below min joins shapes, max keeps their overlap, and subtracting a number from
    // a segment's distance makes a round-ended stroke of that half width.
    const float len = std::sqrt(p.x * p.x + p.y * p.y);
    switch (g) {
        case Glyph::Loading: {
            float ring = std::fabs(len - 0.52f) - 0.11f;
            float ang = std::atan2(p.y, p.x);  // a gap in the upper right quarter
            // Inside the gap the answer is forced to at least 0.12, which counts as outside and
            // leaves the disc bare.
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
            // A diamond 0.34 to each side and 0.34 / 0.62 = 0.55 up and down.
            return (std::fabs(p.x) + std::fabs(p.y) * 0.62f) - 0.34f;
        case Glyph::Back:
            return std::min(Segment(p, {0.12f, 0.42f}, {-0.3f, 0}), Segment(p, {-0.3f, 0}, {0.12f, -0.42f})) - 0.11f;
        case Glyph::Speed: {
            float d = 1;
            // Two chevrons pointing right, 0.42 apart.
            for (float dx : {-0.22f, 0.2f})
                d = std::min(d, std::min(Segment(p, {dx - 0.2f, 0.36f}, {dx + 0.16f, 0}),
                                         Segment(p, {dx + 0.16f, 0}, {dx - 0.2f, -0.36f})));
            return d - 0.1f;
        }
        case Glyph::Eye: {
            // The overlap of two circles of radius 0.62 set 0.36 below and above the middle, a
            // lens 0.26 high each way. Its outline and a pupil of radius 0.16 form the eye.
            float lens = std::max(Length(p - Vector2{0, -0.36f}) - 0.62f, Length(p - Vector2{0, 0.36f}) - 0.62f);
            return std::min(std::fabs(lens) - 0.07f, len - 0.16f);
        }
        case Glyph::Shield:
            // The slanted sides meet at y = -0.6, and the top is cut flat at 0.44. The factors 0.8
            // and 0.6 form a unit vector, so the slant keeps true distances.
            return std::max(std::max(std::fabs(p.x) * 0.8f - p.y * 0.6f - 0.36f, p.y - 0.44f), std::fabs(p.x) - 0.44f);
        case Glyph::Clock:
            return std::min(std::fabs(len - 0.5f) - 0.08f,
                            std::min(Segment(p, {0, 0}, {0, 0.32f}), Segment(p, {0, 0}, {0.24f, 0})) - 0.07f);
        case Glyph::Target: {
            float hair = std::min(std::min(Segment(p, {0, 0.18f}, {0, 0.68f}), Segment(p, {0, -0.18f}, {0, -0.68f})),
                                  std::min(Segment(p, {0.18f, 0}, {0.68f, 0}), Segment(p, {-0.18f, 0}, {-0.68f, 0})));
            return std::min(std::fabs(len - 0.42f) - 0.07f, hair - 0.06f);
        }
        case Glyph::Throw:
            return std::min(
                Length(p - Vector2{0.18f, -0.1f}) - 0.26f,
                std::min(Segment(p, {-0.62f, 0.2f}, {-0.16f, 0.2f}), Segment(p, {-0.56f, -0.12f}, {-0.2f, -0.12f})) -
                    0.07f);
        case Glyph::Play:
            // A triangle with its back at x = -0.28 and its tip where 0.5145 x = 0.2315, at x =
            // 0.45.
            return std::max(-(p.x + 0.28f), p.x * 0.5145f + std::fabs(p.y) * 0.8575f - 0.2315f);
        case Glyph::Cross:
            return std::min(Segment(p, {-0.38f, -0.38f}, {0.38f, 0.38f}),
                            Segment(p, {-0.38f, 0.38f}, {0.38f, -0.38f})) -
                   0.12f;
    }
    // A value outside the enum counts as outside everywhere, which gives a plain disc.
    return 1;
}

}  // namespace

std::shared_ptr<Sprite> Icon(Glyph glyph, Color disc, int size) {
    return Icon([glyph](Vector2 p) { return SymbolDistance(glyph, p); }, disc, size);
}

std::shared_ptr<Sprite> Icon(const std::function<float(Vector2)>& symbol, Color disc, int size, Color ink) {
    // Each call draws a new texture, so callers that need an icon repeatedly should keep the
    // result, as CoinIcon does.
    auto tex = std::make_shared<UITexture>();
    tex->Resize(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Maps pixel centres so that the disc's edge is at length 1, one pixel short of the
            // texture's border, which leaves room for the soft edge. At size 128, r is 64 and the
            // last column gets 63.5 / 63 = 1.008. size must be above 2, as r - 1 is the divisor.
            Vector2 p{(x + 0.5f - r) / (r - 1), (y + 0.5f - r) / (r - 1)};
            float len = std::sqrt(p.x * p.x + p.y * p.y);
            float discCov = std::clamp((1.0f - len) * (r - 1) + 0.5f, 0.0f, 1.0f);
            // Times r - 1 the distance is in pixels, so coverage falls from 1 to 0 over one pixel
            // around the edge, with 0.5 on it. A symbol whose distances are stretched gets a
            // harder edge, and one with squeezed distances a blurrier one.
            float symCov = std::clamp(-symbol(p) * (r - 1) + 0.5f, 0.0f, 1.0f);
            Color c = Color::Lerp(disc, ink, symCov);
            uint8_t* px = &tex->rgba[((size_t)y * size + x) * 4];
            px[0] = (uint8_t)std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255);
            px[1] = (uint8_t)std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255);
            px[2] = (uint8_t)std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255);
            // Alpha comes from the disc alone: a symbol reaching past the edge is cut off, and the
            // alpha of disc and ink is ignored. Clear pixels still carry the disc's colour.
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
