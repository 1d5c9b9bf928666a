#pragma once
// The seam between the ad stand-ins and the screen. An SDK stand-in that shows a full-screen ad hands it to the
// presenter, which plays it and calls back. Headless (the default presenter) an ad plays out on the engine's real
// time as its settings say; a window presenter draws a modal overlay above everything and lets the user close it.
// Both run on real time: the game sets its time scale to 0 while an ad is up.
// A banner the network displays is handed over too: the window draws it as a strip along its edge; headless
// there is nothing to draw.
#include <functional>
#include <string>

namespace sdk {

struct FullScreenAd {
    std::string service;            // "network_a", "network_b", "app_open"
    std::string format;             // "interstitial", "rewarded", "app_open"
    std::string unit;               // the ad unit or placement shown
    double duration = 5.0;          // seconds until it closes by itself
    double rewardTime = -1;         // rewarded: seconds until the reward is earned (the countdown); < 0 no reward
    double earlyClose = -1;         // headless: seconds until the simulated user closes it; < 0 never
    bool rewardAfterClose = false;  // headless: the reward is reported just after the close
    bool click = false;             // headless: the simulated user clicks one second in
};

// Called on the main thread. `closed` comes exactly once; `rewarded` at most once and only when the reward was
// earned (the countdown ran out before the close); `clicked` any number of times.
struct FullScreenCallbacks {
    std::function<void()> clicked;
    std::function<void()> rewarded;
    std::function<void()> closed;
};

// A banner on screen, from its network's display call until it is hidden or destroyed.
struct BannerAd {
    std::string service;  // "network_a", "network_b"
    std::string network;  // the name on the strip ("Network A"); never a unit id or key
    bool top = false;     // along the top edge, else the bottom
};

class FullScreenPresenter {
public:
    virtual ~FullScreenPresenter() = default;
    // Main thread. The ad is up from this call until `closed`.
    virtual void Present(const FullScreenAd& ad, FullScreenCallbacks callbacks) = 0;
    // Main thread. One banner per service; showing it again replaces it.
    virtual void ShowBanner(const BannerAd& banner) { (void)banner; }
    virtual void HideBanner(const std::string& service) { (void)service; }
};

}  // namespace sdk
