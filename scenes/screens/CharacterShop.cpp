#include "scenes/screens/CharacterShop.h"

// Sections: the studio (card photographs, the turning preview) · the strip's card · the strips · the popup's
// entry · the popup · the glue.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/ui/Layout.h"
#include "foundation/UIToggle.h"
#include "gameplay/effects/Spin.h"
#include "scenes/content/Content.h"
#include "scenes/kit/Shapes.h"
#include "scenes/screens/CoinCounter.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/CharacterScrollView.h"
#include "ui/PlayerPreview.h"
#include "ui/PopupCharacter.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"
#include "ui/UIPlayMode.h"

using namespace engine;
using namespace screenkit;

namespace {

// Over the menu, the result screen and the meta popups (80), under the toasts (100) and the coin counter (105).
constexpr int kSortingOrder = 85;
// Far above every scene, beyond the far plane of their cameras; the shop's cameras see only what stands here.
const Vector3 kStudio{0, 500, 0};
const Vector3 kPhotoRoom{0, 520, 0};

// ---- the studio ----

using SpritePtr = std::shared_ptr<Sprite>;
using Thumbnails = std::map<std::string, SpritePtr>;

struct Photo {
    const Prefab* model = nullptr;
    Color backdrop;
    std::shared_ptr<RenderTexture> target;
};

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Photographs every character's model once, head and shoulders on a backdrop of its own colour, into the card
// art's render textures. Headless there is nothing to draw into, and nothing is built.
class CharacterPhotos : public Behaviour {
public:
    std::vector<Photo> photos;

protected:
    void Start() override {
        if (RenderPipeline::hasDevice()) StartCoroutine(Shoot());
    }

private:
    Routine Shoot() {
        GameObject* room = GameObject::Create("PhotoRoom", transform);
        room->transform->SetPosition(kPhotoRoom);
        std::vector<Ref<GameObject>> sitters;
        for (size_t i = 0; i < photos.size(); ++i) {
            // Side by side, facing the camera (a model looks along +Z).
            Vector3 at = kPhotoRoom + Vector3{(float)i * 3, 0, 0};
            sitters.emplace_back(photos[i].model ? Instantiate(*photos[i].model, at, Quaternion::Euler(0, 180, 0), room->transform)
                                                 : nullptr);
        }
        GameObject* sun = GameObject::Create("PhotoSun", room->transform);
        sun->AddComponent<Light>()->shadows = LightShadows::None;
        sun->transform->SetEulerAngles({35, 20, 0});
        GameObject* camGo = GameObject::Create("PhotoCamera", room->transform);
        Camera* cam = camGo->AddComponent<Camera>();
        cam->SetEnabled(false);  // rendered by hand, once per photo
        cam->fieldOfView = 30;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 8;
        cam->clearFlags = CameraClearFlags::SolidColor;
        // Two frames: the models are awake and their animators have posed them.
        co_await nullptr;
        co_await nullptr;
        for (size_t i = 0; i < photos.size(); ++i) {
            if (!sitters[i]) continue;
            Vector3 at = sitters[i]->transform->position();
            camGo->transform->SetPosition(at + Vector3{0.4f, 1.6f, -2.6f});
            camGo->transform->LookAt(at + Vector3{0, 1.3f, 0});
            cam->backgroundColor = photos[i].backdrop;
            cam->targetTexture = photos[i].target;
            cam->Render();
        }
        Destroy(room);
    }
};

// The card art: one photograph per character, by thumbnail key, filled in once the photographs are taken.
std::shared_ptr<Thumbnails> TakePhotos(Transform* parent) {
    auto thumbs = std::make_shared<Thumbnails>();
    GameObject* go = GameObject::Create("CharacterPhotos", parent);
    auto* photos = go->AddComponent<CharacterPhotos>();
    for (const auto& c : Content::Characters().list) {
        if (!c || !c->modelPrefab || c->thumbnail.empty()) continue;
        Photo p;
        p.model = c->modelPrefab;
        p.backdrop = palette::mist;
        for (const CharacterLook& look : CharacterLooks())
            if (look.prefab == c->modelPrefab->name) p.backdrop = Mix(look.suit, Color::white(), 0.62f);
        p.target = std::make_shared<RenderTexture>(256, 256);
        p.target->name = "photo_" + c->id;
        (*thumbs)[c->thumbnail] = SpriteOf(p.target);
        photos->photos.push_back(p);
    }
    return thumbs;
}

// The preview: a podium that turns with the model on it, a camera into a render texture and lights of its own.
// Active only while the popup is shown.
struct Studio {
    GameObject* root = nullptr;
    PlayerPreview* preview = nullptr;
    std::shared_ptr<RenderTexture> view;
};

Studio BuildStudio() {
    Studio s;
    s.root = GameObject::Create("CharacterStudio");
    s.root->transform->SetPosition(kStudio);
    ConstructionScope scope(s.root);
    GameObject* table = GameObject::Create("Turntable", s.root->transform);
    auto* spin = table->AddComponent<Spin>();
    spin->axis = {0, 1, 0};
    spin->degreesPerSecond = 32;
    s.preview = table->AddComponent<PlayerPreview>();
    shapes::Shape(PrimitiveType::Cylinder, "Podium", table->transform, {0, -0.06f, 0}, {1.7f, 0.06f, 1.7f},
                  palette::sky);
    shapes::Shape(PrimitiveType::Cylinder, "PodiumRim", table->transform, {0, -0.16f, 0}, {1.85f, 0.06f, 1.85f},
                  palette::ink);
    for (int i = 0; i < 6; ++i) {  // studs on the rim, so the turning reads
        float a = i * 60.0f * Mathf::Deg2Rad;
        shapes::Shape(PrimitiveType::Sphere, "Stud", table->transform, {0.86f * std::cos(a), -0.1f, 0.86f * std::sin(a)},
                      {0.09f, 0.09f, 0.09f}, palette::gold);
    }

    GameObject* camGo = GameObject::Create("PreviewCamera", s.root->transform);
    camGo->transform->SetLocalPosition({0, 1.5f, -5.4f});
    camGo->transform->LookAt(kStudio + Vector3{0, 0.72f, 0});
    Camera* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 28;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 12;
    cam->depth = -10;  // before the screen's cameras
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 0, 0, 0);  // the popup's backdrop shows around the model
    s.view = std::make_shared<RenderTexture>(420, 504);
    s.view->name = "CharacterPreview";
    cam->targetTexture = s.view;

