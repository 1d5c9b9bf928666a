#include "sdk/AdOverlay.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using namespace engine;

Ref<AdOverlay> gCurrent;

Text* Label(const std::string& name, Transform* parent, float size, Vector2 anchor, Vector2 box) {
    GameObject* go = CreateUIObject(name, parent);
    RectTransform* r = GetRect(go);
    r->SetAnchors(anchor, anchor);
    r->SetSizeDelta(box);
    Text* t = go->AddComponent<Text>();
    t->SetFontSize(size);
    t->SetAlignment(TextAnchor::MiddleCenter);
    t->SetColor(Color::white());
    t->raycastTarget = false;
    return t;
}

class OverlayPresenter final : public FullScreenPresenter {
public:
    void Present(const FullScreenAd& ad, FullScreenCallbacks callbacks) override {
        GameObject* root = CreateUIObject("AdOverlay");
        Object::DontDestroyOnLoad(root);
        Canvas* canvas = root->AddComponent<Canvas>();
        canvas->SetSortingOrder(AdOverlay::SortingOrder);
        root->AddComponent<CanvasScaler>();

        // The backdrop takes every pointer: nothing below can be touched while the ad is up.
        GameObject* back = CreateUIObject("Backdrop", root->transform);
        GetRect(back)->StretchToParent();
        Image* backdrop = back->AddComponent<Image>();
        backdrop->SetColor({0.05f, 0.05f, 0.08f, 0.96f});
        backdrop->raycastTarget = true;

        AdOverlay* overlay = root->AddComponent<AdOverlay>();
        overlay->ad = ad;
        overlay->callbacks = std::move(callbacks);
        overlay->start = Time::realtimeSinceStartup;
        const std::string kind = ad.format == "rewarded"   ? "Rewarded video"
                                 : ad.format == "app_open" ? "App-open ad"
                                                           : "Interstitial";
        overlay->title = Label("Title", root->transform, 64, {0.5f, 0.62f}, {1000, 120});
        overlay->title->SetText("<b>" + kind + "</b>\n<size=36>" + ad.service + " · " + ad.unit + "</size>");
        overlay->countdown = Label("Countdown", root->transform, 48, {0.5f, 0.45f}, {1000, 100});

        GameObject* close = CreateUIObject("Close", root->transform);
        RectTransform* r = GetRect(close);
        r->SetAnchors({1, 1}, {1, 1});
        r->SetPivot({1, 1});
        r->SetAnchoredPosition({-40, -40});
        r->SetSizeDelta({140, 140});
        Image* face = close->AddComponent<Image>();
        face->SetSprite(Sprites::Circle(140));
        face->SetColor({1, 1, 1, 0.9f});
        overlay->closeButton = close->AddComponent<Button>();
        Text* x = Label("X", close->transform, 64, {0.5f, 0.5f}, {140, 140});
        x->SetColor(Color::black());
        x->SetText("X");
        Ref<AdOverlay> weak(overlay);
        overlay->closeButton->onClick.AddListener([weak] {
            if (weak) weak->Close();
        });
        gCurrent = Ref<AdOverlay>(overlay);
        overlay->Update();
    }
};

}  // namespace

std::shared_ptr<FullScreenPresenter> MakeAdOverlayPresenter() { return std::make_shared<OverlayPresenter>(); }

AdOverlay* AdOverlay::Current() { return gCurrent.get(); }

double AdOverlay::Elapsed() const { return Time::realtimeSinceStartup - start; }

void AdOverlay::Update() {
    if (done_) return;
    const double t = Elapsed();
    const bool rewarded = ad.rewardTime >= 0;
    if (rewarded && !granted_ && t >= ad.rewardTime) {
        granted_ = true;
        if (callbacks.rewarded) callbacks.rewarded();
    }
    if (t >= ad.duration) return Finish();
    std::string text;
    if (rewarded && !granted_)
        text = "Reward in " + std::to_string((int)std::ceil(ad.rewardTime - t)) + " s";
    else if (rewarded)
        text = "Reward granted";
    else
        text = "Closes in " + std::to_string((int)std::ceil(ad.duration - t)) + " s";
    if (countdown && countdown->text() != text) countdown->SetText(text);
}

void AdOverlay::Close() {
    runtime::Event("screen", "CloseButton", {{"format", ad.format}, {"at", Elapsed()}, {"rewarded", granted_}});
    Finish();
}

void AdOverlay::Finish() {
    if (done_) return;
    done_ = true;
    if (callbacks.closed) callbacks.closed();
    Object::Destroy(gameObject);
}

void AdOverlay::OnDestroy() {
    // Taken away from outside (shutdown): the SDK still hears that its ad closed.
    if (!done_) {
        done_ = true;
        if (callbacks.closed) callbacks.closed();
    }
}

}  // namespace sdk
