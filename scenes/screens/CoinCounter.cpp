#include "scenes/screens/CoinCounter.h"

#include "core/CoinManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIParticleRenderer.h"
#include "foundation/ParticleLockAt.h"
#include "foundation/UIGradient.h"
#include "foundation/UIToggle.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/UIGameOver.h"
#include "ui/UIManager.h"

using namespace engine;
using namespace screenkit;

namespace {

// Over the loading screen and the toasts (100), under the debug panel (900).
constexpr int kSortingOrder = 105;
// Under the top-right corner, below the toasts' band (their banner ends 285 units down).
const Vector2 kPillPos{-175, -352};
const Vector2 kPillSize{300, 100};

// Shows the counter over the screens, but not over the splash; and, unless coins are flying to it, not over a round
// being played (its display owns the screen then), an open popup, or a result panel without its own coin display
// (the revive offer, the lose panel).
class CoinCounterShown : public Behaviour {
public:
    Ref<GameObject> splash;
    Ref<ParticleSystem> flight;
    CanvasGroup* group = nullptr;
    static constexpr float kFade = 0.25f;  // seconds

protected:
    void LateUpdate() override {
        if (!group) return;
        const bool flying = flight && (flight->isPlaying() || flight->particleCount() > 0);
        const bool aside = InRound() || PopupOpen() || ResultHidesCoins();
        const bool shown = !(splash && splash->activeInHierarchy()) && (!aside || flying);
        group->SetAlpha(Mathf::MoveTowards(group->alpha(), shown ? 1.0f : 0.0f, Time::unscaledDeltaTime / kFade));
    }

private:
    static bool PopupOpen() {
        for (const auto& popup : UIManager::listPopup)
            if (popup && popup->Status() != UIAnimStatus::IsHide) return true;
        return false;
    }
    static bool ResultHidesCoins() {
        UIGameOver* result = UIGameOver::instance();
        return result && result->Status != UIAnimStatus::IsHide && result->moneyContainer &&
               !result->moneyContainer->activeSelf();
    }
    static bool InRound() {
        switch (GameStateManager::CurrentState()) {
            case GameState::Init:
            case GameState::Ready:
            case GameState::Play:
            case GameState::Pause:
            case GameState::RebornContinue:
            case GameState::RebornCheckPoint:
            case GameState::WaitGameOver:
            case GameState::WaitComplete:
                return true;
            default:
                return false;
        }
    }
};

// The flight: a burst from the source that the lock-at pulls into the target over the last second.
ParticleLockAt* BuildCoinFlight(Transform* view) {
    // In canvas units, out of every 3D hierarchy, as the UI renderer reads it.
    GameObject* emitter = GameObject::Create("CoinFlight");
    emitter->transform->SetPosition({540, 960, 0});
    ConstructionScope scope(emitter);
    auto* ps = emitter->AddComponent<ParticleSystem>();
    ps->main.duration = 1;  // the rate is the coin count per second: count coins over a second
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startLifetime = MinMaxCurve(1.5f);
    ps->main.startSpeed = MinMaxCurve(350, 850);
    ps->main.startSize = MinMaxCurve(70, 92);
    ps->main.startRotation = MinMaxCurve(-25, 25);
    ps->main.maxParticles = 40;
    ps->main.useUnscaledTime = true;  // coins won behind a paused or slowed game still fly
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 12;
    ps->emission.rateOverTime = MinMaxCurve(0);
    auto* fly = emitter->AddComponent<ParticleLockAt>();
    fly->particle = ps;
    fly->distanceToKill = 28;  // canvas units: a coin that reaches the counter's coin is gone

    auto* draw = view->gameObject->AddComponent<UIParticleRenderer>();
    draw->sprite = CoinIcon();
    draw->raycastTarget = false;
    draw->SetSystem(ps);
    return fly;
}

}  // namespace

GameObject* CoinPill(Transform* parent, const std::string& name, Text** number, Transform** coin) {
    RectTransform* pill = Node(name, parent, {1, 1}, kPillPos, kPillSize);
    Image* bg = pill->gameObject->AddComponent<Image>();
    bg->SetSprite(Kit::Get().pill);
    bg->SetType(Image::Type::Sliced);
    bg->SetColor(Color(1, 1, 1, 0.55f));
    bg->raycastTarget = false;
    auto* shade = pill->gameObject->AddComponent<UIGradient>();
    shade->gradientType = UIGradient::Type::Vertical;
    shade->blendMode = UIGradient::Blend::Multiply;
    shade->effectGradient = UIGradient::Set(palette::night, palette::ink);
    RectTransform* icon = Node("Coin", pill->transform, {0, 0.5f}, {48, 0}, {88, 88});
    Image* picture = icon->gameObject->AddComponent<Image>();
    picture->SetSprite(CoinIcon());
    picture->raycastTarget = false;
    RectTransform* box = Node("Number", pill->transform, {0.5f, 0.5f}, {36, 0}, {200, 90});
    Text* t = Label(box->transform, "0", 54, Color::white(), TextAnchor::MiddleCenter, true);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    if (number) *number = t;
    if (coin) *coin = icon->transform;
    return pill->gameObject;
}

CoinManager* BuildCoinCounter(GameObject* uiRoot, GameObject* splash) {
    GameObject* canvasGo = CreateUIObject("CoinManager", uiRoot ? uiRoot->transform : nullptr);
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(kSortingOrder);
    canvasGo->AddComponent<CanvasScaler>();
    auto* group = canvasGo->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // shows only; the screens under it keep their taps
    group->interactable = false;
    auto* shown = canvasGo->AddComponent<CoinCounterShown>();
    shown->splash = Ref<GameObject>(splash);
    shown->group = group;

    Transform* coin = nullptr;
    Text* label = nullptr;
    CoinPill(canvasGo->transform, "CoinCounter", &label, &coin);
    RectTransform* view = Stretch("CoinFlightView", canvasGo->transform);  // last: coins land over the pill

    ConstructionScope scope(canvasGo);
    auto* number = label->gameObject->AddComponent<UITextNumber>();
    number->uiText = label;
    auto* coins = canvasGo->AddComponent<CoinManager>();
    coins->number = number;
    coins->particle = BuildCoinFlight(view->transform);
    coins->defaultTarget = coin;
    shown->flight = coins->particle->particle;
    return coins;
}