    struct Lamp {
        Vector3 at;
        Color color;
        float intensity, range;
    };
    for (const Lamp& l : {Lamp{{-1.8f, 2.8f, -2.6f}, Color(1, 0.95f, 0.88f), 1.6f, 9},
                          Lamp{{2.4f, 1.6f, -2.2f}, Color(0.8f, 0.86f, 1), 0.8f, 8},
                          Lamp{{0.4f, 2.6f, 2.2f}, Color(1, 0.8f, 0.9f), 1.2f, 6}}) {
        GameObject* go = GameObject::Create("Lamp", s.root->transform);
        go->transform->SetLocalPosition(l.at);
        Light* light = go->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = l.color;
        light->intensity = l.intensity;
        light->range = l.range;
        light->shadows = LightShadows::None;
    }
    s.root->SetActive(false);
    return s;
}

CharacterUI::ThumbnailLookup LookupIn(std::shared_ptr<Thumbnails> thumbs) {
    return [thumbs](const std::string& key) -> SpritePtr {
        auto it = thumbs->find(key);
        return it == thumbs->end() ? nullptr : it->second;
    };
}

Image* Picture(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
               SpritePtr sprite) {
    Image* img = Node(name, parent, anchor, pos, size)->gameObject->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    img->raycastTarget = false;
    return img;
}

// ---- the strip's card ----

const Vector2 kCard{144, 144};
// The menu's strip stands on the top edge of its sheet of game cards (from the menu's bottom).
constexpr float kMenuStripBottom = 1000;
constexpr float kCardSpacing = 16;

Text* Sticker(Transform* parent, const std::string& name, Color fill, Color rim) {
    RectTransform* box = Node(name, parent, {0.5f, 0}, {0, 26}, {kCard.x, 48});
    Text* t = Label(box->transform, "", 36, fill, TextAnchor::MiddleCenter, true);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto* o = t->gameObject->AddComponent<Outline>();
    o->effectColor = rim;
    o->effectDistance = {4, 4};
    // The text is the label's own object: showing and hiding the label is the card's business.
    t->gameObject->name = name;
    return t;
}

