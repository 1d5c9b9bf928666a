/*
 * Builds a canvas of popups in code (daily reward, reward, star reward, rating, feedback) and
 * connects them to the menu and the game state. Each builder gets a dimmed panel from Frame, adds
 * the popup's component beside the frame's animation and fills in its widget fields.
 * MetaRewardFlow sits on the canvas, listens for state changes and runs the sequence after a win:
 * result screen, star screen, rating check. BuildMetaPopups ties these together and adds the
 * menu's daily button, whose badge the daily popup holds.
 */
#include "scenes/screens/MetaPopups.h"

// Sections: pictures · the daily reward · the reward popup · the star reward · rate and feedback · the glue.
#include <cmath>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "core/SaveData.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Layout.h"
#include "scenes/content/Content.h"
#include "scenes/screens/MenuThumbnails.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/DailyLoginUI.h"
#include "ui/PopupDailyLogin.h"
#include "ui/PopupFeedback.h"
#include "ui/PopupRate.h"
#include "ui/PopupReward.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"
#include "ui/UIReward.h"

using namespace engine;
using namespace screenkit;

namespace {

// Over the menu and the result screen, under the splash, the toasts and the message box.
constexpr int kSortingOrder = 80;

// The week of daily rewards: what each day pays.
struct Day {
    const char* name;
    // Used twice by BuildDaily: as the reward's value and in its description text.
    int coins;
};
// The order is the order of the days: BuildDaily makes one card per entry and numbers them from 0,
// so moving an entry changes which day it pays on.
const Day kDays[] = {{"Day 1", 200}, {"Day 2", 300}, {"Day 3", 400}, {"Day 4", 500},
                     {"Day 5", 700}, {"Day 6", 800}, {"Day 7", 1500}};

// ---- pictures ----

float Circle(Vector2 p, float r) { return std::sqrt(p.x * p.x + p.y * p.y) - r; }

// The outline's radius swings with the angle between 0.7 at five tips, the first pointing straight
// up (1.5708 is a quarter turn), and 0.2 in the notches. This keeps no copy of its own, so a
// caller that needs many stars should hold on to one sprite, as BuildStars does for the flying
// ones.
std::shared_ptr<Sprite> StarIcon(Color disc) {
    return Icon(
        [](Vector2 p) {
            const float a = std::atan2(p.y, p.x), r = std::sqrt(p.x * p.x + p.y * p.y);
            return r - (0.45f + 0.25f * std::cos(5 * (a - 1.5708f)));
        },
        disc, 128);
}

std::shared_ptr<Sprite> GiftIcon() {
    // Built on the first call and shared after that. min joins box, lid and the two bow circles;
    // max with the negated ribbon then cuts a vertical slot 0.14 wide through the lot. The lid
    // starts at 0.19 and the box ends at 0.22, so the two overlap without a seam.
    static auto s = Icon(
        [](Vector2 p) {
            const float box = std::max(std::fabs(p.x) - 0.42f, std::fabs(p.y + 0.12f) - 0.34f);
            const float lid = std::max(std::fabs(p.x) - 0.5f, std::fabs(p.y - 0.28f) - 0.09f);
            const float bowL = Circle({p.x + 0.16f, p.y - 0.5f}, 0.13f),
                        bowR = Circle({p.x - 0.16f, p.y - 0.5f}, 0.13f);
            const float ribbon = std::fabs(p.x) - 0.07f;
            return std::max(std::min(std::min(box, lid), std::min(bowL, bowR)), -ribbon);
        },
        palette::pink, 128);
    return s;
}

std::shared_ptr<Sprite> CheckIcon() {
    // Two strokes that share the point {-0.1, -0.28}; subtracting 0.1 from the distance to the
    // nearer one makes them 0.2 thick with round ends and a closed joint.
    static auto s = Icon(
        [](Vector2 p) {
            return std::min(SegmentDistance(p, {-0.38f, 0.02f}, {-0.1f, -0.28f}),
                            SegmentDistance(p, {-0.1f, -0.28f}, {0.42f, 0.32f})) -
                   0.1f;
        },
        palette::mint, 128);
    return s;
}

// A dimmed full-screen popup with a rounded paper panel and a coloured header; answers the panel.
struct PopupFrame {
    // Sits on the full-screen holder. The builders add their popup component to that same object
    // and hand it this animation.
    UIAnimation* anim;
    Transform* panel;
    Text* title;
};

// The holder fills the canvas with the dim colour, and shadow, panel and header are created in
// that order on top of it. `size` is the panel's size alone. An empty heading is allowed:
// BuildReward passes one and gives the title to its popup.
PopupFrame Frame(Transform* canvas, const std::string& name, Vector2 size, const std::string& heading, Color band) {
    const Kit& kit = Kit::Get();
    RectTransform* holder = Stretch(name, canvas);
    Image* dim = holder->gameObject->AddComponent<Image>();
    dim->SetColor({0.05f, 0.03f, 0.1f, 0.72f});
    PopupFrame f;
    f.anim = FadingScreen(holder->gameObject, UIAnimation::NavigationType::Popup);
    DropShadow(holder->transform, {0.5f, 0.5f}, {0, 0}, size);
    Image* panel = Panel("Panel", holder->transform, {0.5f, 0.5f}, {0, 0}, size, palette::paper, kit.round);
    f.panel = panel->transform;
    Image* header = Panel("Header", f.panel, {0.5f, 1}, {0, -20}, {size.x - 40, 160}, band, kit.round);
    // With the pivot on the top edge, the -20 offset is the gap above the header. It then occupies
    // 20 to 180 below the panel's top, and the builders place their content under that.
    GetRect(header)->SetPivot({0.5f, 1});
    f.title = Label(header->transform, heading, 70, Color::white(), TextAnchor::MiddleCenter, true);
    GetRect(f.title)->StretchToParent(30, 10, 30, 10);
    auto* sh = f.title->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.3f};
    sh->effectDistance = {0, -5};
    return f;
}

