/*
 * Builds the settings popup on its own canvas and, where the menu is found, a gear button that
 * shows it. The rows hang from the panel's top edge at fixed heights, with pictures drawn by
 * distance functions through Icon. The builder wires up closing, opening and the language arrows
 * itself, and returns the switches, the slider and the quality label for the caller to bind. A
 * language change goes from an arrow to LocalizedManager, whose load event then refreshes the name
 * shown between the arrows.
 */
#include "scenes/screens/SettingsPanel.h"

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/LocalizedManager.h"
#include "ui/UIMainScreen.h"

using namespace engine;
using namespace screenkit;

namespace {

// Over the menu and the meta popups, under the splash, the toasts and the message box.
constexpr int kSortingOrder = 82;
// The row heights in BuildSettingsPanel are fixed numbers measured against this size, so change
// them together.
const Vector2 kPanel{900, 1240};

// ---- pictures ----

float Circle(Vector2 p, float r) { return std::sqrt(p.x * p.x + p.y * p.y) - r; }

std::shared_ptr<Sprite> GearIcon() {
    // Kept in a static, so the pixels are computed on the first call only; the other pictures here
    // do the same.
    static auto s = Icon(
        [](Vector2 p) {
            const float a = std::atan2(p.y, p.x), r = std::sqrt(p.x * p.x + p.y * p.y);
            // Eight square-ish teeth around a ring with a hole.
            const float teeth = 0.5f + 0.11f * std::clamp(std::cos(8 * a) * 3.0f, -1.0f, 1.0f);
            // The outer radius swings between 0.39 and 0.61, and the factor 3 with the clamp
            // flattens the cosine into teeth with steep flanks. The max with the negated circle
            // cuts out the hole of radius 0.2.
            return std::max(r - teeth, -Circle(p, 0.2f));
        },
        palette::ink, 150);
    return s;
}

std::shared_ptr<Sprite> SpeakerIcon() {
    static auto s = Icon(
        [](Vector2 p) {
            const float box = std::max(std::fabs(p.x + 0.3f) - 0.1f, std::fabs(p.y) - 0.14f);
            // The cone's half height grows with x, from 0.14 at x = -0.22, matching the box, to
            // 0.44 at x = 0.08.
            const float cone =
                std::max(std::max(-(p.x + 0.22f), p.x - 0.08f), std::fabs(p.y) - (0.14f + (p.x + 0.22f)));
            // Only the part of the ring right of x = 0.16 is kept, which leaves an arc in front of
            // the cone.
            const float wave = std::max(std::fabs(Circle({p.x + 0.1f, p.y}, 0.36f)) - 0.055f, 0.16f - p.x);
            return std::min(std::min(box, cone), wave);
        },
        palette::pink, 128);
    return s;
}

std::shared_ptr<Sprite> NoteIcon() {
    static auto s = Icon(
        [](Vector2 p) {
            // Scaling x by 0.8 widens the circle into an oval 0.15 / 0.8 = 0.19 to each side,
            // enough to reach the stem at x = 0.04.
            const float head = Circle({(p.x + 0.12f) * 0.8f, p.y + 0.28f}, 0.15f);
            const float stem = SegmentDistance(p, {0.04f, -0.26f}, {0.04f, 0.4f}) - 0.055f;
            const float flag = SegmentDistance(p, {0.04f, 0.4f}, {0.3f, 0.2f}) - 0.07f;
            return std::min(head, std::min(stem, flag));
        },
        palette::sky, 128);
    return s;
}

std::shared_ptr<Sprite> EyeIcon() {
    static auto s = Icon(Glyph::Eye, palette::gold, 128);
    return s;
}

std::shared_ptr<Sprite> GlobeIcon() {
    static auto s = Icon(
        [](Vector2 p) {
            const float r = std::sqrt(p.x * p.x + p.y * p.y);
            const float rim = std::fabs(r - 0.46f) - 0.05f;
            // Stretching x by 2.2 narrows the circle to an oval 0.21 to each side; dividing the
            // result by 2.2 brings the stroke at its sides back to a half width of 0.035.
            const float meridian = std::fabs(Circle({p.x * 2.2f, p.y}, 0.46f)) / 2.2f - 0.035f;
            const float equator = std::max(std::fabs(p.y) - 0.035f, r - 0.46f);
            return std::min(rim, std::min(meridian, equator));
        },
        palette::mint, 128);
    return s;
}

// ---- rows ----

// A row's picture and its localized name on the left.
void RowTitle(Transform* panel, float y, const std::shared_ptr<Sprite>& icon, const std::string& key,
              const std::string& english) {
    // y is measured from the panel's top edge, so rows further down have more negative values. The
    // icon spans 58 to 162 from the left and the name box 180 to 660, ahead of a switch that
    // begins at 685.
    Image* pic = Node("Icon", panel, {0, 1}, {110, y}, {104, 104})->gameObject->AddComponent<Image>();
    pic->SetSprite(icon);
    pic->raycastTarget = false;
    RectTransform* box = Node("Name", panel, {0, 1}, {420, y}, {480, 90});
    Localize(Label(box->transform, english, 52, palette::ink, TextAnchor::MiddleLeft, true), key, true);
}

UIToggle* SwitchRow(Transform* panel, float y, const std::shared_ptr<Sprite>& icon, const std::string& objectName,
                    const std::string& key, const std::string& english) {
    RowTitle(panel, y, icon, key, english);
    // objectName is also the name the choice is kept under, so renaming the object would lose a
    // player's saved setting.
    Toggle* t = Switch(panel, objectName, {1, 1}, {-140, y}, palette::mint);
    auto* ui = t->gameObject->AddComponent<UIToggle>();
    ui->toggle = t;
    ui->autoSaveLoad = true;
    return ui;
}

// Shows the chosen language's own name and follows every load.
class LanguageName : public Behaviour {
public:
    // Set by LanguageRow after the component is added, so Refresh tests it for null.
    Text* label = nullptr;

protected:
    void OnEnable() override {
        LocalizedManager::onSetLocalized += Delegate<void(bool)>(this, &LanguageName::OnLoaded);
        // Loads that happened while this was disabled went unheard, so the name is read afresh on
        // enabling.
        Refresh();
    }
    void OnDisable() override {
        // Must name the same object and method as the subscription in OnEnable, or the handler
        // would stay registered.
        LocalizedManager::onSetLocalized -= Delegate<void(bool)>(this, &LanguageName::OnLoaded);
    }

private:
    void OnLoaded(bool) { Refresh(); }
    void Refresh() {
        const LocalizationCode* c = LocalizedManager::Current();
        // Before a language is chosen the first one in the list stands in, so that list must not
        // be empty.
        if (label) label->SetText(c ? c->name : LocalizedManager::languages().front().name);
    }
};

Button* Arrow(Transform* parent, const std::string& name, Vector2 pos, bool right) {
    RectTransform* rt = Node(name, parent, {0.5f, 0.5f}, pos, {110, 110});
    rt->gameObject->AddComponent<Image>()->SetSprite(Icon(Glyph::Back, palette::sky, 110));
    // The Back glyph points left; half a turn makes it the right arrow.
    if (right) rt->transform->SetLocalEulerAngles({0, 0, 180});
    return rt->gameObject->AddComponent<Button>();
}

void LanguageRow(Transform* panel, float y) {
    RowTitle(panel, y, GlobeIcon(), "settings_language", "Language");
    // The chooser sits 130 below the row's title. Its arrows, centred at 320 and 110 wide, begin
    // 265 from the middle, clear of the name box that ends at 250.
    RectTransform* chooser = Node("LanguageChooser", panel, {0.5f, 1}, {0, y - 130}, {760, 120});
    Panel("Field", chooser->transform, {0.5f, 0.5f}, {0, 0}, {760, 120}, palette::mist, Kit::Get().pill)
        ->raycastTarget = false;
    Text* name = Label(Node("LanguageName", chooser->transform, {0.5f, 0.5f}, {0, 0}, {500, 100})->transform, "", 50,
                       palette::ink, TextAnchor::MiddleCenter, true);
    chooser->gameObject->AddComponent<LanguageName>()->label = name;
    // The arrows only step the language by -1 or 1; LanguageName updates the label when the load
    // is reported.
    Arrow(chooser->transform, "PreviousLanguage", {-320, 0}, false)->onClick.AddListener([] {
        LocalizedManager::NextLanguage(-1);
    });
    Arrow(chooser->transform, "NextLanguage", {320, 0}, true)->onClick.AddListener([] {
        LocalizedManager::NextLanguage(1);
    });
}

}  // namespace

