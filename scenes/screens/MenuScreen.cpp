/*
 * Builds the menu's canvas: a dark bottom sheet with a title and a sideways strip for game cards,
 * and a button above it that offers coins for a video. Only one card is made here, as an inactive
 * template; it is handed to UIMainScreen together with the row for the cards and a table of
 * thumbnails. The start event of the screen's UIAnimation drives the refresh: one listener calls
 * InitData, another rewrites the coin sum. The references are filled in while a ConstructionScope
 * is open.
 */
#include "scenes/screens/MenuScreen.h"

#include "core/CoinManager.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Layout.h"
#include "foundation/UIAnimation.h"
#include "scenes/content/Content.h"
#include "scenes/screens/MenuThumbnails.h"
#include "scenes/screens/ScreenKit.h"
#include "services/AdsBannerArea.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

using namespace engine;
using namespace screenkit;

namespace {

// Above the 3D lobby and below the in-game frame, the toasts and the message box (100).
constexpr int kSortingOrder = 10;
const Vector2 kCard{540, 750};
const Vector2 kThumb{500, 410};
// -20 - 205 = -225, so the picture spans 20 to 430 below the card's top, and the name box, centred
// at 482 and 72 high, starts clear of it at 446.
const float kThumbY = -20 - kThumb.y / 2;  // the picture's centre below the card's top

// Hands back the pointer it was given, with its type, so it can wrap a Panel call in place.
template <class T>
T* Quiet(T* graphic) {
    graphic->raycastTarget = false;  // the whole card is one button
    return graphic;
}

// A pill that only shows a caption; the card itself takes the taps.
void Pill(Transform* parent, const char* name, Vector2 pos, Vector2 size, Color c, const char* caption,
          const char* key) {
    // The lip has the face's size but sits 8 units lower in a darker shade, so only its lower rim
    // shows, as the pill's thickness. Multiplying by alpha 1 keeps the colour's own opacity.
    RectTransform* holder = Node(name, parent, {0.5f, 0}, pos, size);
    Quiet(Panel("Lip", holder->transform, {0.5f, 0.5f}, {0, -8}, size, c * Color(0.68f, 0.68f, 0.68f, 1),
                Kit::Get().pill));
    Image* face = Quiet(Panel("Face", holder->transform, {0.5f, 0.5f}, {0, 0}, size, c, Kit::Get().pill));
    auto* grad = face->gameObject->AddComponent<Gradient>();
    grad->from = Color(0.86f, 0.86f, 0.86f, 1);
    Text* t = Localize(Label(face->transform, caption, 50, Color::white(), TextAnchor::MiddleCenter, true), key, true);
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.28f};
    sh->effectDistance = {0, -4};
}

