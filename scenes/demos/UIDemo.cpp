/*
 * Builds a single canvas that shows the UI toolkit at work: text, buttons, toggles, a scroll
 * strip, a slider, fills, an input field, a grid and a toast. The small helpers each create one
 * kind of element from a shared Kit of sprites, and BuildUIDemo calls them from the top of the
 * screen down. Creation order is also layering, as later siblings draw over earlier ones, so
 * shadows, shades and backs are made before what they sit behind. After the build, listeners, the
 * DemoMotion component and a looping tween keep the screen moving.
 */
#include "scenes/demos/UIDemo.h"

#include <memory>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

const Color kInk = Color::FromBytes(38, 28, 64);
const Color kPink = Color::FromBytes(255, 59, 120);
const Color kMint = Color::FromBytes(38, 200, 140);
const Color kGold = Color::FromBytes(255, 196, 46);
const Color kOrange = Color::FromBytes(255, 138, 40);

// Made once per build and passed by reference, so elements of the same look share one sprite
// instead of generating their own.
struct Kit {
    std::shared_ptr<Sprite> round = Sprites::RoundedRect(28);
    std::shared_ptr<Sprite> pill = Sprites::RoundedRect(48);
    std::shared_ptr<Sprite> circle = Sprites::Circle(96);
    std::shared_ptr<Sprite> ring = Sprites::Circle(128, 14);
    std::shared_ptr<Sprite> shadow = Sprites::SoftShadow(28, 24);
};

// Both anchors are the same point, so the size delta is the element's actual size and pos is the
// offset of its pivot from that point of the parent. Y points up, which is why offsets from a top
// anchor are negative.
RectTransform* Node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    RectTransform* rt = GetRect(CreateUIObject(name, parent));
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    return rt;
}

Image* Panel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
             const std::shared_ptr<Sprite>& sprite) {
    Image* img = Node(name, parent, anchor, pos, size)->gameObject->AddComponent<Image>();
    img->SetSprite(sprite);
    // Sliced drawing stretches only the middle of the sprite, so the rounded corners keep their
    // shape at different panel sizes.
    img->SetType(Image::Type::Sliced);
    img->SetColor(c);
    return img;
}

// Fills the parent, less inset.x on the left and right and inset.y at the top and bottom. Callers
// that want another box set the anchors, size and position again afterwards.
Text* Label(Transform* parent, const std::string& text, float size, Color c, TextAnchor align, Vector2 inset = {0, 0}) {
    GameObject* go = CreateUIObject("Label", parent);
    GetRect(go)->StretchToParent(inset.x, inset.y, inset.x, inset.y);
    Text* t = go->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(align);
    t->SetText(text);
    // Text takes no pointer hits, so a press on a caption reaches the button or field beneath it.
    t->raycastTarget = false;
    return t;
}

// A drop shadow behind a panel: the blurred sprite, a little lower and larger.
void DropShadow(const Kit& kit, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    // The extra 40 is shared by both sides, 20 each, around a centre 10 lower. The 980 by 880
    // sheet at y = -230 gets a 1020 by 920 shadow at -240.
    Image* s =
        Panel("Shadow", parent, anchor, pos + Vector2{0, -10}, size + Vector2{40, 40}, {0, 0, 0, 0.35f}, kit.shadow);
    s->raycastTarget = false;
}

// A button is two siblings: a darker copy as its lower edge, then the face carrying the Button
// component. Only the face is returned, so moving or hiding it later leaves the shade where it
// was.
Button* MakeButton(const Kit& kit, Transform* parent, const std::string& caption, Vector2 anchor, Vector2 pos,
                   Vector2 size, Color c) {
    // Same size but 10 lower, with the colour at 70 percent, so a strip shows under the face. It
    // ignores the pointer, leaving the face as the only part that can be pressed.
    Image* shade =
        Panel("ButtonShade", parent, anchor, pos + Vector2{0, -10}, size, c * Color(0.7f, 0.7f, 0.7f, 1), kit.pill);
    shade->raycastTarget = false;
    Image* img = Panel("Button", parent, anchor, pos, size, c, kit.pill);
    auto* grad = img->gameObject->AddComponent<Gradient>();
    grad->from = Color(0.85f, 0.85f, 0.85f, 1);
    grad->to = Color::white();
    Button* b = img->gameObject->AddComponent<Button>();
    Text* t = Label(img->transform, caption, 52, Color::white(), TextAnchor::MiddleCenter);
    t->SetFontStyle(FontStyle::Bold);
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.3f};
    sh->effectDistance = {0, -4};
    return b;
}

