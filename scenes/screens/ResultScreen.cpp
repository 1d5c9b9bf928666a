/*
 * Builds the result screen: an opaque full-size frame with a win, a lose and a continue panel, and
 * the coin balance and home button above them. BuildResultScreen makes the canvas and frame, adds
 * a UIGameOver, then hands it to the panel builders, which store in its fields the panels, buttons
 * and texts it has to drive. No click handler is attached here, so the builders decide looks and
 * layout while UIGameOver gets the pointers. The panel builders share the small helpers above
 * them, and the symbols come from one cached set. CoinBalance is the one class here that reacts to
 * events at run time.
 */
#include "scenes/screens/ResultScreen.h"

#include <algorithm>
#include <cmath>

#include "core/CoinManager.h"
#include "core/UserData.h"
#include "engine/core/Prefab.h"
#include "foundation/UIAnimation.h"
#include "scenes/screens/CoinCounter.h"
#include "scenes/screens/ScreenKit.h"
#include "services/AdsBannerArea.h"
#include "ui/UIGameOver.h"

using namespace engine;
using namespace screenkit;

namespace {

// Above the menus and the in-game frame, under the toasts and the message box (100).
constexpr int kSortingOrder = 60;

// ---- symbols (signed distances in units of the icon's radius) ----

float Box(Vector2 p, Vector2 c, Vector2 half) {
    // dx and dy are negative between a pair of opposite sides and positive beyond them. Outside,
    // the first term of the result gives the straight distance to the nearest side or corner;
    // inside, that term is 0 and the second gives minus the depth to the nearest side. At the
    // centre of a box with half size (0.09, 0.16) the result is -0.09.
    float dx = std::fabs(p.x - c.x) - half.x, dy = std::fabs(p.y - c.y) - half.y;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

float Home(Vector2 p) {
    float roof =
        std::min(SegmentDistance(p, {-0.5f, 0.0f}, {0, 0.46f}), SegmentDistance(p, {0, 0.46f}, {0.5f, 0.0f})) - 0.1f;
    // The max with a negated distance cuts the door out of the wall. At (0, -0.3) the wall gives
    // -0.15 and the door -0.09, so the max is 0.09, which is outside: a hole. The door reaches
    // down to -0.46, just past the wall's -0.45, so no thin strip is left under it.
    float body = std::max(Box(p, {0, -0.2f}, {0.3f, 0.25f}), -Box(p, {0, -0.3f}, {0.09f, 0.16f}));
    return std::min(roof, body);
}

struct Icons {
    std::shared_ptr<Sprite> coin, video, star, cross, home;
    static const Icons& Get() {
        // A function-local static: the lambda draws the sprites on the first Get() and later calls
        // return the same set. The sprites therefore live until the program ends, whatever happens
        // to the screen.
        static const Icons icons = [] {
            Icons i;
            i.coin = CoinIcon();
            i.video = Icon(Glyph::Play, palette::pink, 128);
            i.star = Icon([](Vector2 p) { return StarDistance(p, 0.66f, 0.28f); }, palette::gold, 256);
            i.cross = Icon(Glyph::Cross, palette::red, 256);
            i.home = Icon(Home, palette::pink, 136);
            return i;
        }();
        return icons;
    }
};

// ---- pieces ----

Image* Picture(const std::string& name, Transform* parent, Vector2 pos, float size,
               const std::shared_ptr<Sprite>& sprite) {
    Image* img = Node(name, parent, {0.5f, 0.5f}, pos, {size, size})->gameObject->AddComponent<Image>();
    img->SetSprite(sprite);
    // Pictures lie on top of buttons, so they must let taps through to the graphic beneath that
    // receives them.
    img->raycastTarget = false;
    return img;
}

Text* TextAt(Transform* parent, Vector2 pos, Vector2 size, const std::string& text, float fontSize, Color c,
             bool bold = true, TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform* box = Node("Text", parent, {0.5f, 0.5f}, pos, size);
    Text* t = Label(box->transform, text, fontSize, c, align, bold);
    // A translation or number wider than its box runs past the sides instead of breaking onto a
    // second line.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

void Outlined(Text* t, float width = 5) {
    auto* o = t->gameObject->AddComponent<Outline>();
    o->effectColor = Color(palette::night.r, palette::night.g, palette::night.b, 0.85f);
    o->effectDistance = {width, width};
}

void Shadowed(Text* t) {
    auto* s = t->gameObject->AddComponent<Shadow>();
    s->effectColor = {0, 0, 0, 0.35f};
    s->effectDistance = {0, -6};
}

// Makes a full-frame panel that slides in from the bottom edge and fades out, and returns its
// animation. The caller keeps that pointer in UIGameOver, which is how one panel is played without
// the others.
UIAnimation* SlidingPanel(const std::string& name, Transform* frame) {
    RectTransform* rt = Stretch(name, frame);
    rt->gameObject->AddComponent<CanvasGroup>();
    rt->gameObject->AddComponent<AdsBannerArea>();  // the lowest buttons stay above the banner
    auto* a = rt->gameObject->AddComponent<UIAnimation>();
    a->dontPlayWithParent = true;  // the screen picks its panel
    a->animationIn = UIAnimation::Type::SlideIn;
    a->startPos = a->endPos = UIAnimation::MovePosition::BottomScreenEdge;
    a->timeAnimationIn = 0.35f;
    a->animationOut = UIAnimation::Type::FadeOut;
    a->timeAnimationOut = 0.15f;
    return a;
}

// A soft halo and a big disc badge with its symbol, over a title ribbon.
void Crest(Transform* panel, const std::shared_ptr<Sprite>& badge, Color halo, const std::string& title,
           const std::string& key, Color ribbon) {
    const Kit& kit = Kit::Get();
    // The two discs overlap, so the halo brightens in steps towards the badge. With an alpha of
    // 0.12 the outer band has 0.12, and the inner 620 disc has 1 - 0.88 * 0.88, about 0.23.
    for (float size : {820.0f, 620.0f}) {
        Image* glow = Panel("Halo", panel, {0.5f, 0.5f}, {0, 470}, {size, size}, halo, kit.circle);
        glow->raycastTarget = false;
    }
    // 370 against the badge's 330 leaves a white rim of 20 around it. It has to be created before
    // the badge, since later siblings draw on top.
    Image* ring = Panel("Ring", panel, {0.5f, 0.5f}, {0, 470}, {370, 370}, Color(1, 1, 1, 0.9f), kit.circle);
    ring->raycastTarget = false;
    Picture("Badge", panel, {0, 470}, 330, badge);
    DropShadow(panel, {0.5f, 0.5f}, {0, 190}, {880, 170});
    Image* band = Panel("Ribbon", panel, {0.5f, 0.5f}, {0, 190}, {880, 170}, ribbon, kit.pill);
    band->raycastTarget = false;
    auto* g = band->gameObject->AddComponent<Gradient>();
    g->from = Color(0.8f, 0.8f, 0.8f, 1);
    g->to = Color::white();
    Text* t = Localize(Label(band->transform, title, 104, Color::white(), TextAnchor::MiddleCenter, true), key, true);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    Shadowed(t);
}

Button* TextButton(Transform* parent, const std::string& name, Vector2 pos, const std::string& caption,
                   const std::string& key) {
    RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, pos, {560, 110});
    Image* hit = rt->gameObject->AddComponent<Image>();
    // Fully transparent, yet still a raycast target: it makes the whole 560 x 110 area tappable,
    // not just the letters.
    hit->SetColor({1, 1, 1, 0});
    Button* b = rt->gameObject->AddComponent<Button>();
    Text* t =
        Localize(Label(rt->transform, caption, 50, Color(1, 1, 1, 0.72f), TextAnchor::MiddleCenter, true), key, true);
    // The button's state colours go to the caption, because tinting the transparent image would
    // show nothing.
    b->targetGraphic = t;
    return b;
}

// A pill button with a symbol on its left and its caption beside it.
Button* IconButton(Transform* parent, const std::string& name, Vector2 pos, Vector2 size, Color c,
                   const std::shared_ptr<Sprite>& icon, const std::string& caption, const std::string& key,
                   Text** label = nullptr) {
    Text* t = nullptr;
    Button* b = PillButton(parent, name, {0.5f, 0.5f}, pos, size, c, &t);
    t->SetText(caption);
    // An empty key leaves the caption unlocalized, for buttons whose text is a number set at run
    // time, such as the x5 sum.
    if (!key.empty()) Localize(t, key, true);
    t->SetFontSize(64);
    if (icon) {
        // The caption's parent is the pill's face, so a symbol put there stays together with the
        // caption.
        Transform* face = t->transform->parent();
        // Places the symbol in the pill's rounded left end. For 780 x 190 the centre is at -390 +
        // 95 + 6 = -289 and the size is 134, so it ends 168 from the left edge; the caption's
        // inset of 170 on the next line starts just after it. Without an icon the caption keeps
        // the full face.
        Picture("Icon", face, {-size.x * 0.5f + size.y * 0.5f + 6, 0}, size.y - 56, icon);
        GetRect(t)->StretchToParent(size.y - 20, 0, 0, 0);
    }
    if (label) *label = t;
    return b;
}

// The user's balance, kept up to date while shown.
class CoinBalance : public Behaviour {
public:
    Text* label = nullptr;

protected:
    void OnEnable() override {
        // Reads the balance on enabling, because changes made while this was disabled were not
        // heard. The 0 merely fills the first parameter, which Show ignores.
        Show(0, CoinManager::totalCoin());
        UserData::OnCoinChanged += {this, &CoinBalance::Show};
    }
    // Must name the same object and method as the subscription in OnEnable; otherwise the event
    // would keep calling a disabled or destroyed component.
    void OnDisable() override { UserData::OnCoinChanged -= {this, &CoinBalance::Show}; }

private:
    void Show(int, int current) {
        // The label is assigned after the component is added, so it may still be null here.
        if (label) label->SetText(std::to_string(current));
    }
};

// At the coin counter's place: the counter, over every screen, stands on it while the result shows.
GameObject* MoneyContainer(Transform* frame) {
    Text* t = nullptr;
    GameObject* pill = CoinPill(frame, "MoneyContainer", &t);
    pill->AddComponent<CoinBalance>()->label = t;  // enabled once the screen's scope ends
    return pill;
}

Button* HomeButton(Transform* frame) {
    RectTransform* rt = Node("BackButton", frame, {0, 1}, {120, -120}, {136, 136});
    // Lip and face are children, so the face draws over its lip.
    Image* lip = Panel("Lip", rt->transform, {0.5f, 0.5f}, {0, -8}, {136, 136}, {0, 0, 0, 0.3f}, Kit::Get().circle);
    lip->raycastTarget = false;
    Image* face = Picture("Face", rt->transform, {0, 0}, 136, Icons::Get().home);
    // The tap area sits on the root because both the lip and the face let raycasts through. It is
    // transparent, so the button tints the face instead.
    Image* hit = rt->gameObject->AddComponent<Image>();
    hit->SetColor({1, 1, 1, 0});
    Button* b = rt->gameObject->AddComponent<Button>();
    b->targetGraphic = face;
    return b;
}

// Fills the win panel from top to bottom and stores its animation, level text, coin texts and two
// buttons in s. The texts given here stand until they are replaced through those pointers.
void BuildWin(UIGameOver* s, Transform* frame) {
    const Kit& kit = Kit::Get();
    s->animWin = SlidingPanel("WinPanel", frame);
    Transform* P = s->animWin->transform;
    Crest(P, Icons::Get().star, Color(1, 0.86f, 0.4f, 0.12f), "VICTORY!", "result_victory", palette::mint);
    s->txtLevel = TextAt(P, {0, 50}, {900, 80}, "CHALLENGE 1", 54, Color(1, 1, 1, 0.85f));

    // The round's coins on a card.
    DropShadow(P, {0.5f, 0.5f}, {0, -150}, {760, 240});
    Image* card = Panel("CoinCard", P, {0.5f, 0.5f}, {0, -150}, {760, 240}, palette::ink, kit.round);
    card->raycastTarget = false;
    auto* rim = card->gameObject->AddComponent<Outline>();
    rim->effectColor = {1, 1, 1, 0.18f};
    Localize(TextAt(card->transform, {0, 70}, {700, 60}, "COINS EARNED", 40, palette::mist * Color(1, 1, 1, 0.8f)),
             "result_coins_earned", true);
    Picture("Coin", card->transform, {-150, -30}, 120, Icons::Get().coin);
    // Left-aligned from x = 70 - 170 = -100, beside the coin, so a longer sum grows to the right
    // and not back over the coin.
    s->txtCoin = TextAt(card->transform, {70, -30}, {340, 130}, "+0", 100, palette::gold, true, TextAnchor::MiddleLeft);
    Outlined(s->txtCoin, 4);

    // Five times the coins for a video: the sum with a coin, an "x5" sticker on the corner.
    s->x5Button =
        IconButton(P, "X5Button", {0, -440}, {780, 190}, palette::pink, Icons::Get().video, "", "", &s->txtX5Coin);
    s->txtX5Coin->SetFontSize(76);
    // Replaces the inset set by IconButton. The text now spans -200 to 270 on the 780 wide face
    // and is centred at 35, between the video symbol at -289 and the coin at 250.
    GetRect(s->txtX5Coin)->StretchToParent(190, 0, 120, 0);
    Transform* face = s->txtX5Coin->transform->parent();
    Picture("Coin", face, {250, 0}, 100, Icons::Get().coin);
    // Hangs on the button's top right corner, so it moves with the button; the negative angle
    // tilts it clockwise.
    Image* sticker =
        Panel("Sticker", s->x5Button->transform, {1, 1}, {-40, -20}, {150, 150}, palette::gold, kit.circle);
    sticker->raycastTarget = false;
    sticker->transform->SetLocalEulerAngles({0, 0, -14});
    // bonusAds is read once, while building, and no pointer to this text is kept. Its value must
    // be set before BuildWin runs for the sticker to match the multiplier.
    Text* x5 =
        Label(sticker->transform, "x" + std::to_string(s->bonusAds), 64, palette::ink, TextAnchor::MiddleCenter, true);
    x5->horizontalOverflow = HorizontalWrapMode::Overflow;

    s->noScaleButton = TextButton(P, "NoScaleButton", {0, -650}, "NO, THANKS", "result_no_thanks");
}

void BuildLose(UIGameOver* s, Transform* frame) {
    s->animLose = SlidingPanel("LosePanel", frame);
    Transform* P = s->animLose->transform;
    Crest(P, Icons::Get().cross, Color(1, 0.3f, 0.4f, 0.12f), "ELIMINATED", "result_eliminated", palette::red);
    Localize(TextAt(P, {0, 40}, {900, 80}, "The game is not over yet", 50, Color(1, 1, 1, 0.8f), false),
             "result_not_over");

    // Next and next-by-video share one place; the flow shows one of them.
    s->nextButton =
        IconButton(P, "NextButton", {0, -170}, {780, 180}, palette::sky, nullptr, "NEXT GAME", "result_next_game");
    // Same place and size as NextButton but created later, so it would cover that one if both were
    // active.
    s->nextButtonByAd = IconButton(P, "NextButtonByAd", {0, -170}, {780, 180}, palette::pink, Icons::Get().video,
                                   "NEXT GAME", "result_next_game");
    s->restartButton =
        IconButton(P, "RestartButton", {0, -400}, {780, 180}, palette::mint, nullptr, "RETRY", "result_retry");
}

// Builds the offer to go on after losing: the countdown dial, an info line, three ways to pay and
// a refusal. The parts that change during the countdown are stored in s; the track and the rims
// are fixed decoration.
void BuildContinue(UIGameOver* s, Transform* frame) {
    const Kit& kit = Kit::Get();
    s->animContinue = SlidingPanel("ContinuePanel", frame);
    Transform* P = s->animContinue->transform;
    Text* title = Localize(TextAt(P, {0, 640}, {1000, 150}, "CONTINUE?", 120, Color::white()), "result_continue", true);
    Shadowed(title);
    s->rebornByDes = TextAt(P, {0, 530}, {1000, 80}, "second change", 56, palette::gold);

    // The countdown: a ring that empties, a marker riding its end, the seconds in the middle; a tap skips one.
    const float ring = 560;
    RectTransform* dial = Node("RebornBySkipButton", P, {0.5f, 0.5f}, {0, 150}, {ring, ring});
    Image* hit = dial->gameObject->AddComponent<Image>();
    // This disc is both the dial's dark background and the button's tap area; the pictures laid
    // over it ignore raycasts.
    hit->SetSprite(kit.circle);
    hit->SetColor(Color(palette::night.r, palette::night.g, palette::night.b, 0.75f));
    s->rebornBySkipButton = dial->gameObject->AddComponent<Button>();
    s->rebornBySkipButton->targetGraphic = hit;
    // Track and fill use the same sprite and size, so the pale track shows exactly where the fill
    // has emptied.
    Image* track = Picture("Track", dial->transform, {0, 0}, ring - 20, Sprites::Circle(512, 40));
    track->SetColor(Color(1, 1, 1, 0.14f));
    Image* fill = Picture("Fill", dial->transform, {0, 0}, ring - 20, Sprites::Circle(512, 40));
    // The fill method, origin and direction below take effect only for the Filled type; a simple
    // image would draw the whole ring.
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Radial360);
    fill->fillOrigin = 2;         // from the top
    fill->fillClockwise = false;  // the marker turns with positive angles
    fill->SetColor(palette::pink);
    auto* fg = fill->gameObject->AddComponent<Gradient>();
    fg->from = Color::FromBytes(255, 200, 120);
    fg->to = Color::white();
    s->rebornByCountDownImage = fill;
    // An empty node at the dial's centre. The dot hangs 540 / 2 - 20 = 250 above it, so turning
    // the node carries the dot along the ring.
    RectTransform* pivot = Node("Marker", dial->transform, {0.5f, 0.5f}, {0, 0}, {10, 10});
    Image* dot = Picture("Dot", pivot->transform, {0, (ring - 20) * 0.5f - 20}, 76, kit.circle);
    dot->SetColor(palette::gold);
    auto* dotRim = dot->gameObject->AddComponent<Outline>();
    dotRim->effectColor = Color::white();
    dotRim->effectDistance = {4, 4};
    // The pivot is stored, not the dot, because the dot's own rotation would not move it. With a
    // quarter left, the arc runs counter-clockwise from the top to the left side, and a turn of
    // +90 degrees puts the dot at (-250, 0), on its end.
    s->rebornByCountDownImageDotTransform = pivot->transform;
    s->rebornByCountDownText = TextAt(dial->transform, {0, 0}, {400, 300}, "5", 240, Color::white());
    Outlined(s->rebornByCountDownText, 6);

    s->rebornByInfo = TextAt(P, {0, -230}, {960, 90}, "", 48, Color(1, 1, 1, 0.78f), false);

    // One way to pay is shown; they share the slot.
    s->rebornByFreeButton =
        IconButton(P, "RebornByFreeButton", {0, -430}, {780, 190}, palette::mint, nullptr, "REVIVE", "result_revive");
    s->rebornByAdsButton = IconButton(P, "RebornByAdsButton", {0, -430}, {780, 190}, palette::pink, Icons::Get().video,
                                      "REVIVE", "result_revive");
    Text* coinCaption = nullptr;
    s->rebornByCoinButton = IconButton(P, "RebornByCoinButton", {0, -430}, {780, 190}, palette::gold, nullptr, "REVIVE",
                                       "result_revive", &coinCaption);
    // Keeps the caption in the left part, from -350 to 10 on the 780 wide face, which leaves the
    // right for the coin (100 to 200) and the price.
    GetRect(coinCaption)->StretchToParent(40, 0, 380, 0);
    Transform* coinFace = coinCaption->transform->parent();
    Picture("Coin", coinFace, {150, 0}, 100, Icons::Get().coin);
    // The price is a text apart from the localized caption, so it can change without touching the
    // translation. It is left-aligned from 280 - 90 = 190, right beside the coin.
    s->rebornByCoinDes =
        TextAt(coinFace, {280, 0}, {180, 120}, "-50", 64, Color::white(), true, TextAnchor::MiddleLeft);
    Shadowed(s->rebornByCoinDes);

    s->noThanksButton = TextButton(P, "NoThanksButton", {0, -660}, "NO, THANKS", "result_no_thanks");
}

}  // namespace

