#pragma once
// AdsManager: the one door to ads. Callers ask for a rewarded video or an interstitial with a callback, a placement
// and an item, and receive one AdEvent; the facade applies the ad-free and timing rules, picks the network (the
// default one, else the other listed network that has an ad ready), and turns every status report of the adapters
// into analytics and attribution events.
//
//   AdsManager::ShowVideoReward([](AdEvent e) { if (e == AdEvent::Success) Grant(); else AdsManager::ShowNotice(e); },
//                               "reborn", "cash");
//
// Threads: everything on the main thread. The adapters bring every SDK event to the main thread before it reaches
// the facade; `Status()` may be read from any thread.
#include <atomic>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

namespace engine {
class Button;
class Toggle;
class RectTransform;
}  // namespace engine
class AdsBannerArea;

// ---- values (stored and sent in analytics by their names) ----
enum class AdEvent {
    Fail = -1,    // a load or show failed, or the request threw
    Load = 0,     // an adapter started loading
    Offer = 1,    // vocabulary only
    Show = 2,     // a full-screen ad is up
    Success = 3,  // rewarded: grant the reward; interstitial: it was displayed
    Click = 4,
    Close = 5,
    Cancel = 6,  // vocabulary only
    NotInternet = 7,
    NotAvailable = 8,   // no facade, unsupported network or nothing ready
    NotTimeToShow = 9,  // interstitial refused by the timer or for an ad-free user
};
enum class AdType { Interstitial = 0, VideoReward = 1, Banner = 2 };
enum class BannerPos { NONE = 0, TOP = 1, BOTTOM = 2 };

const char* AdEventName(AdEvent e);  // "Fail", "Load", ...
const char* AdTypeName(AdType t);    // "Interstitial", "VideoReward", "Banner"
const char* AdMobileName(AdMobile m);

using AdCallback = std::function<void(AdEvent)>;

class AdsManager : public engine::Behaviour {
public:
    using AdsDelegate = engine::Delegate<void(AdType, AdEvent, const std::string& placement, const std::string& item)>;

    // ---- editor-set ----
    std::vector<AdMobile> adsNetWork{AdMobile::IRON};  // networks of this build, started in this order
    engine::Ref<engine::Button> interstitialButton;    // optional test controls
    engine::Ref<engine::Button> videoRewarded;
    engine::Ref<engine::Toggle> removeAdsToggle;         // on: the user counts as ad-free
    bool useBanner = true;                               // adapters listen to banner load events
    engine::Ref<engine::RectTransform> parentTransform;  // full-screen canvas rectangle
    float bannerHeight = 68.0f;                          // canvas units
    BannerPos bannerPos = BannerPos::BOTTOM;

    // ---- requests (main thread; `onSuccess` is answered at most once) ----
    static void Init();  // starts the listed networks and the default network's banner
    // Success: grant the reward. Any other event: no reward. A video closed before its reward gets no answer.
    static void ShowVideoReward(AdCallback onSuccess, const std::string& placementName, const std::string& itemData);
    // Success: displayed. NotTimeToShow, NotInternet, NotAvailable, Fail: none shown.
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& itemData);
    static void ShowNotice(AdEvent onSuccess);  // the toast of an outcome; nothing for the other events
    static void ShowNoticeOnLoading();          // "Time to show ads... please wait!" for 3 s

    // ---- rules ----
    static bool IsConnected();      // carrier data or a local network
    static bool IsTimeToShowAds();  // the interstitial timer: 10 / 25 / 40 s with the built-ins; always in Complete
    static bool IsNotShowAds();     // VIP, removed ads or the test toggle
    static bool IsDebugMode();
    static bool UseBanner();  // false without an instance

    // ---- networks ----
    static AdMobile DefaultNetwork();               // the stored one when listed, else the first listed (IRON for none)
    static void SetDefaultNetwork(AdMobile value);  // ignored for an unlisted network
    static std::vector<AdMobile> AdsNetwork();
    static AdSupport SupportNetwork() { return supportNetwork; }
    static void SetSupportNetwork(AdSupport value) { supportNetwork = value; }

    // ---- status (the last accepted report) ----
    // The report every adapter sends for each step of an ad's life.
    static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName, const std::string& item);
    static AdEvent Status() { return status.load(); }  // any thread
    static AdType currentType() { return currentType_; }
    static AdEvent currentEvent() { return currentEvent_; }
    static const std::string& currentPlacement() { return currentPlacement_; }
    static const std::string& currentItem() { return currentItem_; }
    static int TotalSuccess() { return totalSuccess; }
    // Engine real time (Time::realtimeSinceStartup, seconds) of the last full-screen ad's close or success.
    static double LastTimeShowAd() { return lastTimeShowAd; }
    static void SetLastTimeShowAd(double seconds) { lastTimeShowAd = seconds; }
    static double Clock();  // now on that clock
    static inline engine::Event<AdType, AdEvent, const std::string&, const std::string&> OnStateChanged;

    // ---- banner ----
    static inline std::vector<AdsBannerArea*> AdsBannerAreaList;
    static void SetArea();        // re-applies the banner area to every registered area; nothing without instance
    static void DestroyBanner();  // removes the banner of the default network

    // ---- test controls ----
    void TestInterstitial();
    void TestVideoReward();

    static AdsManager* instance();
    // The clock of the ad timers (engine real time, seconds); tests may replace it.
    static inline std::function<double()> Now;
    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool pause) override;
    void UpdateArea();

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnRemoveAdsToggle(bool isOn);
    static void ShowOn(AdType type, const AdCallback& answer, const std::string& placement, const std::string& item);

    static inline engine::Ref<AdsManager> instance_;
    static inline AdMobile defaultNetwork = AdMobile::ADMOD;
    static inline AdSupport supportNetwork = AdSupport::MULTI;
    static inline int totalSuccess = 0;
    static inline double lastTimeShowAd = std::numeric_limits<double>::lowest();
    static inline std::atomic<AdEvent> status{AdEvent::NotAvailable};
    static inline AdType currentType_ = AdType::Interstitial;
    static inline AdEvent currentEvent_ = AdEvent::NotAvailable;
    static inline std::string currentPlacement_, currentItem_;
};