// Builds a row whose pos is its left middle edge, measured from the parent's top left corner. The
// track carries the Toggle and takes the presses, as the fill, knob and caption all ignore the
// pointer.
Toggle* MakeToggle(const Kit& kit, Transform* parent, const std::string& caption, Vector2 pos, bool on) {
    RectTransform* row = Node("Toggle" + caption, parent, {0, 1}, pos, {440, 110});
    row->SetPivot({0, 0.5f});
    Image* track =
        Panel("Track", row->transform, {0, 0.5f}, {70, 0}, {140, 76}, Color::FromBytes(220, 214, 235), kit.pill);
    Image* fill = Panel("On", track->transform, {0.5f, 0.5f}, {0, 0}, {140, 76}, kMint, kit.pill);
    fill->raycastTarget = false;
    // The knob's centre sits 32 from the middle: 32 + 31 of its own radius is 63 out of the
    // track's half width of 70. That leaves a margin of 7, the same as above and below (76 - 62,
    // halved).
    RectTransform* knobRt = Node("Knob", track->transform, {0.5f, 0.5f}, {on ? 32.0f : -32.0f, 0}, {62, 62});
    Image* knob = knobRt->gameObject->AddComponent<Image>();
    knob->SetSprite(kit.circle);
    knob->raycastTarget = false;
    Toggle* t = track->gameObject->AddComponent<Toggle>();
    t->graphic = fill;
    // The knob was already placed for this state above, so no change event is needed to move it.
    t->SetIsOnWithoutNotify(on);
    // Captures the knob by raw pointer, which holds while the toggle and its child knob live
    // together. The offsets must match the starting ones above.
    t->onValueChanged.AddListener(
        [knobRt](bool v) { DOAnchorPosX(knobRt, v ? 32.0f : -32.0f, 0.15f).SetUpdate(true); });
    Text* l = Label(row->transform, caption, 44, kInk, TextAnchor::MiddleLeft, {0, 0});
    // Replaces the stretch done by Label: the track takes the first 140 units, and 170 leaves a
    // gap of 30 before the caption.
    GetRect(l)->StretchToParent(170, 0, 0, 0);
    return t;
}

// Spins the radial ring and breathes the bar so the screen is alive in the window.
class DemoMotion : public Behaviour {
public:
    Image* ring = nullptr;
    Image* bar = nullptr;
    Text* timer = nullptr;
    void Update() override {
        float t = Time::time;
        // Works out to 0.75 + 0.25 * sin, so the ring swings between half and completely full,
        // once in about 7.9 s.
        if (ring) ring->SetFillAmount(0.5f + 0.5f * std::sin(t * 0.8f) * 0.5f + 0.25f);
        // Reads the fill back from the ring so the two agree. Treating a full ring as 60 s, 0.75
        // shows as 45s, and the cast drops any fraction.
        if (timer && ring) timer->SetText(std::to_string((int)(ring->fillAmount() * 60)) + "s");
    }
};

}  // namespace