// `size` is the side of a square, inside which preserveAspect keeps the sprite's proportions.
// Raycasts are off, so a picture laid over a button doesn't take its clicks. sprite may be null,
// as for the reward image that is given its picture later.
Image* Picture(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, float size,
               std::shared_ptr<Sprite> sprite) {
    Image* img = Node(name, parent, anchor, pos, {size, size})->gameObject->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

// A round close button with a cross, at the panel's top-right corner.
Button* CloseButton(Transform* panel, Vector2 panelSize) {
    RectTransform* rt = Node("CloseButton", panel, {1, 1}, {-20, -20}, {110, 110});
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(Icon(Glyph::Cross, palette::ink, 96));
    // Returned without a listener. The caller either adds one that hides the popup or, like
    // BuildStars, hands the button to the screen.
    return rt->gameObject->AddComponent<Button>();
}

// ---- the daily reward ----

PopupDailyLogin* BuildDaily(Transform* canvas) {
    // Builds the cards from kDays and gives the popup its list, status line, buttons and captions.
    // The texts created empty here are left for the popup to fill.
    const Kit& kit = Kit::Get();
    const Vector2 size{980, 1420};
    PopupFrame f = Frame(canvas, "PopupDailyLogin", size, "DAILY REWARD", palette::pink);
    auto* popup = f.anim->gameObject->AddComponent<PopupDailyLogin>();
    popup->anim = f.anim;
    // Every show draws the row afresh.
    f.anim->m_StartEvent.AddPersistentListener([popup] { popup->FillData(); });

    // 430 is half the grid's height and 200 clears the header, which ends at 180. Three cells of
    // 270 with two gaps of 30 take 870 of the 900 width, so seven days fall into rows of three,
    // three and one.
    RectTransform* grid = Node("Days", f.panel, {0.5f, 1}, {0, -200 - 430}, {900, 860});
    auto* g = grid->gameObject->AddComponent<GridLayoutGroup>();
    g->cellSize = {270, 270};
    g->spacing = {30, 30};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    g->childAlignment = TextAnchor::UpperCenter;
    for (const Day& d : kDays) {
        Image* card = Panel(std::string("Card ") + d.name, grid->transform, {0.5f, 0.5f}, {0, 0}, {270, 270},
                            palette::mist, kit.round);
        card->SetColor(Color::white());
        auto* ui = card->gameObject->AddComponent<DailyLoginUI>();
        ui->button = card->gameObject->AddComponent<Button>();
        // The claimable card glows; the others wait greyed.
        ui->button->colors.normalColor = Color::FromBytes(255, 226, 140);
        ui->button->colors.highlightedColor = ui->button->colors.normalColor;
        ui->button->colors.disabledColor = palette::mist;
        RectTransform* title = Node("Title", card->transform, {0.5f, 1}, {0, -36}, {250, 56});
        ui->title = Label(title->transform, "", 40, palette::ink, TextAnchor::MiddleCenter, true);
        ui->thumbs.push_back(Picture(card->transform, "Coin", {0.5f, 0.5f}, {0, 6}, 120, CoinIcon()));
        ui->spriteIsClaimed = CheckIcon();
        RectTransform* value = Node("Value", card->transform, {0.5f, 0}, {0, 40}, {250, 50});
        ui->rewardValue = Label(value->transform, "", 34, palette::ink, TextAnchor::MiddleCenter, true);
        auto data = std::make_shared<RewardData>();
        data->name = d.name;
        data->description = std::to_string(d.coins) + " coins";
        data->value = d.coins;
        // Read before the push_back below, so the first card gets 0 and each index equals the
        // card's position in the list.
        data->index = (int)popup->list.size();
        ui->data = data;
        popup->list.push_back(ui);
    }

    RectTransform* status = Node("Status", f.panel, {0.5f, 0}, {0, 370}, {900, 60});
    popup->status = Label(status->transform, "", 40, palette::ink, TextAnchor::MiddleCenter);
    Text* x2 = nullptr;
    popup->claimX2Button = PillButton(f.panel, "ClaimX2Button", {0.5f, 0}, {0, 250}, {560, 150}, palette::mint, &x2);
    popup->claimX2ButtonTitle = x2;
    // Moves the caption up from the pill's middle to make room for the smaller second line, which
    // sits 36 below it.
    GetRect(x2)->SetAnchoredY(18);
    RectTransform* sub = Node("Sub", popup->claimX2Button->transform, {0.5f, 0.5f}, {30, -36}, {400, 44});
    popup->claimX2ButtonSub = Label(sub->transform, "", 30, Color(1, 1, 1, 0.9f), TextAnchor::MiddleCenter, true);
    popup->claimX2ButtonIcon =
        Picture(popup->claimX2Button->transform, "VideoIcon", {0, 0.5f}, {70, 0}, 80, Icon(Glyph::Play, palette::pink))
            ->gameObject;
    Text* plain = nullptr;
    popup->claimButton = PillButton(f.panel, "ClaimButton", {0.5f, 0}, {0, 105}, {380, 100}, palette::sky, &plain);
    plain->SetText("CLAIM");
    CloseButton(f.panel, size)->onClick.AddListener([popup] { popup->Hide(); });
    return popup;
}

// The menu's way in: a gift button under the top-left corner with a badge while a reward waits.
void BuildDailyButton(Transform* parent, PopupDailyLogin* popup) {
    RectTransform* rt = Node("DailyButton", parent, {0, 1}, {110, -300}, {150, 150});
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(GiftIcon());
    rt->gameObject->AddComponent<Button>()->onClick.AddListener([popup] { popup->Show(); });
    RectTransform* caption = Node("Caption", rt->transform, {0.5f, 0}, {0, -28}, {220, 48});
    Text* t = Label(caption->transform, "DAILY", 34, Color::white(), TextAnchor::MiddleCenter, true);
    t->raycastTarget = false;
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -3};
    // Starts hidden and is registered with the popup, since the menu's listener refreshes the
    // daily state through FillData and not through this button.
    Image* badge = Picture(rt->transform, "Badge", {1, 1}, {-18, -18}, 46, Kit::Get().circle);
    badge->SetColor(palette::red);
    badge->gameObject->SetActive(false);
    popup->notices.push_back(badge->gameObject);
}