// Returns the UIGameOver object, not the canvas that holds it. A null uiRoot is accepted and
// leaves the canvas without a parent.
GameObject* BuildResultScreen(GameObject* uiRoot) {
    GameObject* canvasGo = CreateUIObject("ResultCanvas", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();

    RectTransform* screen = Stretch("UIGameOver", canvasGo->transform);
    RectTransform* frame = Stretch("Frame", screen->transform);
    // Opaque: the round's clock, buff buttons and stick (lower canvases) must not show through the panels.
    frame->gameObject->AddComponent<Image>();
    auto* dg = frame->gameObject->AddComponent<Gradient>();
    dg->from = Color::FromBytes(20, 12, 40);
    dg->to = Color::FromBytes(70, 28, 104);
    // Gives the frame one alpha for everything inside it, so panels, balance and home button can
    // fade as a whole.
    frame->gameObject->AddComponent<CanvasGroup>();
    auto* anim = frame->gameObject->AddComponent<UIAnimation>();
    anim->animationIn = UIAnimation::Type::FadeIn;
    anim->animationOut = UIAnimation::Type::FadeOut;
    anim->timeAnimationIn = 0.25f;
    anim->timeAnimationOut = 0.2f;

    // Opened before UIGameOver is added and closed on return, so components created under the
    // screen are enabled after their fields are filled. Without it CoinBalance would run OnEnable
    // before its label was set, and UIGameOver could start with null buttons.
    ConstructionScope scope(screen->gameObject);
    auto* s = screen->gameObject->AddComponent<UIGameOver>();
    s->anim = anim;
    BuildContinue(s, frame->transform);
    BuildLose(s, frame->transform);
    BuildWin(s, frame->transform);
    // The balance and the home button come after the three full-frame panels, so they draw above
    // them and get taps first.
    s->moneyContainer = MoneyContainer(frame->transform);
    s->backButton = HomeButton(frame->transform);
    return screen->gameObject;
}
