/*
 * Creates one canvas object and fills it through four builders: the in-game back button and count
 * text, the loading overlay, the message box and the toast. Each builder adds its controller
 * component first, then makes the child objects and stores those the controller works with in its
 * public fields. No click handler is attached here. Siblings draw in the order they are made, so
 * the order of the calls decides what covers what, inside a screen as well as between screens.
 */
#include "scenes/screens/UIScreens.h"

#include "engine/core/Prefab.h"
#include "engine/ui/Layout.h"
#include "foundation/UIAnimation.h"
#include "foundation/UIPerfectToast.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/PopupMes.h"
#include "ui/UIInGame.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"

using namespace engine;
using namespace screenkit;

namespace {

// Top layer of the whole UI: the toast and the box must cover the menus, the result screen and the loading.
constexpr int kSortingOrder = 100;

// The back button is handed to UIInGame, while the count text gets a UIPerfectToast of its own.
// Centred at {110, -130} from the corner with a side of 136, the button leaves 42 units free on
// its left and 62 above.
void BuildInGame(Transform* canvas) {
    RectTransform* frame = Stretch("UIInGame", canvas);
    auto* inGame = frame->gameObject->AddComponent<UIInGame>();

    // The back button: a round white button with a chevron, under the top-left corner.
    RectTransform* back = Node("BackButton", frame->transform, {0, 1}, {110, -130}, {136, 136});
    Image* lip = Panel("Lip", back->transform, {0.5f, 0.5f}, {0, -8}, {136, 136}, {0, 0, 0, 0.3f}, Kit::Get().circle);
    lip->raycastTarget = false;
    // The face is a child after the lip, so it draws over it; the parent keeps a clear hit area.
    RectTransform* faceNode = Node("Face", back->transform, {0.5f, 0.5f}, {0, 0}, {136, 136});
    Image* face = faceNode->gameObject->AddComponent<Image>();
    face->SetSprite(Icon(Glyph::Back, palette::pink, 136));
    face->raycastTarget = false;
    // This clear image is what a touch hits: lip and face are not raycast targets, so the hit area
    // stays the parent's 136 by 136 square.
    back->gameObject->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    Button* b = back->gameObject->AddComponent<Button>();
    // The press feedback has to go to the face, since a tint on the parent's fully transparent
    // image would not show.
    b->targetGraphic = face;
    back->gameObject->SetActive(false);
    inGame->backButton = b;

    // The count's floating text in the middle of the screen.
    RectTransform* count = Node("PerfectToast", frame->transform, {0.5f, 0.5f}, {0, 180}, {1000, 360});
    RectTransform* label = Node("Text", count->transform, {0.5f, 0.5f}, {0, 0}, {1000, 360});
    Text* t = label->gameObject->AddComponent<Text>();
    t->SetFontSize(240);
    t->SetFontStyle(FontStyle::Bold);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(palette::gold);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->raycastTarget = false;
    auto* outline = label->gameObject->AddComponent<Outline>();
    outline->effectColor = Color(palette::night.r, palette::night.g, palette::night.b, 0.9f);
    outline->effectDistance = {6, 6};
    // Opened before the component is added and alive to the end of the function, so that type and
    // both text fields are assigned before the scope's destructor runs.
    ConstructionScope scope(count->gameObject);
    auto* perfect = count->gameObject->AddComponent<UIPerfectToast>();
    perfect->type = UIAnimType::Scale;
    perfect->textMes = t;
    perfect->textMesRectTransform = label;
}

// The component sits on the holder, while everything visible hangs under the Overlay child, the
// object given to FadingScreen. Switching the overlay off therefore leaves the component's own
// object active.
void BuildLoadGame(Transform* canvas) {
    const Kit& kit = Kit::Get();
    RectTransform* holder = Stretch("UILoadGame", canvas);
    auto* load = holder->gameObject->AddComponent<UILoadGame>();

    RectTransform* overlay = Stretch("Overlay", holder->transform);
    Image* bg = overlay->gameObject->AddComponent<Image>();
    auto* grad = bg->gameObject->AddComponent<Gradient>();
    grad->from = Color::FromBytes(22, 16, 48);
    grad->to = Color::FromBytes(92, 36, 128);
    load->anim = FadingScreen(overlay->gameObject, UIAnimation::NavigationType::None);

    // A big badge: the game's mark above the bar.
    Image* badge = Panel("Badge", overlay->transform, {0.5f, 0.5f}, {0, 330}, {300, 300}, palette::pink, kit.circle);
    badge->raycastTarget = false;
    Image* inner = Panel("Ring", badge->transform, {0.5f, 0.5f}, {0, 0}, {210, 210}, palette::night, kit.circle);
    inner->raycastTarget = false;
    Image* dot = Panel("Dot", inner->transform, {0.5f, 0.5f}, {0, 0}, {110, 110}, palette::gold, kit.circle);
    dot->raycastTarget = false;
    RectTransform* title = Node("Title", overlay->transform, {0.5f, 0.5f}, {0, 80}, {1000, 120});
    Text* t = Localize(Label(title->transform, "GET READY", 92, Color::white(), TextAnchor::MiddleCenter, true),
                       "loading_get_ready", true);
    t->gameObject->AddComponent<Shadow>()->effectDistance = {0, -6};

    // The bar: a track, a pink fill, the percent on the right.
    DropShadow(overlay->transform, {0.5f, 0.5f}, {0, -90}, {820, 64});
    RectTransform* bar = Node("ProcessSlider", overlay->transform, {0.5f, 0.5f}, {0, -90}, {820, 64});
    Image* track = bar->gameObject->AddComponent<Image>();
    track->SetSprite(kit.pill);
    track->SetType(Image::Type::Sliced);
    track->SetColor(Color(1, 1, 1, 0.16f));
    RectTransform* fillArea = Stretch("FillArea", bar->transform);
    fillArea->StretchToParent(8, 8, 8, 8);
    Image* fill = Panel("Fill", fillArea->transform, {0, 0}, {0, 0}, {0, 0}, palette::pink, kit.pill);
    // Both anchors sit at x = 0 and the size is zero, so the fill starts with no width and the
    // full height of its area. That area is the 820 by 64 track less 8 on each side, 804 by 48; at
    // half of the slider's range the fill covers 402 units.
    GetRect(fill)->SetAnchors({0, 0}, {0, 1});
    auto* fillGrad = fill->gameObject->AddComponent<Gradient>();
    fillGrad->direction = Gradient::Direction::Horizontal;
    fillGrad->from = Color::FromBytes(255, 160, 90);
    fillGrad->to = Color::white();
    Slider* slider = bar->gameObject->AddComponent<Slider>();
    slider->fillRect = GetRect(fill);
    // The bar only reports progress, so the player must not drag it; without a transition, being
    // non-interactable does not grey it out either.
    slider->SetInteractable(false);
    slider->transition = Selectable::Transition::None;
    load->processSlider = slider;

    // Number and sign are separate so that the sign stands still while the number changes. The
    // right-aligned number's box ends at -20 + 100 = 80 and the left-aligned sign's box begins at
    // 120 - 40 = 80, so 7, 42 and 100 all grow leftwards from one edge.
    RectTransform* pct = Node("Percent", overlay->transform, {0.5f, 0.5f}, {-20, -200}, {200, 90});
    load->percentLabel = Label(pct->transform, "0", 64, palette::gold, TextAnchor::MiddleRight, true);
    RectTransform* sign = Node("PercentSign", overlay->transform, {0.5f, 0.5f}, {120, -200}, {80, 90});
    Label(sign->transform, "%", 64, palette::gold, TextAnchor::MiddleLeft, true);
    RectTransform* status = Node("Status", overlay->transform, {0.5f, 0.5f}, {0, -300}, {960, 80});
    load->statusLabel = Label(status->transform, "", 46, Color(1, 1, 1, 0.8f), TextAnchor::MiddleCenter);
}

// The header, body and button row are placed independently, and no layout group keeps them apart.
// Measured from the middle of the 1040-high panel, the header covers 500 down to 330, the body 282
// to -258 and the row -305 to -455, leaving gaps of 48 and 47. A change to one height or offset
// must keep those gaps open.
void BuildPopupMes(Transform* canvas) {
    const Kit& kit = Kit::Get();
    RectTransform* holder = Stretch("PopupMes", canvas);
    auto* popup = holder->gameObject->AddComponent<PopupMes>();

    RectTransform* box = Stretch("Box", holder->transform);
    Image* dim = box->gameObject->AddComponent<Image>();
    dim->SetColor({0.05f, 0.03f, 0.1f, 0.72f});
    popup->anim = FadingScreen(box->gameObject, UIAnimation::NavigationType::Popup);

    const Vector2 size{920, 1040};
    DropShadow(box->transform, {0.5f, 0.5f}, {0, 0}, size);
    Image* panel = Panel("Panel", box->transform, {0.5f, 0.5f}, {0, 0}, size, palette::paper, kit.round);
    Transform* P = panel->transform;

    Image* header = Panel("Header", P, {0.5f, 1}, {0, -20}, {size.x - 40, 170}, palette::pink, kit.round);
    GetRect(header)->SetPivot({0.5f, 1});
    auto* hg = header->gameObject->AddComponent<Gradient>();
    hg->from = Color(0.82f, 0.82f, 0.82f, 1);
    hg->to = Color::white();
    popup->title = Label(header->transform, "", 72, Color::white(), TextAnchor::MiddleCenter, true);
    GetRect(popup->title)->StretchToParent(36, 12, 36, 12);
    popup->title->horizontalOverflow = HorizontalWrapMode::Overflow;
    popup->title->resizeTextForBestFit = true;
    popup->title->resizeTextMinSize = 40;
    popup->title->resizeTextMaxSize = 72;
    auto* ts = popup->title->gameObject->AddComponent<Shadow>();
    ts->effectColor = {0, 0, 0, 0.3f};
    ts->effectDistance = {0, -5};

    // Picture and message share the body between the header and the buttons, with a margin to each; without a
    // picture the message takes all of it.
    RectTransform* body = Node("Body", P, {0.5f, 0.5f}, {0, 12}, {size.x - 120, 540});
    auto* col = body->gameObject->AddComponent<VerticalLayoutGroup>();
    col->spacing = 30;
    col->childAlignment = TextAnchor::MiddleCenter;
    col->childControlWidth = true;
    col->childControlHeight = true;
    col->childForceExpandWidth = true;
    // Forced expansion would give spare height to the picture too; without it flexibleHeight
    // decides, and only the message has one. Beside a 300-unit picture and 30 of spacing, a
    // message that needs no more gets 540 - 330 = 210, just above its minimum of 200; with the
    // picture switched off it gets all 540.
    col->childForceExpandHeight = false;
    RectTransform* pic = Node("Image", body->transform, {0.5f, 0.5f}, {0, 0}, {300, 300});
    popup->image = pic->gameObject->AddComponent<Image>();
    popup->image->preserveAspect = true;
    popup->image->raycastTarget = false;
    auto* pe = pic->gameObject->AddComponent<LayoutElement>();
    pe->preferredHeight = 300;
    pe->flexibleHeight = 0;
    RectTransform* mes = Node("Message", body->transform, {0.5f, 0.5f}, {0, 0}, {size.x - 120, 250});
    popup->message = mes->gameObject->AddComponent<Text>();
    popup->message->SetFontSize(48);
    popup->message->SetColor(palette::ink);
    popup->message->SetAlignment(TextAnchor::MiddleCenter);
    popup->message->raycastTarget = false;
    popup->message->lineSpacing = 1.1f;
    auto* me = mes->gameObject->AddComponent<LayoutElement>();
    me->minHeight = 200;
    me->flexibleHeight = 1;

    // The buttons centre themselves, so a box without a cancel button shows the confirm one in the middle.
    RectTransform* row = Node("Buttons", P, {0.5f, 0}, {0, 140}, {size.x - 80, 150});
    auto* h = row->gameObject->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 50;
    h->childAlignment = TextAnchor::MiddleCenter;
    // Two 370-wide buttons and the 50 between them take 790 of the row's 840. Without forced
    // expansion the spare width stays outside the pair and does not push the buttons apart.
    h->childForceExpandWidth = false;
    h->childForceExpandHeight = false;
    popup->cancelButton = PillButton(row->transform, "CancelButton", {0.5f, 0.5f}, {0, 0}, {370, 140}, palette::pink,
                                     &popup->cancelButtonContent);
    popup->confirmButton = PillButton(row->transform, "ConfirmButton", {0.5f, 0.5f}, {0, 0}, {370, 140}, palette::mint,
                                      &popup->confirmButtonContent);
}

void BuildToast(Transform* canvas) {
    const Kit& kit = Kit::Get();
    RectTransform* main = Stretch("UIToast", canvas);
    auto* toast = main->gameObject->AddComponent<UIToast>();
    toast->mainTransform = main;

    RectTransform* block = Stretch("DeActive", main->transform);
    block->gameObject->AddComponent<Image>()->SetColor({0, 0, 0, 0.3f});
    toast->deActive = block->gameObject;

    // The banner rests in a slot under the top edge; its hidden place is above the screen.
    RectTransform* slot = Node("Slot", main->transform, {0.5f, 1}, {0, -190}, {980, 170});
    // A child of the slot like the banner, so both positions are measured in the same space. The
    // slot's centre is 190 below the top edge, so 420 higher is 230 above it; the 170-high banner
    // then ends 145 above the screen, which hides its shadow 10 units below as well.
    RectTransform* hidden = Node("ContentStartPos", slot->transform, {0.5f, 0.5f}, {0, 420}, {10, 10});
    toast->contentStartPos = hidden;

    Image* banner = Panel("Content", slot->transform, {0.5f, 0.5f}, {0, 0}, {980, 170}, palette::night, kit.pill);
    banner->SetColor(Color(palette::ink.r, palette::ink.g, palette::ink.b, 0.96f));
    auto* sh = banner->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.35f};
    sh->effectDistance = {0, -10};
    auto* rim = banner->gameObject->AddComponent<Outline>();
    rim->effectColor = {1, 1, 1, 0.22f};
    rim->effectDistance = {3, 3};
    toast->contentTransform = GetRect(banner);
    toast->contents = banner->gameObject->AddComponent<CanvasGroup>();
    // The whole banner is the close button: icon and message ignore raycasts, so a touch on them
    // lands on the banner.
    toast->closeButton = banner->gameObject->AddComponent<Button>();
    toast->closeButton->transition = Selectable::Transition::None;
    auto* row = banner->gameObject->AddComponent<HorizontalLayoutGroup>();
    row->padding = {30, 30, 20, 20};
    row->spacing = 30;
    row->childAlignment = TextAnchor::MiddleLeft;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    toast->horizontalLayoutGroup = row;

