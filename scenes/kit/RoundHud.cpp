/*
 * Assembles a round's display in code: one canvas holding a panel for the round kind, plus
 * optional buff buttons, a score pill and action buttons. BuildRoundHud picks the display
 * component, and the helpers create the widgets and store pointers to them in that component's
 * fields, which is how the display reaches what it has to update. Small builders such as Deco,
 * RaisedPanel and Line give the parts a common look. Widgets that depend on the state of play
 * start hidden. The returned RoundHud gives the caller the canvas, the display and the optional
 * parts.
 */
#include "scenes/kit/RoundHud.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventDispatcher.h"
#include "foundation/UIPerfectToast.h"
#include "gameplay/buffs/BuffManager.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/UIButtonBuff.h"
#include "ui/UICountDownBase.h"
#include "ui/UIInfo.h"
#include "ui/UIInfoGrass.h"
#include "ui/UIInfoRightChoice.h"
#include "ui/UIInfoTugOfWar.h"
#include "ui/UIScore.h"

using namespace engine;
using namespace screenkit;

namespace {

// Under the main scene's screens (100): the toast, the box and the result screen cover the round's display.
constexpr int kSortingOrder = 10;
constexpr int kTargetSlots = 5;  // the most victims a sniper wave names

// The HUD's sprites, their nine-slice borders scaled to its 360x640 units.
struct HudKit {
    std::shared_ptr<Sprite> panel, pill, disc, ring;
    // The sprites are made on the first call and then shared by all later HUDs; the static kit
    // holds its references until the program ends.
    static const HudKit& Get() {
        static const HudKit kit = [] {
            HudKit k;
            k.panel = Sprites::RoundedRect(36, 0, 3.0f);
            k.pill = Sprites::RoundedRect(56, 0, 3.0f);
            k.disc = Sprites::Circle(128);
            k.ring = Sprites::Circle(128, 18);
            return k;
        }();
        return kit;
    }
};

const Color kPanel(palette::night.r, palette::night.g, palette::night.b, 0.88f);
const Color kLip(0, 0, 0, 0.3f);

// A graphic that never takes a touch: the HUD must not swallow the joystick's fingers.
Image* Deco(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
            const std::shared_ptr<Sprite>& sprite) {
    Image* img = Panel(name, parent, anchor, pos, size, c, sprite);
    img->raycastTarget = false;
    return img;
}

// A panel with a darker lip under it, the game's raised look.
Image* RaisedPanel(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    // The lip is created first so that the face is drawn over it. It is a sibling of the returned
    // face, not a child, so hiding the face alone leaves the lip on screen; anything that must
    // vanish as a whole needs a holder around both, as in Sign.
    Deco(name + "Lip", parent, anchor, pos + Vector2{0, -3}, size, kLip, HudKit::Get().pill);
    return Deco(name, parent, anchor, pos, size, c, HudKit::Get().pill);
}

Text* Line(Transform* parent, const std::string& text, float size, Color c, bool bold = true) {
    Text* t = Label(parent, text, size, c, TextAnchor::MiddleCenter, bold);
    // Overflow lets a caption run past its box on one line instead of wrapping, so the boxes need
    // not be sized to the exact text.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.35f};
    sh->effectDistance = {0, -1.5f};
    return t;
}

// A thin bar whose fill shows a part left.
Image* FillBar(const std::string& name, Transform* parent, Vector2 pos, float width, Color c) {
    // The pale track goes in first and stays at full width behind the fill. Only the fill is
    // returned, for the caller to hand to a display as its imgFill.
    Deco(name + "Track", parent, {0.5f, 1}, pos, {width, 7}, {1, 1, 1, 0.22f}, HudKit::Get().pill);
    Image* fill = Deco(name, parent, {0.5f, 1}, pos, {width, 7}, c, nullptr);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->fillOrigin = 0;
    return fill;
}

// Red glow along the four edges of the screen.
GameObject* EdgeWarning(Transform* parent) {
    RectTransform* root = Stretch("Warning", parent);
    // Both colours share the same red and differ only in alpha, so the glow fades out without
    // shifting its hue. In the table below, from and to are ordered so that the opaque end is at
    // the screen's border: the left strip runs on to off, the right one off to on.
    const Color on(1, 0.16f, 0.2f, 0.62f), off(1, 0.16f, 0.2f, 0);
    struct Edge {
        const char* name;
        Vector2 min, max;
        Gradient::Direction dir;
        Color from, to;
    } edges[] = {{"Left", {0, 0}, {0, 1}, Gradient::Direction::Horizontal, on, off},
                 {"Right", {1, 0}, {1, 1}, Gradient::Direction::Horizontal, off, on},
                 {"Top", {0, 1}, {1, 1}, Gradient::Direction::Vertical, off, on},
                 {"Bottom", {0, 0}, {1, 0}, Gradient::Direction::Vertical, on, off}};
    for (const Edge& e : edges) {
        RectTransform* rt = GetRect(CreateUIObject(e.name, root->transform));
        rt->SetAnchors(e.min, e.max);
        // Equal x anchors mean a strip along the left or right side. Its anchors already stretch
        // it over the full height, so the size delta adds only the 26 units of thickness and
        // nothing to the length.
        const bool vertical = e.min.x == e.max.x;
        rt->SetSizeDelta(vertical ? Vector2{26, 0} : Vector2{0, 26});
        // The pivot sits on the same border as the anchors, which makes the strip grow inwards.
        // With a pivot of 0 the right and top strips would lie outside the screen.
        rt->SetPivot({e.min.x == 1 ? 1.0f : 0.0f, e.min.y == 1 ? 1.0f : 0.0f});
        rt->SetAnchoredPosition({0, 0});
        Image* img = rt->gameObject->AddComponent<Image>();
        img->raycastTarget = false;
        auto* g = rt->gameObject->AddComponent<Gradient>();
        g->direction = e.dir;
        g->from = e.from;
        g->to = e.to;
    }
    // Hiding the shared root lets the display switch all four strips with one call.
    root->gameObject->SetActive(false);
    return root->gameObject;
}

// The clock pill (ring and "mm:ss") and, with `players`, the players-left line under it, shared by every kind.
void BuildClock(Transform* hud, UICountDownBase* display, bool ringIsFill, bool players = true) {
    const HudKit& kit = HudKit::Get();
    Image* pill = RaisedPanel("Clock", hud, {0.5f, 1}, {0, -34}, {152, 46}, kPanel);
    Deco("RingTrack", pill->transform, {0.5f, 0.5f}, {-49, 0}, {32, 32}, {1, 1, 1, 0.2f}, kit.ring);
    Image* ring = Deco("Ring", pill->transform, {0.5f, 0.5f}, {-49, 0}, {32, 32}, palette::gold, kit.ring);
    ring->SetType(Image::Type::Filled);
    ring->SetFillMethod(Image::FillMethod::Radial360);
    ring->fillOrigin = 2;
    Deco("Hub", pill->transform, {0.5f, 0.5f}, {-49, 0}, {8, 8}, palette::gold, kit.disc);
    RectTransform* time = Node("Time", pill->transform, {0.5f, 0.5f}, {17, 0}, {96, 46});
    display->txtTimeOut = Line(time->transform, "01:00", 27, Color::white());
    // A display has a single imgFill. Kinds that pass false here get theirs from a FillBar built
    // afterwards, in BuildRedLight or TurnLine, and their ring is not handed to the display.
    if (ringIsFill) display->imgFill = ring;
    // Leaving here means txtPlayer is not assigned for a display without the players line.
    if (!players) return;

    Image* line = RaisedPanel("Players", hud, {0.5f, 1}, {0, -76}, {184, 26},
                                 Color(palette::ink.r, palette::ink.g, palette::ink.b, 0.82f));
    display->txtPlayer = Line(line->transform, "Gamers are joining...", 12, palette::mist);
}

// A sign pill with a caption; hidden or shown by the display.
GameObject* Sign(const std::string& name, Transform* hud, Vector2 pos, Vector2 size, Color c, const std::string& text,
                 float fontSize) {
    // The holder contains both the face and its lip, so one SetActive on the returned object shows
    // or hides the entire sign.
    RectTransform* holder = Node(name, hud, {0.5f, 1}, pos, size);
    Image* face = RaisedPanel("Face", holder->transform, {0.5f, 0.5f}, {0, 0}, size, c);
    Line(face->transform, text, fontSize, Color::white());
    return holder->gameObject;
}

// Fills in the UIInfo fields for the lights, the warning and the sniper's wave. The two signs
// occupy the same spot, so they take turns: green is visible at the start and red is hidden.
void BuildRedLight(Transform* hud, UIInfo* info) {
    info->imgTextGreen = Sign("GreenLight", hud, {0, -114}, {140, 32}, palette::mint, "GREEN LIGHT", 16);
    info->imgTextRed = Sign("RedLight", hud, {0, -114}, {140, 32}, palette::red, "RED LIGHT", 16);
    info->imgTextRed->SetActive(false);
    info->imgFill = FillBar("LightFill", hud, {0, -137}, 124, palette::mint);
    info->warning = EdgeWarning(hud);

    // The sniper's wave: a mark per victim, crossed out as each is shot; the kill time under it.
    RectTransform* row = Node("SniperTargets", hud, {0.5f, 1}, {0, -168}, {200, 30});
    const float step = 36;
    for (int i = 0; i < kTargetSlots; ++i) {
        // Centres the row on its middle slot: with five slots, i = 0 gives -72, i = 2 gives 0 and
        // i = 4 gives 72. The marks are 30 wide, so a step of 36 leaves gaps of 6.
        const Vector2 at{(i - (kTargetSlots - 1) * 0.5f) * step, 0};
        Image* target = Deco("Target", row->transform, {0.5f, 0.5f}, at, {30, 30}, Color::white(),
                             Icon(Glyph::Target, palette::night, 96));
        // The cross is a child of its mark, so hiding an unused mark hides its cross as well.
        Image* done = Deco("Done", target->transform, {0.5f, 0.5f}, {0, 0}, {30, 30}, Color::white(),
                           Icon(Glyph::Cross, palette::red, 96));
        done->gameObject->SetActive(false);
        // Both lists are filled in the same pass, so one index means the same slot in each; keep
        // them in step when changing the loop.
        info->sniperTargets.push_back(target->gameObject);
        info->sniperTargetsDone.push_back(done->gameObject);
    }
    RectTransform* panel = Node("KillTime", row->transform, {0.5f, 0.5f}, {0, -40}, {132, 36});
    Image* face = RaisedPanel("Face", panel->transform, {0.5f, 0.5f}, {0, 0}, {132, 36}, kPanel);
    RectTransform* caption = Node("Caption", face->transform, {0.5f, 0.5f}, {-22, 0}, {80, 36});
    Line(caption->transform, "KILL TIME", 11, palette::mist);
    RectTransform* count = Node("Count", face->transform, {0.5f, 0.5f}, {40, 0}, {44, 36});
    info->txtKillTime = Line(count->transform, "00", 24, palette::gold);
    // The kill time sits inside the row and has its own switch, so it appears only when both the
    // row and this panel are active.
    panel->gameObject->SetActive(false);
    info->killTimePanel = panel->gameObject;
    info->sniperContainer = row->gameObject;
    row->gameObject->SetActive(false);
}

// Returns the text for the caller to keep as txtTurn, and as a side effect makes the bar under it
// the display's imgFill. It suits displays whose clock was built with ringIsFill false; otherwise
// the ring would lose its place as the fill.
Text* TurnLine(Transform* hud, UICountDownBase* display, const std::string& text) {
    Image* pill = RaisedPanel("Turn", hud, {0.5f, 1}, {0, -114}, {196, 32}, kPanel);
    Text* t = Line(pill->transform, text, 17, palette::gold);
    display->imgFill = FillBar("TurnFill", hud, {0, -137}, 156, palette::gold);
    return t;
}

struct BuffLook {
    Glyph glyph;
    Color color;
    const char* caption;
};

// Maps a buff's event to its picture, colour and caption. An event without a case of its own still
// gets a usable button, marked HELP.
BuffLook LookOf(EventID id) {
    switch (id) {
        case EventID::OnUISpeedBuff:
            return {Glyph::Speed, palette::sky, "SPEED"};
        case EventID::OnUIInviBuff:
            return {Glyph::Eye, Color::FromBytes(150, 92, 232), "HIDE"};
        case EventID::OnUIShieldBuff:
            return {Glyph::Shield, palette::mint, "SHIELD"};
        case EventID::OnUITimeBuff:
            return {Glyph::Clock, palette::gold, "+TIME"};
        case EventID::OnUIKillGunBuff:
            return {Glyph::Target, palette::red, "GUN"};
        case EventID::OnUIKillThrowBuff:
            return {Glyph::Throw, Color::FromBytes(255, 138, 46), "THROW"};
        case EventID::OnUITugIncreaseBuff:
            return {Glyph::Speed, palette::mint, "POWER"};
        case EventID::OnUITugX2ForceBuff:
            // Its only effect is the bubble round the user's gamer: the caption promises no more.
            return {Glyph::Shield, palette::gold, "BUBBLE"};
        case EventID::OnUITugReduceBuff:
            return {Glyph::Cross, palette::red, "WEAKEN"};
        case EventID::OnUIGuileBuff:
            return {Glyph::Eye, palette::gold, "HINT"};
        default:
            return {Glyph::Tip, palette::pink, "HELP"};
    }
}

// Buttons stack upwards from the lower right corner, 76 units apart: slot 0 is at y 112, slot 1 at
// 188 and slot 2 at 264. The spacing leaves room for the caption that hangs below each 50-unit
// disc.
UIButtonBuff* BuildBuffButton(Transform* hud, EventID id, int slot) {
    const HudKit& kit = HudKit::Get();
    const BuffLook look = LookOf(id);
    const float size = 50;
    // BuffName can give null, and building a string from null is undefined, hence the check and
    // the "?" in its place.
    RectTransform* holder = Node(std::string("Buff_") + (BuffManager::BuffName(id) ? BuffManager::BuffName(id) : "?"),
                                 hud, {1, 0}, {-34, 112 + slot * 76.0f}, {size, size});
    Deco("Lip", holder->transform, {0.5f, 0.5f}, {0, -3}, {size, size}, kLip, kit.disc);
    // This image has zero alpha and is there to receive touches, because the visible icon is made
    // by Deco and ignores them. The button's target graphic is the icon, so press feedback goes to
    // something the player can see.
    Image* hit = holder->gameObject->AddComponent<Image>();
    hit->SetSprite(kit.disc);
    hit->SetColor({1, 1, 1, 0});
    Image* icon = Deco("Icon", holder->transform, {0.5f, 0.5f}, {0, 0}, {size, size}, Color::white(),
                       Icon(look.glyph, look.color, 128));
    Button* b = holder->gameObject->AddComponent<Button>();
    b->targetGraphic = icon;

    // While the buff runs: the icon dimmed, a ring of the time left.
    RectTransform* process = Node("Process", holder->transform, {0.5f, 0.5f}, {0, 0}, {size, size});
    Deco("Shade", process->transform, {0.5f, 0.5f}, {0, 0}, {size, size}, {0.05f, 0.03f, 0.12f, 0.6f}, kit.disc);
    Image* left =
        Deco("TimeLeft", process->transform, {0.5f, 0.5f}, {0, 0}, {size - 4, size - 4}, Color::white(), kit.ring);
    left->SetType(Image::Type::Filled);
    left->SetFillMethod(Image::FillMethod::Radial360);
    left->fillOrigin = 2;
    // The ring starts empty and its parent is hidden, so a button that has not been used shows
    // neither the shade nor any time left.
    left->SetFillAmount(0);
    process->gameObject->SetActive(false);

    // The video badge and the caption.
    Deco("Video", holder->transform, {0.5f, 0.5f}, {18, 18}, {19, 19}, Color::white(),
         Icon(Glyph::Play, palette::gold, 64));
    RectTransform* cap = Node("Caption", holder->transform, {0.5f, 0.5f}, {0, -34}, {80, 14});
    Line(cap->transform, look.caption, 10, Color::white());

    // The scope opens once the child widgets exist and before the component is added, so all of
    // the button's fields are assigned within it.
    ConstructionScope scope(holder->gameObject);
    auto* button = holder->gameObject->AddComponent<UIButtonBuff>();
    button->activeByEventId = id;
    button->btn = b;
    button->processObject = process->gameObject;
    button->processImage = left;
    button->iconImage = icon;
    return button;
}

UIButtonRaiseEvent* BuildActionButton(Transform* hud, const RoundHudAction& action, float x) {
    const HudKit& kit = HudKit::Get();
    const float size = 62;
    RectTransform* holder = Node("Action_" + action.caption, hud, {0.5f, 0}, {x, 62}, {size, size});
    Deco("Lip", holder->transform, {0.5f, 0.5f}, {0, -4}, {size, size}, kLip, kit.disc);
    // The chevron below is drawn with its tip on the left, at x -0.3. For a right arrow, side is
    // -1 and flips x, so the tip lands at 0.3.
    const float side = action.arrow == RoundHudAction::Arrow::Right ? -1.0f : 1.0f;
    // A signed distance for Icon: the distance to the nearer of two strokes that meet at the tip,
    // less 0.12, is negative within 0.12 of a stroke and positive outside. With no arrow it
    // returns 1 everywhere, so no point counts as inside and no mark is drawn.
    auto chevron = [side, none = action.arrow == RoundHudAction::Arrow::None](Vector2 p) {
        if (none) return 1.0f;
        p.x *= side;
        return std::min(SegmentDistance(p, {0.14f, 0.44f}, {-0.3f, 0}), SegmentDistance(p, {-0.3f, 0}, {0.14f, -0.44f})) -
               0.12f;
    };
    Image* face = holder->gameObject->AddComponent<Image>();
    face->SetSprite(Icon(chevron, palette::pink, 128));
    Button* b = holder->gameObject->AddComponent<Button>();
    b->targetGraphic = face;
    RectTransform* cap = Node("Caption", holder->transform, {0.5f, 0.5f}, {0, -41}, {96, 16});
    Line(cap->transform, action.caption, 11, Color::white());
    auto* raise = holder->gameObject->AddComponent<UIButtonRaiseEvent>();
    raise->eventID = action.eventID;
    // The event ID is already set when the click is bound. The listener points at a component on
    // the button's own object.
    b->onClick.AddListener({raise, &UIButtonRaiseEvent::Ins_OnClicked});
    return raise;
}

UIScore* BuildScore(Transform* hud) {
    Image* pill = RaisedPanel("Score", hud, {1, 1}, {-46, -34}, {76, 46}, kPanel);
    RectTransform* caption = Node("Caption", pill->transform, {0.5f, 0.5f}, {0, 11}, {76, 14});
    Line(caption->transform, "SCORE", 9, palette::mist);
    RectTransform* value = Node("Value", pill->transform, {0.5f, 0.5f}, {0, -6}, {76, 28});
    Text* score = Line(value->transform, "0", 21, palette::gold);
    // The combo hangs from the HUD and not from the score pill, below which it is placed, and its
    // text starts hidden, separately from the score.
    RectTransform* combo = Node("Combo", hud, {1, 1}, {-46, -76}, {50, 26});
    Text* comboTxt = Line(combo->transform, "1", 18, palette::pink);
    comboTxt->gameObject->SetActive(false);

    ConstructionScope scope(pill->gameObject);
    auto* ui = pill->gameObject->AddComponent<UIScore>();
    ui->scoreTxt = score;
    ui->scoreTxtTransform = value->transform;
    ui->comboTxt = comboTxt;
    ui->comboTxtTransform = comboTxt->transform;
    // The toast is looked up once, when the HUD is built.
    ui->perfectToast = UIPerfectToast::instance();
    return ui;
}

}  // namespace