// Order of creation is order of drawing: shadow, face, picture, texts, play pill, then the lock
// mark over them and the completion badge on top. Name and description stay empty here; the card
// only receives the references.
GameObject* BuildCard() {
    const Kit& kit = Kit::Get();
    GameObject* go = CreateUIObject("UIPlayMode");
    GetRect(go)->SetSizeDelta(kCard);
    Image* hit = go->AddComponent<Image>();
    // Invisible, but it gives the card one hit area over its full size, as the panels drawn on it
    // take no raycasts.
    hit->SetColor({1, 1, 1, 0});
    auto* card = go->AddComponent<UIPlayMode>();

    DropShadow(go->transform, {0.5f, 0.5f}, {0, 0}, kCard);
    Image* face = Quiet(Panel("Face", go->transform, {0.5f, 0.5f}, {0, 0}, kCard, palette::paper, kit.round));
    Transform* F = face->transform;

    // 8 units larger than the picture, which leaves a border of 4 on each side.
    Image* frame =
        Quiet(Panel("ThumbFrame", F, {0.5f, 1}, {0, kThumbY}, kThumb + Vector2{8, 8}, palette::mist, kit.round));
    card->thumb = Quiet(Panel("Thumb", frame->transform, {0.5f, 0.5f}, {0, 0}, kThumb, Color::white(), nullptr));

    RectTransform* name = Node("Name", F, {0.5f, 1}, {0, -482}, {kCard.x - 44, 72});
    card->gameName = Label(name->transform, "", 50, palette::ink, TextAnchor::MiddleCenter, true);
    // A long name shrinks from 50 down to 34 to fit the 496-wide box; the description below does
    // the same between 34 and 26.
    card->gameName->resizeTextForBestFit = true;
    card->gameName->resizeTextMinSize = 34;
    card->gameName->resizeTextMaxSize = 50;
    RectTransform* desc = Node("Description", F, {0.5f, 1}, {0, -563}, {kCard.x - 56, 90});
    card->gameDescription = Label(desc->transform, "", 34, Color(palette::ink.r, palette::ink.g, palette::ink.b, 0.7f),
                                  TextAnchor::MiddleCenter);
    card->gameDescription->lineSpacing = 0.95f;
    card->gameDescription->resizeTextForBestFit = true;
    card->gameDescription->resizeTextMinSize = 26;
    card->gameDescription->resizeTextMaxSize = 34;

    Pill(F, "Play", {0, 78}, {380, 104}, palette::mint, "PLAY", "menu_play");

    // The lock mark: the picture dimmed under a padlock, and a grey pill over the play pill.
    RectTransform* locked = Stretch("Locked", F);
    Quiet(Panel("Dim", locked->transform, {0.5f, 1}, {0, kThumbY}, kThumb + Vector2{8, 8},
                Color(palette::night.r, palette::night.g, palette::night.b, 0.45f), kit.round));
    Quiet(Panel("Padlock", locked->transform, {0.5f, 1}, {0, kThumbY}, {170, 170}, Color::white(),
                menuart::Padlock(170)));
    // Same place and size as the play pill and drawn later, so it covers that pill exactly; change
    // the two together.
    Pill(locked->transform, "LockedPill", {0, 78}, {380, 104}, Color::FromBytes(150, 140, 170), "LOCKED",
         "menu_locked");
    // This mark is left active in the template, while the completion mark below is switched off.
    card->imageLocked = locked->gameObject;

    // The completion mark: a gold check badge on the picture's corner.
    RectTransform* done = Node("Complete", F, {1, 1}, {-48, -48}, {124, 124});
    Quiet(Panel("Ring", done->transform, {0.5f, 0.5f}, {0, 0}, {124, 124}, Color::white(), kit.circle));
    Quiet(Panel("Badge", done->transform, {0.5f, 0.5f}, {0, 0}, {104, 104}, Color::white(),
                Icon(Glyph::Unlock, palette::gold, 104)));
    card->imageComplete = done->gameObject;
    done->gameObject->SetActive(false);

    Button* b = go->AddComponent<Button>();
    // Button states act on the visible face; the image on the button's own object is transparent
    // and would show nothing.
    b->targetGraphic = face;
    card->playButton = b;
    return go;
}

// Free coins for a video, under the coin counter; its sum follows the settings at every show.
void CoinVideoButton(Transform* menu, UIAnimation* anim) {
    // As wide as the coin pill and at the same x. The pill is centred at -352 and ends at -402;
    // this one is centred at -486 and starts at -431, which leaves a gap of 29.
    const Vector2 size{300, 110};
    Text* caption = nullptr;
    Button* b = PillButton(menu, "CoinVideoButton", {1, 1}, {-175, -486}, size, palette::mint, &caption);
    caption->SetFontSize(50);
    // The inset of 110 - 14 = 96 keeps the caption to the right of the play icon, which is centred
    // at 59.
    GetRect(caption)->StretchToParent(size.y - 14, 0, 18, 0);
    Transform* face = caption->transform->parent();
    Image* play = Panel("Video", face, {0, 0.5f}, {size.y * 0.5f + 4, 0}, {size.y - 26, size.y - 26}, Color::white(),
                        Icon(Glyph::Play, palette::pink, 128));
    play->raycastTarget = false;
    Ref<Transform> self(b->transform);
    // The coin manager is looked up at each click instead of being captured, so the menu can be
    // built before it, and a click without one does nothing.
    b->onClick.AddListener([self] {
        if (CoinManager* coins = CoinManager::instance(); coins && self) coins->GetCoinByAdsClick(self.get());
    });
    Ref<Text> label(caption);
    anim->m_StartEvent.AddPersistentListener([label] {
        if (CoinManager* coins = CoinManager::instance(); coins && label) coins->UpdateCoinReward(label.get());
    });
    // Gives the button a sum before the first show; CashByAds needs no manager instance. A value
    // of 50 reads "+50".
    caption->SetText(std::string("+").append(std::to_string(CoinManager::CashByAds())));
}

// The prefab is a local static, made at the first call and shared by later ones.
Prefab& CardPrefab() {
    static Prefab p{"UIPlayMode", BuildCard};
    return p;
}

}  // namespace

