#pragma once
// AdsOpenManager: the app-open ad. One ad is loaded at creation and shown at once unless the start-up cancelled
// it (Cancel) or the time rule says no; afterwards one is shown whenever the player comes back to the game, when
// at least max(30, timePlayToShowOpenAds) seconds (15 without a configuration) have passed since the last
// full-screen ad and the absence was not one of AdsManager's own ads. While it is up the game is paused like
// behind the facade's ads: time scale 0 and the music paused, both restored when it closes or fails.
// Failed loads retry every 30 s of real time.
//
// Threads: the SDK answers on its own thread; every answer is brought to the main thread first.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"
#include "sdk/AppOpenAds.h"

class AdsOpenManager : public engine::Behaviour {
public:
    // ---- editor-set (empty: the unit of the services' settings) ----
    std::string androidId;
    std::string iphoneId;
    float retryDelay = 30.0f;  // seconds of real time between failed loads

    std::string adUnitId;               // the running platform's unit, chosen at creation
    std::string placementName = "open";  // named in the analytics events; each show request sets its own
    bool isInit = false;                 // resumes are ignored before creation

    static AdsOpenManager* instance();
    static inline bool IsLoading = false;  // a load is outstanding
    static inline bool IsShowing = false;  // an ad is on screen (presented to dismissed)
    static inline bool IsTimeOut = false;  // the show after the first load is cancelled; cleared by every load

    // ---- requests (main thread; nothing without an instance) ----
    static void Show(const std::string& placement);
    static void LoadThenShow(const std::string& placement = "open", float timeOut = 5.0f);
    static void Cancel() { IsTimeOut = true; }  // the start-up took too long: no show after the first load
    static bool IsTimeToShow();

    bool IsAdAvailable() const;  // an ad is loaded and not yet shown
    void Load(bool showIfAvaible = false);
    void ShowAdIfAvailable(const std::string& placement);
    // Loads, waits up to `timeOut` seconds of game time for the answer, then shows if it can.
    engine::Routine DOLoadThenShow(std::string placement, float timeOut);

    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;

private:
    void OnLoaded(std::shared_ptr<sdk::AppOpenAd> loaded, std::optional<sdk::AdError> error, bool showIfAvaible,
                  double startedAt);
    void Attach(sdk::AppOpenAd& shown);
    void OnPresented();
    void OnDismissed();
    void OnFailedToPresent(const sdk::AdError& error);
    void RetryLater();
    void ReleasePause();

    std::shared_ptr<sdk::AppOpenAd> ad;  // loaded, not yet dismissed
    bool pauseHeld_ = false;
    static inline engine::Ref<AdsOpenManager> instance_;
};