GameObject* BuildStripCard() {
    const Kit& kit = Kit::Get();
    GameObject* go = CreateUIObject("CharacterUI");
    GetRect(go)->SetSizeDelta(kCard);
    Image* hit = go->AddComponent<Image>();
    hit->SetColor({1, 1, 1, 0});
    auto* card = go->AddComponent<CharacterUI>();
    card->colorSelected = palette::pink;
    card->colorSelect = palette::gold;
    card->colorLock = palette::night;
    card->thumbBoder = Panel("Border", go->transform, {0.5f, 0.5f}, {0, 0}, kCard, Color::white(), kit.round);
    card->thumbBoder->raycastTarget = false;
    Image* inner = Panel("Inner", go->transform, {0.5f, 0.5f}, {0, 0}, kCard - Vector2{16, 16}, palette::paper,
                         kit.round);
    inner->raycastTarget = false;
    card->thumb = Picture(inner->transform, "Thumb", {0.5f, 0.5f}, {0, 0}, kCard - Vector2{26, 26}, nullptr);
    card->iconCashText = Sticker(go->transform, "CashPrice", palette::gold, palette::night);
    card->iconAdText = Sticker(go->transform, "AdPrice", Color::white(), palette::pink);
    Button* b = go->AddComponent<Button>();
    b->targetGraphic = card->thumbBoder;
    card->button = b;
    return go;
}

Prefab& StripCardPrefab() {
    static Prefab p{"CharacterUI", BuildStripCard};
    return p;
}

// ---- the strips ----

// A row of `cards` cards; `endSlot` units at its right end are left free for a button of the screen's.
CharacterScrollView* BuildStrip(Transform* parent, const std::string& name, Vector2 bottomCentre,
                                std::shared_ptr<Thumbnails> thumbs, int cards, float endSlot = 0) {
    // The animated object stays where the animation puts it (its parent's rectangle); the row sits inside.
    RectTransform* holder = Stretch(name, parent);
    auto* anim = FadingScreen(holder->gameObject, UIAnimation::NavigationType::None);
    anim->dontPlayWithParent = true;  // its screen's bindings show it, so the mode setting applies
    const Vector2 size{cards * kCard.x + (cards - 1) * kCardSpacing + 40 + endSlot, kCard.y + 40};
    Image* row = Panel("Row", holder->transform, {0.5f, 0}, bottomCentre + Vector2{0, size.y / 2}, size,
                       Color(palette::night.r, palette::night.g, palette::night.b, 0.55f), Kit::Get().round);
    row->raycastTarget = false;
    RectTransform* content = Stretch("Content", row->transform);
    content->StretchToParent(0, 0, endSlot, 0);
    auto* layout = content->gameObject->AddComponent<HorizontalLayoutGroup>();
    layout->spacing = kCardSpacing;
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;

    auto* strip = holder->gameObject->AddComponent<CharacterScrollView>();
    strip->anim = anim;
    strip->totalShow = cards;
    strip->contentTrasform = content->transform;
    strip->thumbnailOf = LookupIn(std::move(thumbs));
    GameObject* templ = Instantiate(StripCardPrefab(), holder->transform);
    templ->SetActive(false);
    strip->cardTemplate = templ;
    return strip;
}

// The strip comes in with its screen's show and goes with its hide.
void FollowScreen(UIAnimation* screen, CharacterScrollView* strip) {
    if (!screen || !strip) return;
    Ref<CharacterScrollView> s(strip);
    screen->m_StartEvent.AddPersistentListener([s] {
        if (s) s->Show();
    });
    screen->OnStatusChanged += [s](UIAnimStatus status) {
        if (s && status == UIAnimStatus::IsAnimationHide) s->Hide();
    };
}

// ---- the popup's entry ----

const Vector2 kEntry{300, 340};

Button* EntryButton(Transform* parent, const std::string& name, Color c, const std::string& caption,
                    const SpritePtr& icon, Text** label = nullptr) {
    Text* t = nullptr;
    Button* b = PillButton(parent, name, {0.5f, 0}, {0, 58}, {272, 86}, c, &t);
    t->SetFontSize(icon ? 30 : 40);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->SetText(caption);
    if (icon) {
        Transform* face = t->transform->parent();
        Picture(face, "Icon", {0, 0.5f}, {36, 0}, {54, 54}, icon);
        GetRect(t)->StretchToParent(58, 0, 6, 0);
    }
    if (label) *label = t;
    return b;
}