// The buff and action lists in the result keep the order of the arguments, so hud.buffs[i] belongs
// to buffs[i]. Empty lists add no buttons, and without withScore the score field keeps its initial
// value.
RoundHud BuildRoundHud(RoundHudKind kind, const std::vector<EventID>& buffs, bool withScore,
                       const std::vector<RoundHudAction>& actions) {
    RoundHud hud;
    GameObject* go = CreateUIObject("RoundHud", nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    // Every position and size in the builders is in units of this 360 by 640 layout, so changing
    // it would shift and rescale the whole HUD.
    go->AddComponent<CanvasScaler>()->referenceResolution = {360, 640};
    hud.canvas = go;

    RectTransform* panel = Stretch("Display", go->transform);
    {
        // Each display component is added and wired inside this scope, which closes before the
        // buttons and the score are built. Keep new display fields within it.
        ConstructionScope scope(panel->gameObject);
        switch (kind) {
            case RoundHudKind::Clock: {
                auto* d = panel->gameObject->AddComponent<UICountDownBase>();
                BuildClock(panel->transform, d, true);
                hud.display = d;
                break;
            }
            case RoundHudKind::RedLight: {
                auto* d = panel->gameObject->AddComponent<UIInfo>();
                BuildClock(panel->transform, d, false);
                BuildRedLight(panel->transform, d);
                hud.display = d;
                break;
            }
            case RoundHudKind::GlassBridge: {
                auto* d = panel->gameObject->AddComponent<UIInfoGrass>();
                BuildClock(panel->transform, d, false);
                // TurnLine has to follow BuildClock with ringIsFill false, since it is what
                // supplies this display's imgFill.
                d->txtTurn = TurnLine(panel->transform, d, "GLASS BRIDGE");
                d->warning = EdgeWarning(panel->transform);
                hud.display = d;
                break;
            }
            case RoundHudKind::RightChoice: {
                auto* d = panel->gameObject->AddComponent<UIInfoRightChoice>();
                BuildClock(panel->transform, d, false);
                d->txtTurn = TurnLine(panel->transform, d, "RIGHT CHOICE");
                hud.display = d;
                break;
            }
            case RoundHudKind::TugOfWar: {
                auto* d = panel->gameObject->AddComponent<UIInfoTugOfWar>();
                // The tug's display counts no players: the teams are on the field.
                BuildClock(panel->transform, d, true, false);
                d->warning = EdgeWarning(panel->transform);
                hud.display = d;
                break;
            }
        }
    }
    // Buffs, score and actions hang from the canvas root and not from the Display panel, so
    // switching that panel off leaves them visible.
    for (size_t i = 0; i < buffs.size(); ++i) hud.buffs.push_back(BuildBuffButton(go->transform, buffs[i], (int)i));
    if (withScore) hud.score = BuildScore(go->transform);
    // Spreads the actions evenly about the centre: one button sits at x 0, two at -75 and 75.
    const float step = 150;
    for (size_t i = 0; i < actions.size(); ++i)
        hud.actions.push_back(BuildActionButton(go->transform, actions[i], ((float)i - (float)(actions.size() - 1) * 0.5f) * step));
    return hud;
}