    RectTransform* icon = Node("Icon", banner->transform, {0.5f, 0.5f}, {0, 0}, {112, 112});
    toast->iconImage = icon->gameObject->AddComponent<Image>();
    toast->iconImage->raycastTarget = false;
    RectTransform* text = Node("Message", banner->transform, {0.5f, 0.5f}, {0, 0}, {780, 140});
    toast->message = text->gameObject->AddComponent<Text>();
    toast->message->SetFontSize(44);
    toast->message->SetFontStyle(FontStyle::Bold);
    toast->message->SetColor(Color::white());
    toast->message->SetAlignment(TextAnchor::MiddleLeft);
    toast->message->resizeTextForBestFit = true;
    toast->message->resizeTextMinSize = 28;
    toast->message->resizeTextMaxSize = 44;
    toast->message->raycastTarget = false;

    toast->iconLoading = Icon(Glyph::Loading, palette::sky);
    toast->iconNotification = Icon(Glyph::Info, palette::mint);
    toast->iconError = Icon(Glyph::Error, palette::red);
    toast->iconUnlock = Icon(Glyph::Unlock, palette::gold);
    toast->iconTip = Icon(Glyph::Tip, palette::pink);
    toast->iconImage->SetSprite(toast->iconNotification);
    // Of the five kinds that have an icon, three get a sound here; the loading and tip toasts are
    // given none.
    toast->soundNotification = "sfx_toast_notice";
    toast->soundError = "sfx_toast_error";
    toast->soundUnlock = "sfx_unlock";
}

}  // namespace

// A null `uiRoot` is accepted and leaves the canvas without a parent. The order of the four
// builders is the drawing order: the in-game button lies lowest, the loading overlay covers it,
// the message box covers the loading and the toast lies over all three. They share one canvas, so
// kSortingOrder cannot separate them.
GameObject* BuildUIScreens(GameObject* uiRoot) {
    GameObject* go = CreateUIObject("ScreensCanvas", uiRoot ? uiRoot->transform : nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    go->AddComponent<CanvasScaler>();
    BuildInGame(go->transform);
    BuildLoadGame(go->transform);
    BuildPopupMes(go->transform);
    BuildToast(go->transform);
    return go;
}