GameObject* BuildEntry() {
    const Kit& kit = Kit::Get();
    GameObject* go = CreateUIObject("UICharacter");
    GetRect(go)->SetSizeDelta(kEntry);
    auto* entry = go->AddComponent<UICharacter>();
    Image* card = Panel("Card", go->transform, {0.5f, 0.5f}, {0, 0}, kEntry, palette::mist, kit.round);
    card->raycastTarget = false;
    // The picture is the preview button.
    Image* frame = Panel("PreviewButton", go->transform, {0.5f, 1}, {0, -16 - 118}, {236, 236}, Color::white(), kit.round);
    entry->previewButton = frame->gameObject->AddComponent<Button>();
    entry->previewButton->targetGraphic = frame;
    entry->thumb = Picture(frame->transform, "Thumb", {0.5f, 0.5f}, {0, 0}, {220, 220}, nullptr);
    entry->selectButton = EntryButton(go->transform, "SelectButton", palette::sky, "SELECT", nullptr);
    entry->selectedButton =
        EntryButton(go->transform, "SelectedButton", palette::mint, "IN USE", Icon(Glyph::Unlock, palette::mint, 96));
    entry->buyCashButton =
        EntryButton(go->transform, "BuyCashButton", palette::gold, "", CoinIcon(), &entry->buyCashButtonContent);
    entry->buyCashButtonContent->SetFontSize(44);
    entry->buyAdButton = EntryButton(go->transform, "BuyAdButton", palette::pink, "",
                                     Icon(Glyph::Play, palette::pink, 96), &entry->buyAdButtonContent);
    return go;
}

Prefab& EntryPrefab() {
    static Prefab p{"UICharacter", BuildEntry};
    return p;
}

// ---- the popup ----

// The balance at the coin counter's place, showing what the counter shows: the counter stands aside for a popup
// but comes over it while coins fly to it, and the two then read the same.
class CoinMirror : public Behaviour {
public:
    Text* label = nullptr;

protected:
    void LateUpdate() override {
        if (!label) return;
        UITextNumber* counter = CoinManager::Number();
        label->SetText(counter && counter->uiText ? counter->uiText->text() : std::to_string(CoinManager::totalCoin()));
    }
};

// The name of the character on the podium.
class PreviewName : public Behaviour {
public:
    Ref<PlayerPreview> preview;
    Text* label = nullptr;

protected:
    void LateUpdate() override {
        const auto& shown = preview ? preview->shownCharacter() : nullptr;
        if (label) label->SetText(shown ? ToUpperText(shown->name) : "");
    }
};

