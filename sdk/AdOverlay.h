#pragma once
// The window's full-screen ad: a modal overlay above every other canvas, built with the UI toolkit and drawn by
// its pass. It runs on real time (the game sets its time scale to 0 while an ad is up): a rewarded video counts
// down to its reward, and its close button can be used before the countdown ends (no reward then); an
// interstitial or app-open ad shows a close button at once. It closes by itself after the ad's duration.
//
// The same presenter draws the banner a network displays (AdBanner below).
//
// Window runs get it by default (Services::Start on the real clock); tests install it with
//   Services::SetPresenter(MakeAdOverlayPresenter());
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "sdk/FullScreenPresenter.h"

namespace engine {
class Button;
class RectTransform;
class Text;
}  // namespace engine

namespace sdk {

std::shared_ptr<FullScreenPresenter> MakeAdOverlayPresenter();

// The overlay's root component (on a survivor object, so a scene load does not take it away).
class AdOverlay final : public engine::Behaviour {
public:
    static constexpr int SortingOrder = 30000;  // above every game canvas

    static AdOverlay* Current();  // the overlay on screen, or null
    void Close();                 // what the close button does
    double Elapsed() const;       // seconds of real time since it appeared
    bool RewardGranted() const { return granted_; }

    engine::Text* title = nullptr;
    engine::Text* countdown = nullptr;  // "Reward in 12 s", "Closes in 4 s", "Reward granted"
    engine::Button* closeButton = nullptr;

    void Update() override;
    void OnDestroy() override;

    // Set by the presenter.
    FullScreenAd ad;
    FullScreenCallbacks callbacks;
    double start = 0;

private:
    void Finish();
    bool granted_ = false;
    bool done_ = false;
};

// The window's banner: a plain strip along the bottom (or top) edge with the network's name and an "Ad" mark,
// above every game canvas and under the full-screen overlay. It takes the touches that land on it, as a real
// banner does, so they never reach the game below.
class AdBanner final : public engine::Behaviour {
public:
    static constexpr int SortingOrder = AdOverlay::SortingOrder - 1;
    // The standard 50 dp banner on a 360 dp-wide phone, in units of the 1080-wide reference canvas.
    static constexpr float Height = 150;

    static AdBanner* Of(const std::string& service);  // the strip of that service on screen, or null

    BannerAd banner;
    engine::RectTransform* strip = nullptr;
    engine::Text* label = nullptr;  // the network's name
};

}  // namespace sdk