// ---- the reward popup ----

void BuildReward(Transform* canvas) {
    // Nothing is returned, as BuildMetaPopups needs no link to this popup. Title, value and both
    // captions are created without text and handed to PopupReward, which gets PillButton's caption
    // pointers written straight into its own fields.
    const Vector2 size{860, 900};
    PopupFrame f = Frame(canvas, "PopupReward", size, "", palette::gold);
    auto* popup = f.anim->gameObject->AddComponent<PopupReward>();
    popup->anim = f.anim;
    popup->title = f.title;
    Picture(f.panel, "Coin", {0.5f, 0.5f}, {0, 90}, 260, CoinIcon());
    RectTransform* value = Node("Value", f.panel, {0.5f, 0.5f}, {0, -110}, {700, 110});
    popup->value = Label(value->transform, "", 96, palette::ink, TextAnchor::MiddleCenter, true);
    popup->claimButton =
        PillButton(f.panel, "ClaimButton", {0.5f, 0}, {0, 200}, {520, 140}, palette::mint, &popup->claimContent);
    Picture(popup->claimButton->transform, "VideoIcon", {0, 0.5f}, {62, 0}, 76, Icon(Glyph::Play, palette::pink));
    popup->noThanksButton =
        PillButton(f.panel, "NoThanksButton", {0.5f, 0}, {0, 70}, {360, 96}, palette::sky, &popup->noThanksContent);
}