PopupCharacter* BuildPopup(Transform* canvas, const Studio& studio, std::shared_ptr<Thumbnails> thumbs) {
    const Kit& kit = Kit::Get();
    RectTransform* holder = Stretch("PopupCharacter", canvas);
    Image* dim = holder->gameObject->AddComponent<Image>();
    dim->SetColor({0.05f, 0.03f, 0.1f, 0.72f});
    UIAnimation* anim = FadingScreen(holder->gameObject, UIAnimation::NavigationType::Popup);
    auto* popup = holder->gameObject->AddComponent<PopupCharacter>();
    popup->anim = anim;
    popup->thumbnailOf = LookupIn(std::move(thumbs));
    Transform* H = holder->transform;

    // A sheet from below the screen's edge; what it holds stays clear of the banner (150 units) at the bottom.
    const Vector2 size{1120, 1860};
    DropShadow(H, {0.5f, 0}, {0, 1800 - size.y / 2}, size);
    Image* panel = Panel("Panel", H, {0.5f, 0}, {0, 1800 - size.y / 2}, size, palette::paper, kit.round);
    Transform* P = panel->transform;
    Image* header = Panel("Header", P, {0.5f, 1}, {0, -24 - 75}, {1030, 150}, palette::pink, kit.round);
    Text* title = Label(header->transform, "CHARACTERS", 72, Color::white(), TextAnchor::MiddleCenter, true);
    auto* sh = title->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.3f};
    sh->effectDistance = {0, -5};
    RectTransform* close = Node("CloseButton", header->transform, {1, 0.5f}, {-70, 0}, {100, 100});
    close->gameObject->AddComponent<Image>()->SetSprite(Icon(Glyph::Cross, palette::night, 96));
    close->gameObject->AddComponent<Button>()->onClick.AddListener([popup] { popup->Hide(); });

    // The balance where the counter stands, and coins for a video across from it.
    Text* balance = nullptr;
    CoinPill(H, "Balance", &balance);
    balance->gameObject->AddComponent<CoinMirror>()->label = balance;
    Text* offer = nullptr;
    Button* watch = PillButton(H, "CoinVideoButton", {0, 1}, {215, -352}, {300, 104}, palette::mint, &offer);
    offer->SetFontSize(48);
    GetRect(offer)->StretchToParent(90, 0, 12, 0);
    Picture(offer->transform->parent(), "Video", {0, 0.5f}, {54, 0}, {80, 80}, Icon(Glyph::Play, palette::pink));
    Ref<Transform> from(watch->transform);
    watch->onClick.AddListener([popup, from] { popup->WatchAd(from.get()); });

    // The preview: the podium's picture on a soft spot, the name under it.
    RectTransform* stage = Node("Preview", H, {0.5f, 0}, {0, 1205}, {1000, 640});
    Picture(stage->transform, "Spot", {0.5f, 0.5f}, {0, 10}, {600, 600}, kit.circle)->SetColor(palette::mist);
    Picture(stage->transform, "View", {0.5f, 0.5f}, {0, 20}, {500, 600}, SpriteOf(studio.view));
    RectTransform* nameBox = Node("Name", stage->transform, {0.5f, 0}, {0, 16}, {600, 80});
    auto* name = nameBox->gameObject->AddComponent<PreviewName>();
    name->preview = studio.preview;
    name->label = Label(nameBox->transform, "", 60, palette::ink, TextAnchor::MiddleCenter, true);

    // The grid: three to a row in a scroll view.
    RectTransform* view = Node("Grid", H, {0.5f, 0}, {0, 200 + 340}, {960, 680});
    view->gameObject->AddComponent<Image>()->SetColor({1, 1, 1, 0});
    view->gameObject->AddComponent<Mask>()->showMaskGraphic = false;
    auto* scroll = view->gameObject->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    RectTransform* content = Node("Content", view->transform, {0.5f, 1}, {0, 0}, {960, 100});
    content->SetPivot({0.5f, 1});
    auto* grid = content->gameObject->AddComponent<GridLayoutGroup>();
    grid->cellSize = kEntry;
    grid->spacing = {24, 24};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    grid->childAlignment = TextAnchor::UpperCenter;
    grid->padding = {0, 0, 6, 6};
    content->gameObject->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content;
    popup->contentGrid = content->transform;
    GameObject* templ = Instantiate(EntryPrefab(), H);
    templ->SetActive(false);
    popup->uiCharacter = templ;

    // Each show draws the grid afresh and the video's sum as the settings have it; the studio works only while the
    // popup is up.
    Ref<Text> offerLabel(offer);
    anim->m_StartEvent.AddPersistentListener([popup, offerLabel] {
        popup->FillData();
        if (offerLabel) offerLabel->SetText("+" + std::to_string(CoinManager::CashByAds()));
    });
    Ref<GameObject> room(studio.root);
    anim->OnStatusChanged += [room](UIAnimStatus status) {
        if (!room) return;
        if (status == UIAnimStatus::IsAnimationShow) room->SetActive(true);
        if (status == UIAnimStatus::IsHide) room->SetActive(false);
    };
    return popup;
}

// ---- the glue ----

// The character in use is saved as soon as it changes (a card or an entry chosen, a character bought or unlocked),
// so a choice made in the shop survives the process. Previews broadcast a character that is not in use and save
// nothing. The asset is made by the data's load, which may come after this is built.
class SelectionSaver : public Behaviour {
protected:
    void OnEnable() override {
        DataManager::OnLoaded += {this, &SelectionSaver::OnDataLoaded};
        Follow();
    }
    void OnDisable() override {
        DataManager::OnLoaded -= {this, &SelectionSaver::OnDataLoaded};
        // A reset of the data may have dropped the asset followed.
        if (followed_ && followed_ == DataManager::CharactersAsset())
            followed_->OnChanged -= {this, &SelectionSaver::OnCharacterChanged};
        followed_ = nullptr;
    }

private:
    void OnDataLoaded(GameData*) { Follow(); }
    void Follow() {
        CharactersAsset* asset = DataManager::CharactersAsset();
        if (!asset || asset == followed_) return;
        asset->OnChanged += {this, &SelectionSaver::OnCharacterChanged};
        followed_ = asset;
        saved_ = asset->Current();
    }
    void OnCharacterChanged(std::shared_ptr<CharacterData> c, std::vector<std::shared_ptr<CharacterData>>) {
        if (!c || !followed_ || c != followed_->Current() || c == saved_) return;
        saved_ = c;
        DataManager::Save(true);
    }

