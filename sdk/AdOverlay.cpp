/*
 * Builds full-screen ads and banners as canvases that survive scene loads, and runs the ad's
 * clock. Present copies the ad and its callbacks into an AdOverlay, whose Update grants the reward
 * and ends the ad when its time is up. The close button, the timeout and outside destruction all
 * meet at one done flag, so the closed callback runs at most once per overlay. Banners have no
 * clock: they are kept by service name until hidden or replaced.
 */
#include "sdk/AdOverlay.h"

#include <cmath>
#include <map>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "sdk/ServiceRuntime.h"

namespace sdk {
namespace {

using namespace engine;

// These refs do not keep their objects alive. Nothing here resets gCurrent when an overlay goes
// away; Current relies on the ref reading null by then.
Ref<AdOverlay> gCurrent;
std::map<std::string, Ref<AdBanner>> gBanners;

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
        // The listener holds a ref, not a raw pointer, so a click that arrives after the overlay
        // is gone does nothing.
        Ref<AdOverlay> weak(overlay);
        overlay->closeButton->onClick.AddListener([weak] {
            if (weak) weak->Close();
        });
        gCurrent = Ref<AdOverlay>(overlay);
        // Run once by hand so the countdown has its text from the first frame. gCurrent is set
        // before this because a reward time or duration of zero fires its callback right here,
        // inside Present.
        overlay->Update();
    }

    // Removes the service's earlier strip first, so each service has at most one; strips of other
    // services stay.
    void ShowBanner(const BannerAd& banner) override {
        HideBanner(banner.service);
        GameObject* root = CreateUIObject("AdBanner");
        Object::DontDestroyOnLoad(root);
        root->AddComponent<Canvas>()->SetSortingOrder(AdBanner::SortingOrder);
        root->AddComponent<CanvasScaler>();
        AdBanner* view = root->AddComponent<AdBanner>();
        view->banner = banner;

        GameObject* stripGo = CreateUIObject("Strip", root->transform);
        RectTransform* strip = GetRect(stripGo);
        const float edge = banner.top ? 1.0f : 0.0f;
        // One number places the strip for both cases. At the top, edge is 1: anchors and pivot sit
        // on the upper edge, and the hairline at 1 - edge = 0 runs along the strip's bottom. At
        // the bottom, both are mirrored.
        strip->SetAnchors({0, edge}, {1, edge});
        strip->SetPivot({0.5f, edge});
        strip->SetAnchoredPosition({0, 0});
        strip->SetSizeDelta({0, AdBanner::Height});
        Image* face = stripGo->AddComponent<Image>();
        face->SetColor({0.96f, 0.96f, 0.97f, 1});
        face->raycastTarget = true;
        view->strip = strip;

        // A hairline on the side that faces the game.
        GameObject* lineGo = CreateUIObject("Edge", stripGo->transform);
        RectTransform* line = GetRect(lineGo);
        line->SetAnchors({0, 1 - edge}, {1, 1 - edge});
        line->SetPivot({0.5f, 1 - edge});
        line->SetSizeDelta({0, 4});
        Image* hair = lineGo->AddComponent<Image>();
        hair->SetColor({0.72f, 0.72f, 0.76f, 1});
        hair->raycastTarget = false;

        GameObject* markGo = CreateUIObject("AdMark", stripGo->transform);
        RectTransform* mark = GetRect(markGo);
        mark->SetAnchors({0, 0.5f}, {0, 0.5f});
        mark->SetPivot({0, 0.5f});
        mark->SetAnchoredPosition({36, 0});
        mark->SetSizeDelta({96, 64});
        Image* badge = markGo->AddComponent<Image>();
        badge->SetColor({1.0f, 0.78f, 0.2f, 1});
        badge->raycastTarget = false;
        Text* ad = Label("Ad", markGo->transform, 40, {0.5f, 0.5f}, {96, 64});
        ad->SetColor({0.12f, 0.12f, 0.14f, 1});
        ad->SetText("<b>Ad</b>");

        // Centred on a 1080-wide canvas, the 760-wide box starts at 160, clear of the mark, which
        // ends at 36 + 96 = 132.
        view->label = Label("Network", stripGo->transform, 48, {0.5f, 0.5f}, {760, 100});
        view->label->SetColor({0.25f, 0.25f, 0.3f, 1});
        view->label->SetText(banner.network);
        gBanners[banner.service] = Ref<AdBanner>(view);
    }

    // An unknown service is ignored. The entry is erased even when its view has already been
    // destroyed.
    void HideBanner(const std::string& service) override {
        auto it = gBanners.find(service);
        if (it == gBanners.end()) return;
        if (AdBanner* view = it->second.get()) Object::Destroy(view->gameObject);
        gBanners.erase(it);
    }
};

}  // namespace

std::shared_ptr<FullScreenPresenter> MakeAdOverlayPresenter() { return std::make_shared<OverlayPresenter>(); }

AdOverlay* AdOverlay::Current() { return gCurrent.get(); }

AdBanner* AdBanner::Of(const std::string& service) {
    auto it = gBanners.find(service);
    return it == gBanners.end() ? nullptr : it->second.get();
}

double AdOverlay::Elapsed() const { return Time::realtimeSinceStartup - start; }

// A negative rewardTime means the ad has no reward. The reward is checked before the duration, so
// a long frame that passes both still grants it before closing. Rounding up keeps the countdown
// from showing 0: with a rewardTime of 12, at 3.2 s it reads "Reward in 9 s".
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

// Only this path logs the event; an ad that runs out goes straight to Finish.
void AdOverlay::Close() {
    runtime::Event("screen", "CloseButton", {{"format", ad.format}, {"at", Elapsed()}, {"rewarded", granted_}});
    Finish();
}

// The flag is set before the callback, so a callback that calls Close again cannot run closed
// twice, and the later OnDestroy stays silent. The object is destroyed last, so it still exists
// while the callback runs.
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