// ---- the star reward ----

UIReward* BuildStars(Transform* canvas) {
    // Builds the star screen and returns it for MetaRewardFlow, which shows it after a win.
    // Pictures, slider, stars and buttons are handed over through fields; no click listener is
    // added here.
    const Kit& kit = Kit::Get();
    const Vector2 size{900, 1180};
    PopupFrame f = Frame(canvas, "UIReward", size, "STAR REWARD", palette::sky);
    auto* screen = f.anim->gameObject->AddComponent<UIReward>();
    screen->anim = f.anim;
    screen->autoClaim = false;  // the player chooses: claim, claim by video or decline
    screen->rewardDefault = CoinIcon();
    // Keys are "character_" plus the index in CharacterLooks, so they follow that list's order.
    // The portraits come from menuart's cache and are painted at most once per prefab.
    for (size_t i = 0; i < CharacterLooks().size(); ++i)
        screen->thumbnails["character_" + std::to_string(i)] = menuart::Portrait(CharacterLooks()[i]);

    Image* frame = Panel("RewardFrame", f.panel, {0.5f, 1}, {0, -420}, {380, 380}, palette::mist, kit.round);
    // Both images start without a sprite and lie exactly over each other; the second is tinted
    // white at 0.15 alpha, so it adds only a faint layer to the first.
    screen->rewardImage = Picture(frame->transform, "RewardImage", {0.5f, 0.5f}, {0, 0}, 340, nullptr);
    screen->rewardImageMask = Picture(frame->transform, "RewardShine", {0.5f, 0.5f}, {0, 0}, 340, nullptr);
    screen->rewardImageMask->SetColor({1, 1, 1, 0.15f});

    RectTransform* stars = Node("Stars", f.panel, {0.5f, 1}, {0, -235}, {600, 110});
    screen->collectGroup = stars->gameObject;
    for (int i = 0; i < 3; ++i) {
        // The offsets are -150, 0 and 150. The middle star is larger and 14 higher, which bends
        // the row into a slight arc.
        Image* s = Picture(stars->transform, "Star", {0.5f, 0.5f}, {(i - 1) * 150.0f, i == 1 ? 14.0f : 0.0f},
                           i == 1 ? 110 : 90, StarIcon(palette::gold));
        screen->starImages.push_back(s);
    }
    screen->collect = 3;

    // The bar with its percentage.
    Image* track = Panel("Bar", f.panel, {0.5f, 0.5f}, {0, -150}, {760, 70}, Color(0, 0, 0, 0.12f), kit.pill);
    RectTransform* area = Stretch("FillArea", track->transform);
    // An inset of 8 on each side leaves a rim of the track visible around the fill: 744 x 54
    // inside 760 x 70.
    area->StretchToParent(8, 8, 8, 8);
    Image* fill = Panel("Fill", area->transform, {0, 0}, {0, 0}, {0, 0}, palette::gold, kit.pill);
    // Anchored to the left edge over the full height, so the fill is as tall as its area and its
    // length is left to the slider that gets it as fillRect.
    GetRect(fill)->SetAnchors({0, 0}, {0, 1});
    Slider* slider = track->gameObject->AddComponent<Slider>();
    slider->fillRect = GetRect(fill);
    // The slider is a display here. It takes no input, and without a transition the disabled state
    // doesn't tint the bar.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;
    screen->processSlider = slider;
    RectTransform* pct = Node("Percent", track->transform, {0.5f, 0.5f}, {0, 0}, {300, 60});
    screen->processStatus = Label(pct->transform, "0", 44, palette::ink, TextAnchor::MiddleCenter, true);

    // One sprite for all eight flying stars, so it is made once. They wait inactive at y -900,
    // well below the panel's lower edge at -590, until the screen uses them.
    const auto flyingStar = StarIcon(palette::gold);
    for (int i = 0; i < 8; ++i) {
        Image* fly = Picture(f.panel, "FlyingStar", {0.5f, 0.5f}, {0, -900}, 80, flyingStar);
        fly->gameObject->SetActive(false);
        screen->flyingStars.push_back(fly->gameObject);
    }

    // Reused for each button: PillButton points it at the new label, so the text has to be set
    // before the next call replaces it.
    Text* caption = nullptr;
    screen->claimButton =
        PillButton(f.panel, "ClaimButton", {0.5f, 0}, {-190, 210}, {340, 130}, palette::mint, &caption);
    caption->SetText("CLAIM");
    screen->claimByAdButton =
        PillButton(f.panel, "ClaimByAdButton", {0.5f, 0}, {190, 210}, {340, 130}, palette::pink, &caption);
    // The leading spaces push the centred caption to the right, away from the video icon at the
    // pill's left end.
    caption->SetText("  CLAIM");
    Picture(screen->claimByAdButton->transform, "VideoIcon", {0, 0.5f}, {56, 0}, 70, Icon(Glyph::Play, palette::gold));
    screen->noThankButton = PillButton(f.panel, "NoThankButton", {0.5f, 0}, {0, 80}, {340, 90}, palette::sky, &caption);
    caption->SetText("NO THANKS");
    screen->closeButton = CloseButton(f.panel, size);
    return screen;
}