    CharactersAsset* followed_ = nullptr;
    std::shared_ptr<CharacterData> saved_;
};

// A T-shirt, for the menu's way into the shop (distances in units of the icon's radius).
float Shirt(Vector2 p) {
    auto box = [](Vector2 q, float hx, float hy) { return std::max(std::fabs(q.x) - hx, std::fabs(q.y) - hy); };
    const float body = box(p - Vector2{0, -0.1f}, 0.28f, 0.4f);
    const float yoke = box(p - Vector2{0, 0.22f}, 0.36f, 0.1f);
    float sleeves = 1;
    for (float side : {-1.0f, 1.0f}) {
        const Vector2 q = p - Vector2{side * 0.43f, 0.14f};
        const float c = std::cos(0.6f), sn = side * std::sin(0.6f);  // the sleeve hangs out and down
        sleeves = std::min(sleeves, box({c * q.x + sn * q.y, -sn * q.x + c * q.y}, 0.17f, 0.12f));
    }
    const float neck = std::sqrt(p.x * p.x + (p.y - 0.38f) * (p.y - 0.38f)) - 0.14f;
    return std::max(std::min(std::min(body, yoke), sleeves), -neck);
}

constexpr float kShopSlot = 140;

// The way into the shop, in the end slot of the menu's strip: from the next characters to all of them.
void BuildShopButton(CharacterScrollView* strip, UIAnimation* popup) {
    Transform* row = strip->transform->Find("Row");
    RectTransform* rt = Node("ShopButton", row, {1, 0.5f}, {-kShopSlot / 2 - 12, 18}, {104, 104});
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(Icon(Shirt, palette::sky, 104));
    Ref<UIAnimation> anim(popup);
    rt->gameObject->AddComponent<Button>()->onClick.AddListener([anim] {
        if (anim) anim->Show();
    });
    Text* t = Label(Node("Caption", rt->transform, {0.5f, 0}, {0, -20}, {160, 40})->transform, "SHOP", 30,
                    Color::white(), TextAnchor::MiddleCenter, true);
    auto* shadow = t->gameObject->AddComponent<Shadow>();
    shadow->effectColor = {0, 0, 0, 0.5f};
    shadow->effectDistance = {0, -3};
}

}  // namespace

void BuildCharacterShop(GameObject* uiRoot, GameObject* menuCanvas, GameObject* resultScreen) {
    Studio studio = BuildStudio();
    std::shared_ptr<Thumbnails> thumbs = TakePhotos(nullptr);

    GameObject* canvasGo = CreateUIObject("CharacterShopCanvas", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->AddComponent<SelectionSaver>();
    ConstructionScope scope(canvasGo);
    PopupCharacter* popup = BuildPopup(canvasGo->transform, studio, thumbs);

    // The menu: the way in, and the character in use beside the next ones to unlock, over the sheet's top edge.
    if (UIMainScreen* menu = menuCanvas ? menuCanvas->GetComponentInChildren<UIMainScreen>(true) : nullptr) {
        CharacterScrollView* strip =
            BuildStrip(menu->transform, "CharacterScrollMain", {0, kMenuStripBottom}, thumbs, 3, kShopSlot);
        BuildShopButton(strip, popup->anim);
        strip->showCharacterMode = ShowCharacterMode::Main;
        strip->showCharacterType = UnlockType::All;
        strip->incluteCurrent = true;
        FollowScreen(menu->anim, strip);
        // The menu stays up under the popup: what the popup sold or put on shows on the strip as it closes.
        Ref<CharacterScrollView> s(strip);
        popup->anim->OnStatusChanged += [s](UIAnimStatus status) {
            if (s && status == UIAnimStatus::IsAnimationHide && s->anim->Status() == UIAnimStatus::IsShow) s->FillData();
        };
    }
    // The result after a loss: characters a few videos away, under the retry button.
    if (UIGameOver* result = resultScreen ? resultScreen->GetComponent<UIGameOver>() : nullptr; result && result->animLose) {
        CharacterScrollView* strip =
            BuildStrip(result->animLose->transform, "CharacterScrollEndGame", {0, 40}, thumbs, 4);
        strip->showCharacterMode = ShowCharacterMode::EndGame;
        strip->showCharacterType = UnlockType::Ads;
        FollowScreen(result->animLose, strip);
    }
}