// With a null `uiRoot` the canvas has no parent. It answers the canvas, not the UIMainScreen
// object under it.
GameObject* BuildMenuScreen(GameObject* uiRoot) {
    const Kit& kit = Kit::Get();
    GameObject* canvasGo = CreateUIObject("MenuCanvas", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();

    RectTransform* root = Stretch("UIMainScreen", canvasGo->transform);
    // Stays open until the function returns, so the row, template and thumbnails set further down
    // are in place before UIMainScreen wakes.
    ConstructionScope scope(root->gameObject);
    root->gameObject->AddComponent<CanvasGroup>();
    root->gameObject->AddComponent<AdsBannerArea>();  // the sheet and its play buttons rise above the banner
    auto* anim = root->gameObject->AddComponent<UIAnimation>();
    anim->navigation = UIAnimation::NavigationType::Screen;
    anim->animationIn = UIAnimation::Type::FadeIn;
    anim->animationOut = UIAnimation::Type::FadeOut;
    anim->timeAnimationIn = 0.25f;
    anim->timeAnimationOut = 0.175f;
    auto* menu = root->gameObject->AddComponent<UIMainScreen>();
    menu->anim = anim;
    // Every show redraws the cards, so the counts and locks are those of the latest round.
    anim->m_StartEvent.AddPersistentListener([menu] { menu->InitData(); });

    // The bottom sheet: dark, rounded, its lower corners below the screen's edge; opaque, so the lobby's
    // figure standing behind it does not smudge the title.
    const float sheetH = 1000;  // visible height
    // The centre is at (1000 - 60) / 2 = 470 and the height 1060, so the sheet runs from -60 to
    // 1000. The 40 extra units of width push its sides 20 past each edge.
    Image* sheet = Panel("Sheet", root->transform, {0.5f, 0}, {0, (sheetH - 60) / 2}, {1080 + 40, sheetH + 60},
                         palette::night, kit.round);
    auto* sg = sheet->gameObject->AddComponent<Gradient>();
    sg->from = Color(0.8f, 0.8f, 0.8f, 1);
    Transform* S = sheet->transform;
    Quiet(Panel("Grip", S, {0.5f, 1}, {0, -26}, {140, 12}, Color(1, 1, 1, 0.25f), kit.pill));
    RectTransform* title = Node("Title", S, {0.5f, 1}, {0, -82}, {1000, 96});
    Text* t = Localize(Label(title->transform, "MINI GAMES", 76, Color::white(), TextAnchor::MiddleCenter, true),
                       "menu_title", true);
    auto* ts = t->gameObject->AddComponent<Shadow>();
    ts->effectColor = {0, 0, 0, 0.4f};
    ts->effectDistance = {0, -6};
    RectTransform* hint = Node("Hint", S, {0.5f, 1}, {0, -146}, {1000, 50});
    Localize(Label(hint->transform, "Win a game to unlock the next one", 38,
                   Color(palette::mist.r, palette::mist.g, palette::mist.b, 0.8f), TextAnchor::MiddleCenter),
             "menu_hint");

    // The cards: a sideways scroll that settles on the nearest card.
    RectTransform* strip = Node("Cards", S, {0.5f, 1}, {0, -185 - 395}, {1080, 790});
    // The mask needs a graphic for its shape and the scroll needs one to catch drags; this image
    // serves both and stays invisible.
    strip->gameObject->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    strip->gameObject->AddComponent<Mask>()->showMaskGraphic = false;
    auto* scroll = strip->gameObject->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->snapToChildren = true;
    RectTransform* content = Node("Content", strip->transform, {0, 0.5f}, {0, 0}, {100, 790});
    // Pivot on the left edge, so the row grows to the right as cards are added. The width of 100
    // is only a start, replaced by the size fitter.
    content->SetPivot({0, 0.5f});
    auto* row = content->gameObject->AddComponent<HorizontalLayoutGroup>();
    // (1080 - 540) / 2 = 270 at both ends lets the first and last card settle in the middle. With
    // a spacing of 36, 234 units of each neighbour show beside a centred card.
    const float side = (1080 - kCard.x) / 2;
    row->padding = {side, side, 0, 0};
    row->spacing = 36;
    // Without forced expansion the cards keep their own size instead of being spread over the row.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    row->childAlignment = TextAnchor::MiddleCenter;
    // Three cards, for example, give 2 * 270 + 3 * 540 + 2 * 36 = 2232 units of scrollable width.
    content->gameObject->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    menu->playListTrasform = content->transform;

    // Parented to the screen and not to the row, so the layout and the snapping do not count the
    // template as a card.
    GameObject* templ = Instantiate(CardPrefab(), root->transform);
    templ->name = "UIPlayMode";
    templ->SetActive(false);
    menu->uiPlayMode = templ;

    // Keyed by the scene's thumbnail name but drawn from its id. Null scenes and those without a
    // name are skipped; if two share a name, the later one's picture stays.
    for (const auto& s : Content::Scenes().list)
        if (s && !s->thumbnail.empty()) menu->thumbnails[s->thumbnail] = menuart::Thumbnail(s->id);
    // A child of the screen's root, not of the sheet, so it is placed from the screen's top-right
    // corner yet fades with the menu.
    CoinVideoButton(root->transform, anim);
    return canvasGo;
}