// ---- rate and feedback ----

void BuildRate(Transform* canvas) {
    // Returns nothing; BuildMetaPopups finds the component by searching the canvas.
    const Vector2 size{900, 900};
    PopupFrame f = Frame(canvas, "PopupRate", size, "ENJOYING IT?", palette::mint);
    auto* popup = f.anim->gameObject->AddComponent<PopupRate>();
    popup->anim = f.anim;
    popup->androidAppId = Application::identifier;
    for (int i = 0; i < 5; ++i)
        Picture(f.panel, "Star", {0.5f, 0.5f}, {(i - 2) * 140.0f, 110}, 120, StarIcon(palette::gold));
    RectTransform* msg = Node("Message", f.panel, {0.5f, 0.5f}, {0, -60}, {780, 160});
    Text* t =
        Label(msg->transform, "Tap a star to rate the game\nin the store!", 46, palette::ink, TextAnchor::MiddleCenter);
    t->lineSpacing = 1.1f;
    Text* caption = nullptr;
    // With centres 190 to either side and widths of 340, the two buttons leave a gap of 40 between
    // them.
    popup->submitButton =
        PillButton(f.panel, "SubmitButton", {0.5f, 0}, {190, 120}, {340, 130}, palette::mint, &caption);
    caption->SetText("RATE US");
    popup->closeButton =
        PillButton(f.panel, "CloseButton", {0.5f, 0}, {-190, 120}, {340, 130}, palette::pink, &caption);
    caption->SetText("LATER");
}

