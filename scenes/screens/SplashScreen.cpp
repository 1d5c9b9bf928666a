#include "scenes/screens/SplashScreen.h"

#include "engine/core/Prefab.h"
#include "scenes/screens/ScreenKit.h"

using namespace engine;
using namespace screenkit;

namespace {

// Over the round (10) and the result screen (60), under the toasts and the message box (100).
constexpr int kSortingOrder = 90;

Color Alpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Short bars: the kit's pill is too round for strips this thin.
const std::shared_ptr<Sprite>& Strip() {
    static const std::shared_ptr<Sprite> strip = Sprites::RoundedRect(16);
    return strip;
}

template <class T>
T* Quiet(T* graphic) {
    graphic->raycastTarget = false;
    return graphic;
}

// Confetti over the backdrop: discs and short strips in the palette; fixed, so every start looks the same.
struct Bit {
    Vector2 anchor, size;
    Color color;
    bool disc;
};

void Confetti(Transform* parent) {
    const Kit& kit = Kit::Get();
    const Bit bits[] = {
        {{0.12f, 0.79f}, {84, 84}, palette::pink, true},
        {{0.84f, 0.9f}, {150, 32}, palette::gold, false},
        {{0.8f, 0.75f}, {52, 52}, palette::mint, true},
        {{0.2f, 0.7f}, {110, 32}, palette::sky, false},
        {{0.52f, 0.92f}, {36, 36}, Alpha(palette::paper, 0.6f), true},
        {{0.12f, 0.27f}, {130, 32}, palette::mint, false},
        {{0.87f, 0.24f}, {104, 104}, palette::sky, true},
        {{0.3f, 0.13f}, {58, 58}, palette::gold, true},
        {{0.72f, 0.1f}, {170, 32}, palette::pink, false},
        {{0.56f, 0.3f}, {34, 34}, Alpha(palette::paper, 0.5f), true},
    };
    for (const Bit& b : bits)
        Quiet(Panel("Bit", parent, b.anchor, {0, 0}, b.size, b.color, b.disc ? kit.circle : Strip()));
}

}  // namespace

GameObject* BuildSplashScreen(GameObject* uiRoot) {
    const Kit& kit = Kit::Get();
    GameObject* canvasGo = CreateUIObject("SplashScreen", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();
    canvasGo->SetActive(false);

    // The backdrop takes every tap, so nothing under the splash reacts while it shows.
    RectTransform* back = Stretch("Backdrop", canvasGo->transform);
    back->gameObject->AddComponent<Image>()->SetColor(Color::white());
    auto* bg = back->gameObject->AddComponent<Gradient>();
    bg->from = palette::night;
    bg->to = Color::FromBytes(70, 28, 104);
    Transform* B = back->transform;

    Confetti(B);

    RectTransform* title = Node("Title", B, {0.5f, 0.5f}, {0, 40}, {1080, 800});
    Transform* T = title->transform;
    // Soft rings behind the title.
    for (float d : {1040.0f, 800.0f, 580.0f})
        Quiet(Panel("Ring", T, {0.5f, 0.5f}, {0, 60}, {d, d}, Alpha(palette::pink, 0.09f), kit.circle));

    // The game's mark, as the loading screen shows it: a pink disc, a dark ring, a gold dot.
    Quiet(Panel("BadgeShadow", T, {0.5f, 0.5f}, {0, 236}, {292, 292}, {0, 0, 0, 0.3f}, kit.circle));
    Image* badge = Quiet(Panel("Badge", T, {0.5f, 0.5f}, {0, 250}, {280, 280}, palette::pink, kit.circle));
    Image* ring = Quiet(Panel("Ring", badge->transform, {0.5f, 0.5f}, {0, 0}, {196, 196}, palette::night, kit.circle));
    Quiet(Panel("Dot", ring->transform, {0.5f, 0.5f}, {0, 0}, {102, 102}, palette::gold, kit.circle));

    RectTransform* name = Node("Name", T, {0.5f, 0.5f}, {0, -10}, {920, 190});
    Text* t = Label(name->transform, "ELIMINATION", 136, Color::white(), TextAnchor::MiddleCenter, true);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 90;
    t->resizeTextMaxSize = 136;
    auto* lip = t->gameObject->AddComponent<Shadow>();
    lip->effectColor = palette::pink * Color(0.75f, 0.75f, 0.75f, 1);
    lip->effectDistance = {0, -12};
    auto* drop = t->gameObject->AddComponent<Shadow>();
    drop->effectColor = {0, 0, 0, 0.35f};
    drop->effectDistance = {0, -24};

    Quiet(Panel("Underline", T, {0.5f, 0.5f}, {0, -130}, {560, 32}, palette::gold, Strip()));
    return canvasGo;
}