void BuildUIDemo() {
    Kit kit;
    GameObject* root = CreateUIObject("UIDemoCanvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    // Halfway between scaling by width and scaling by height, so neither alone decides the size on
    // other aspect ratios.
    scaler->matchWidthOrHeight = 0.5f;
    Transform* R = root->transform;

    // Background: a vertical gradient and a soft glow.
    Image* bg = CreateUIObject("Background", R)->AddComponent<Image>();
    GetRect(bg)->StretchToParent();
    auto* bgGrad = bg->gameObject->AddComponent<Gradient>();
    bgGrad->from = Color::FromBytes(255, 140, 170);
    bgGrad->to = Color::FromBytes(92, 52, 168);
    // Keeps the full-screen image from taking pointer hits.
    bg->raycastTarget = false;

    // ---- top bar: title and coins ----
    Text* title = Label(R, "<b>ELIMINATION</b>", 96, Color::white(), TextAnchor::UpperCenter);
    // The anchors span the parent's top edge, so a width delta of 0 means full width, while 140 is
    // the real height. With the pivot on top, the box starts 150 below the edge.
    GetRect(title)->SetAnchors({0, 1}, {1, 1});
    GetRect(title)->SetPivot({0.5f, 1});
    GetRect(title)->SetSizeDelta({0, 140});
    GetRect(title)->SetAnchoredPosition({0, -150});
    auto* outline = title->gameObject->AddComponent<Outline>();
    outline->effectColor = Color::FromBytes(60, 20, 90, 200);
    outline->effectDistance = {4, 4};

    // The centre is 210 in from the right and half the width is 170, which leaves a margin of 40.
    Image* coins = Panel("Coins", R, {1, 1}, {-210, -80}, {340, 96}, {0, 0, 0, 0.35f}, kit.pill);
    Image* coinIcon =
        Node("CoinIcon", coins->transform, {0, 0.5f}, {48, 0}, {80, 80})->gameObject->AddComponent<Image>();
    coinIcon->SetSprite(kit.circle);
    coinIcon->SetColor(kGold);
    Text* coinText = Label(coins->transform, "12,500", 48, Color::white(), TextAnchor::MiddleRight, {28, 0});
    coinText->SetFontStyle(FontStyle::Bold);
    Image* gear = Panel("Settings", R, {0, 1}, {90, -80}, {96, 96}, {0, 0, 0, 0.35f}, kit.circle);
    Label(gear->transform, "≡", 56, Color::white(), TextAnchor::MiddleCenter);
    gear->gameObject->AddComponent<Button>();

    // ---- the mini-game cards: a horizontal scroll view with snapping ----
    RectTransform* strip = Node("Cards", R, {0.5f, 1}, {0, -470}, {1080, 400});
    // Fully transparent, so it shows nothing itself but gives the strip a graphic for the mask and
    // for dragging.
    strip->gameObject->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    strip->gameObject->AddComponent<Mask>();
    auto* scroll = strip->gameObject->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->snapToChildren = true;
    RectTransform* content = Node("Content", strip->transform, {0, 0.5f}, {0, 0}, {100, 400});
    content->SetPivot({0, 0.5f});
    auto* row = content->gameObject->AddComponent<HorizontalLayoutGroup>();
    // The side padding is (1080 - 700) / 2 = 190, half of what a card leaves free in the strip, so
    // the first and last cards can also come to rest in the centre. Change it together with the
    // card or strip width.
    row->padding = {190, 190, 10, 20};
    row->spacing = 40;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    // Overrides the width of 100 given above: five cards, four gaps and the padding make 3500 +
    // 160 + 380 = 4040.
    content->gameObject->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    const char* games[] = {"RED LIGHT\nGREEN LIGHT", "DALGONA", "TUG OF WAR", "MARBLES", "GLASS BRIDGE"};
    const Color cardColors[] = {kPink, kOrange, Color::FromBytes(70, 160, 255), kMint, Color::FromBytes(160, 90, 255)};
    // The count must match both arrays above. cardColors is used again by the shop grid further
    // down.
    for (int i = 0; i < 5; ++i) {
        Image* card = Panel("Card", content->transform, {0.5f, 0.5f}, {0, 0}, {700, 360}, Color::white(), kit.round);
        // Centred 125 below the card's top and 220 high, the art covers 15 to 235 of the card's
        // 360 and leaves the rest for the name.
        Image* art = Panel("Art", card->transform, {0.5f, 1}, {0, -125}, {660, 220}, cardColors[i], kit.round);
        auto* g = art->gameObject->AddComponent<Gradient>();
        g->from = Color(0.75f, 0.75f, 0.75f, 1);
        // The art and its shape ignore the pointer so that a press anywhere on the card goes to
        // the card's Button.
        art->raycastTarget = false;
        Image* shape =
            Node("Shape", art->transform, {0.5f, 0.5f}, {0, 0}, {140, 140})->gameObject->AddComponent<Image>();
        shape->SetSprite(i % 2 ? kit.ring : kit.circle);
        shape->SetColor({1, 1, 1, 0.85f});
        shape->raycastTarget = false;
        Text* name = Label(card->transform, games[i], 44, kInk, TextAnchor::LowerCenter, {20, 24});
        name->SetFontStyle(FontStyle::Bold);
        name->lineSpacing = 0.9f;
        card->gameObject->AddComponent<Button>();
    }

    // ---- a white card with text, buttons, toggles, slider and fills ----
    DropShadow(kit, R, {0.5f, 0.5f}, {0, -230}, {980, 880});
    Image* sheet = Panel("Sheet", R, {0.5f, 0.5f}, {0, -230}, {980, 880}, Color::white(), kit.round);
    Transform* S = sheet->transform;
    Text* rich = Label(S,
                       "<b>Bold</b>, <i>italic</i>, <color=#FF3B78>pink</color> and <size=60><b>big</b></size> "
                       "<color=#26C88CFF>nested <b>green <i>tags</i></b></color>",
                       40, kInk, TextAnchor::UpperLeft, {50, 0});
    // Swaps the full stretch for a strip along the sheet's top edge. The width delta of -100
    // leaves 50 free on each side, taking over from the inset passed to Label.
    GetRect(rich)->SetAnchors({0, 1}, {1, 1});
    GetRect(rich)->SetPivot({0.5f, 1});
    GetRect(rich)->SetSizeDelta({-100, 130});
    GetRect(rich)->SetAnchoredPosition({0, -40});
    Text* langs = Label(S, "Привет · Xin chào · 안녕하세요 · 你好 · こんにちは", 34, Color::FromBytes(110, 100, 140),
                        TextAnchor::UpperLeft);
    GetRect(langs)->SetAnchors({0, 1}, {1, 1});
    GetRect(langs)->SetPivot({0.5f, 1});
    GetRect(langs)->SetSizeDelta({-100, 60});
    GetRect(langs)->SetAnchoredPosition({0, -170});

    MakeButton(kit, S, "PLAY", {0.5f, 1}, {-230, -300}, {380, 130}, kMint);
    MakeButton(kit, S, "SHOP", {0.5f, 1}, {230, -300}, {380, 130}, kOrange);

    // Rows are 440 wide, so this one spans 50 to 490 and the next 520 to 960, inside the sheet's
    // 980.
    MakeToggle(kit, S, "Sound", {50, -440}, true);
    MakeToggle(kit, S, "Music", {520, -440}, false);

    // Slider: track, fill, handle.
    RectTransform* sliderRt = Node("Quality", S, {0.5f, 1}, {-90, -555}, {700, 40});
    Image* track = sliderRt->gameObject->AddComponent<Image>();
    track->SetSprite(kit.pill);
    track->SetType(Image::Type::Sliced);
    track->SetColor(Color::FromBytes(230, 224, 242));
    RectTransform* fillArea = Node("FillArea", sliderRt->transform, {0, 0}, {0, 0}, {0, 0});
    fillArea->StretchToParent();
    Image* fill = Panel("Fill", fillArea->transform, {0, 0}, {0, 0}, {0, 0}, kPink, kit.pill);
    // With a zero size delta the fill covers exactly its anchor span, here the left half of the
    // area.
    GetRect(fill)->SetAnchors({0, 0}, {0.5f, 1});
    RectTransform* handleArea = Node("HandleArea", sliderRt->transform, {0, 0}, {0, 0}, {0, 0});
    handleArea->StretchToParent();
    Image* handle =
        Node("Handle", handleArea->transform, {0.5f, 0.5f}, {0, 0}, {76, 76})->gameObject->AddComponent<Image>();
    handle->SetSprite(kit.circle);
    auto* hs = handle->gameObject->AddComponent<Outline>();
    hs->effectColor = {0, 0, 0, 0.12f};
    Slider* slider = sliderRt->gameObject->AddComponent<Slider>();
    slider->fillRect = GetRect(fill);
    slider->handleRect = GetRect(handle);
    // The range and whole-number mode come before the value, so that 2 is already within bounds
    // when it is set.
    slider->SetMaxValue(3);
    slider->SetWholeNumbers(true);
    slider->SetValue(2);
    // Starts with the name for value 2 because the listener is added after SetValue and so misses
    // that first change.
    Text* quality = Label(S, "HIGH", 40, kInk, TextAnchor::MiddleRight, {50, 0});
    GetRect(quality)->SetAnchors({0, 1}, {1, 1});
    GetRect(quality)->SetSizeDelta({-100, 60});
    GetRect(quality)->SetAnchoredPosition({0, -555});
    // The value is used directly as an index, so the names must cover 0 up to the maximum of 3.
    // Raising the maximum without adding a name would read past the array.
    slider->onValueChanged.AddListener([quality](float v) {
        const char* names[] = {"LOW", "NORMAL", "HIGH", "ULTRA"};
        quality->SetText(names[(int)v]);
    });

    // Fills: a radial cool-down ring and a progress bar.
    Image* ringBack = Node("RingBack", S, {0, 1}, {140, -690}, {170, 170})->gameObject->AddComponent<Image>();
    ringBack->SetSprite(kit.ring);
    ringBack->SetColor(Color::FromBytes(235, 230, 245));
    Image* ring = Node("Ring", S, {0, 1}, {140, -690}, {170, 170})->gameObject->AddComponent<Image>();
    ring->SetSprite(kit.ring);
    ring->SetColor(kGold);
    ring->SetType(Image::Type::Filled);
    ring->SetFillMethod(Image::FillMethod::Radial360);
    ring->fillOrigin = 2;
    // 0.7 of 60 is the 42 seconds in the label below, the same scale DemoMotion uses once it
    // starts updating.
    ring->SetFillAmount(0.7f);
    Text* timer = Label(ring->transform, "42s", 40, kInk, TextAnchor::MiddleCenter);
    timer->SetFontStyle(FontStyle::Bold);

    Image* barBack = Panel("BarBack", S, {0, 1}, {590, -660}, {600, 56}, Color::FromBytes(235, 230, 245), kit.pill);
    Image* bar = Panel("Bar", barBack->transform, {0, 0}, {0, 0}, {0, 0}, kMint, kit.pill);
    // The right anchor is the progress: 0.65 of the 600 wide back makes a bar of 390.
    GetRect(bar)->SetAnchors({0, 0}, {0.65f, 1});
    Text* barText =
        Label(barBack->transform, "PLAYER LEFT: <size=44><b>12</b></size>", 34, kInk, TextAnchor::MiddleCenter);
    // The back is 56 high, so moving the label 70 down puts its middle 42 below the bar's lower
    // edge.
    GetRect(barText)->SetAnchoredY(-70);

    // Input field.
    Image* field = Panel("Name", S, {0.5f, 1}, {100, -800}, {700, 100}, Color::FromBytes(245, 242, 250), kit.round);
    Text* fieldText = Label(field->transform, "", 42, kInk, TextAnchor::MiddleLeft, {30, 0});
    Text* ph =
        Label(field->transform, "Your name", 42, Color::FromBytes(170, 160, 190), TextAnchor::MiddleLeft, {30, 0});
    ph->SetFontStyle(FontStyle::Italic);
    InputField* input;
    {
        // The text, placeholder and limit are assigned inside this scope, straight after the
        // component is added and before SetText and activation use them.
        ConstructionScope scope(field->gameObject);
        input = field->gameObject->AddComponent<InputField>();
        input->textComponent = fieldText;
        input->placeholder = ph;
        input->characterLimit = 16;
    }
    // Ten characters, within the limit of 16 set above.
    input->SetText("Player 456");
    input->ActivateInputField();

    // ---- shop grid ----
    RectTransform* grid = Node("Shop", R, {0.5f, 0}, {0, 160}, {1000, 200});
    auto* g = grid->gameObject->AddComponent<GridLayoutGroup>();
    // Five cells and four gaps fill the grid's width exactly: 5 * 180 + 4 * 25 = 1000.
    g->cellSize = {180, 180};
    g->spacing = {25, 25};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 5;
    g->childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 5; ++i) {
        Image* slot = Panel("Slot", grid->transform, {0.5f, 0.5f}, {0, 0}, {180, 180},
                            i == 1 ? kGold : Color(1, 1, 1, 0.9f), kit.round);
        slot->gameObject->AddComponent<Button>();
        Image* face =
            Node("Face", slot->transform, {0.5f, 0.5f}, {0, 12}, {100, 100})->gameObject->AddComponent<Image>();
        face->SetSprite(kit.circle);
        face->SetColor(cardColors[i]);
        face->raycastTarget = false;
        // The first slot is marked as owned, and the others cost 500, 1000, 1500 and 2000.
        Text* price = Label(slot->transform, i == 0 ? "OWNED" : std::to_string(500 * i), 30, kInk,
                            TextAnchor::LowerCenter, {0, 10});
        price->SetFontStyle(FontStyle::Bold);
    }

    // A toast and a faded overlay look (canvas group).
    RectTransform* toastRt = Node("Toast", R, {0.5f, 1}, {0, -700}, {760, 100});
    Image* toast = toastRt->gameObject->AddComponent<Image>();
    toast->SetSprite(kit.pill);
    toast->SetType(Image::Type::Sliced);
    toast->SetColor({0.1f, 0.06f, 0.2f, 0.85f});
    // The group's alpha multiplies that of its children and its own image: the background ends up
    // at 0.85 * 0.95, about 0.81.
    toastRt->gameObject->AddComponent<CanvasGroup>()->SetAlpha(0.95f);
    Label(toastRt->transform, "Buff is active!", 40, Color::white(), TextAnchor::MiddleCenter);

    // Sits on the canvas root and holds raw pointers to images and text below it, so they go away
    // together.
    auto* motion = root->AddComponent<DemoMotion>();
    motion->ring = ring;
    motion->bar = bar;
    motion->timer = timer;
    // Starts from the -700 set above and drifts 20 units up and back, 0.8 s each way, without end.
    DOAnchorPosY(toastRt, -680, 0.8f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
}