void BuildFeedback(Transform* canvas) {
    // The typed text and the hint get the same font size, alignment and insets, so the first
    // letters appear exactly where the hint stood.
    const Kit& kit = Kit::Get();
    const Vector2 size{900, 960};
    PopupFrame f = Frame(canvas, "PopupFeedback", size, "TELL US MORE", palette::sky);
    auto* popup = f.anim->gameObject->AddComponent<PopupFeedback>();
    popup->anim = f.anim;
    popup->platform = "linux";
    RectTransform* msg = Node("Message", f.panel, {0.5f, 1}, {0, -250}, {800, 110});
    Label(msg->transform, "What would make the game better?", 44, palette::ink, TextAnchor::MiddleCenter);
    Image* field = Panel("Content", f.panel, {0.5f, 0.5f}, {0, -10}, {780, 330}, palette::mist, kit.round);
    Text* text = Label(field->transform, "", 40, palette::ink, TextAnchor::UpperLeft);
    GetRect(text)->StretchToParent(30, 24, 30, 24);
    Text* hint = Label(field->transform, "Type here...", 40, Color(0.45f, 0.4f, 0.55f, 1), TextAnchor::UpperLeft);
    GetRect(hint)->StretchToParent(30, 24, 30, 24);
    {
        // The scope spans adding the field and setting its references, so the text, hint and limit
        // are in place by the time it ends.
        ConstructionScope scope(field->gameObject);
        auto* input = field->gameObject->AddComponent<InputField>();
        input->textComponent = text;
        input->placeholder = hint;
        // Takes the limit from the popup's own constant, so what can be typed and what the popup
        // accepts as its maximum don't drift apart.
        input->characterLimit = (int)PopupFeedback::MaxContent;
        popup->contentFeedback = input;
    }
    Text* caption = nullptr;
    popup->submitFeedbackButton =
        PillButton(f.panel, "SubmitButton", {0.5f, 0}, {0, 120}, {420, 130}, palette::mint, &caption);
    caption->SetText("SEND");
    CloseButton(f.panel, size)->onClick.AddListener([popup] { popup->Hide(); });
}

// ---- the glue ----

