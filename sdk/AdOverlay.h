#pragma once
// The window's full-screen ad: a modal overlay above every other canvas, built with the UI toolkit and drawn by
// its pass. It runs on real time (the game sets its time scale to 0 while an ad is up): a rewarded video counts
// down to its reward, and its close button can be used before the countdown ends (no reward then); an
// interstitial or app-open ad shows a close button at once. It closes by itself after the ad's duration.
//
// Window runs get it by default (Services::Start on the real clock); tests install it with
//   Services::SetPresenter(MakeAdOverlayPresenter());
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "sdk/FullScreenPresenter.h"

namespace engine {
class Button;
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

}  // namespace sdk