SettingsPanel BuildSettingsPanel(GameObject* uiRoot, GameObject* menuCanvas) {
    const Kit& kit = Kit::Get();
    // A null uiRoot is accepted and leaves the canvas without a parent.
    GameObject* canvasGo = CreateUIObject("SettingsCanvas", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();
    // Lives until the function returns, so everything below is built within it, including the
    // fields that are set after AddComponent.
    ConstructionScope scope(canvasGo);

    SettingsPanel out;
    RectTransform* holder = Stretch("SettingsPopup", canvasGo->transform);
    // A dark veil over the whole screen. It stays a raycast target, so taps beside the panel land
    // on it; they don't close the popup.
    holder->gameObject->AddComponent<Image>()->SetColor({0.05f, 0.03f, 0.1f, 0.72f});
    out.anim = FadingScreen(holder->gameObject, UIAnimation::NavigationType::Popup);
    DropShadow(holder->transform, {0.5f, 0.5f}, {0, 0}, kPanel);
    Transform* P =
        Panel("Panel", holder->transform, {0.5f, 0.5f}, {0, 0}, kPanel, palette::paper, kit.round)->transform;
    Image* header = Panel("Header", P, {0.5f, 1}, {0, -20}, {kPanel.x - 40, 160}, palette::sky, kit.round);
    // With the pivot at the top, the -20 places the header's upper edge 20 below the panel's. With
    // a centred pivot the 160 high header would stick out by 60.
    GetRect(header)->SetPivot({0.5f, 1});
    Text* title = Label(header->transform, "Settings", 72, Color::white(), TextAnchor::MiddleCenter, true);
    auto* sh = title->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.3f};
    sh->effectDistance = {0, -5};
    Localize(title, "settings_title", true);

    out.soundToggle = SwitchRow(P, -280, SpeakerIcon(), "SoundToggle", "settings_sound", "Sound");
    out.musicToggle = SwitchRow(P, -420, NoteIcon(), "MusicToggle", "settings_music", "Music");

    RowTitle(P, -560, EyeIcon(), "settings_graphics", "Graphics");
    // Left empty here; the text for the chosen quality comes from the caller.
    out.qualityStatus = Label(Node("QualityStatus", P, {1, 1}, {-190, -560}, {300, 90})->transform, "", 48,
                              palette::pink, TextAnchor::MiddleRight, true);
    Slider* slider = SliderBar(P, "GraphicSlider", {0.5f, 1}, {0, -670}, {700, 36}, palette::pink);
    // Whole numbers up to 3 give four quality steps, counting 0.
    slider->SetMaxValue(3);
    slider->SetWholeNumbers(true);
    out.graphicSlider = slider->gameObject->AddComponent<UISlider>();
    out.graphicSlider->slider = slider;

    LanguageRow(P, -800);

    Text* close = nullptr;
    // The click handlers hold a Ref and test it when clicked. The gear button belongs to the
    // menu's canvas, so it can outlast this popup.
    Ref<UIAnimation> anim(out.anim);
    PillButton(P, "CloseButton", {0.5f, 0}, {0, 110}, {420, 120}, palette::mint, &close)->onClick.AddListener([anim] {
        if (anim) anim->Hide();
    });
    close->SetText("Close");
    Localize(close, "settings_close", true);

    // Without a menu canvas, or a UIMainScreen in it, no gear button is made and the popup can
    // only be opened through the returned anim.
    if (UIMainScreen* menu = menuCanvas ? menuCanvas->GetComponentInChildren<UIMainScreen>(true) : nullptr) {
        // On the right, under the coin video, clear of the column of ways in on the left.
        Text* caption = nullptr;
        Button* b = MenuButton(menu->transform, "SettingsButton", {1, 1}, {-125, -680}, GearIcon(), &caption);
        caption->SetText("Settings");
        Localize(caption, "menu_settings", true);
        b->onClick.AddListener([anim] {
            if (anim) anim->Show();
        });
    }
    return out;
}