// The scene's bindings of the meta game: the daily popup at the first menu of a run with a reward waiting, and
// a star for each won round, shown over the result screen, followed by the rating check.
class MetaRewardFlow : public Behaviour {
public:
    // Plain pointers set by BuildMetaPopups after the component is added; the code below tests
    // stars and rate for null before using them.
    UIReward* stars = nullptr;
    PopupDailyLogin* daily = nullptr;
    PopupRate* rate = nullptr;

protected:
    // Paired with the removal in OnDisable, which names the same object and method. Without that
    // pair, a disabled or destroyed flow would still be called on state changes, and enabling it
    // again would subscribe it twice.
    void OnEnable() override { GameStateManager::OnStateChanged += {this, &MetaRewardFlow::OnStateChanged}; }
    void OnDisable() override { GameStateManager::OnStateChanged -= {this, &MetaRewardFlow::OnStateChanged}; }

private:
    void OnStateChanged(GameState current, GameState, const std::any&) {
        if (current == GameState::Complete) {
            // Runs over several frames, so the state can change again before it finishes;
            // StarForTheWin checks for that itself.
            StartCoroutine(StarForTheWin());
        } else if (stars && stars->Status() != UIAnimStatus::IsHide) {
            // Leaving the result screen takes the star screen with it.
            stars->actionOnHide = nullptr;
            // The callback is cleared before hiding, so closing the screen because the player
            // moved on doesn't start a follow-up meant for the result screen.
            if (stars->anim) stars->anim->Hide();
        }
    }
    // Polls once per frame until the win animation is shown, gives up polling after 3 seconds and
    // goes on regardless, then waits another 0.6. Both waits use unscaled time, so a paused or
    // slowed game doesn't stretch them.
    Routine StarForTheWin() {
        // After the result screen has come in, so the player sees the win first.
        float waited = 0;
        // Looks the result screen up afresh on each poll, because it may not exist yet when the
        // state changes; a missing screen or animation counts as not shown.
        auto resultShown = [] {
            UIGameOver* r = UIGameOver::instance();
            return r && r->animWin && r->animWin->Status() == UIAnimStatus::IsShow;
        };
        while (!resultShown() && waited < 3) {
            waited += Time::unscaledDeltaTime;
            co_await nullptr;
        }
        co_await WaitForSecondsRealtime(0.6f);
        // The player may have left the result screen during the waits, and a star screen opened
        // now would cover whatever came next.
        if (GameStateManager::CurrentState() != GameState::Complete || !stars) co_return;
        // The callback can fire much later, so it holds a Ref and tests it before starting the
        // next coroutine, instead of relying on `this`.
        Ref<MetaRewardFlow> self(this);
        stars->Show(1, [self] {
            if (!self) return;
            self->StartCoroutine(self->CloseStarsThenRate());
        });
    }
    Routine CloseStarsThenRate() {
        // A bar that filled without a reward is shown for a moment; a claim or a decline closes at once.
        if (stars && stars->Status() == UIAnimStatus::IsShow && !stars->canClamp())
            co_await WaitForSecondsRealtime(1.4f);
        // Checked again because the player or a state change may have closed the screen during the
        // 1.4 seconds. A screen that still has a reward to claim skips that wait, but is hidden
        // here all the same if it is showing.
        if (stars && stars->anim && stars->Status() == UIAnimStatus::IsShow) {
            stars->actionOnHide = nullptr;
            stars->anim->Hide();
        }
        // Reached whether the screen was closed here or had gone before. It follows the call to
        // Hide directly, without waiting for the animation to end.
        if (rate) rate->CheckToShow();
    }
};

}  // namespace

// Call it after the menu has been built, since the daily button is attached to the UIMainScreen
// found under menuCanvas. With a null menuCanvas or no such screen the popups still exist, but the
// button and the automatic opening are left out. A null uiRoot makes a canvas without a parent.
void BuildMetaPopups(GameObject* uiRoot, GameObject* menuCanvas) {
    GameObject* go = CreateUIObject("MetaCanvas", uiRoot ? uiRoot->transform : nullptr);
    go->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    go->AddComponent<CanvasScaler>();
    // Lives to the end of the function, so it also covers the flow's pointers and the menu's
    // listeners, not just the popups.
    ConstructionScope scope(go);
    PopupDailyLogin* daily = BuildDaily(go->transform);
    BuildReward(go->transform);
    UIReward* stars = BuildStars(go->transform);
    BuildRate(go->transform);
    BuildFeedback(go->transform);
    auto* flow = go->AddComponent<MetaRewardFlow>();
    flow->stars = stars;
    flow->daily = daily;
    // The `true` includes inactive objects, so the popup is found even while it is hidden.
    flow->rate = go->GetComponentInChildren<PopupRate>(true);

    // The menu carries the way in, and each time it comes in the badge is brought up to date; the first menu of
    // a run with a reward waiting opens the popup by itself.
    if (UIMainScreen* menu = menuCanvas ? menuCanvas->GetComponentInChildren<UIMainScreen>(true) : nullptr) {
        // Parented to the menu screen and not to this canvas, so it belongs to the menu and lies
        // beneath the popups.
        BuildDailyButton(menu->transform, daily);
        if (menu->anim) {
            // Two moments of the same entrance: data and badge are refreshed as the menu starts to
            // come in, and the popup may open once the menu is fully shown, so the two animations
            // don't overlap.
            menu->anim->m_StartEvent.AddPersistentListener([daily] {
                if (daily) daily->FillData();
            });
            menu->anim->m_ShowCompletedEvent.AddPersistentListener([daily] {
                if (daily) daily->ShowIfClaimable();
            });
        }
    }
}
