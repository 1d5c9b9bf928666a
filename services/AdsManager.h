#pragma once
// Least form of the ad facade until the services land: the network choice and immediate answers.
#include <functional>
#include <string>

#include "core/GameConfig.h"
#include "engine/routine/Routine.h"

enum class AdEvent {
    Fail = -1,
    Load = 0,
    Offer = 1,
    Show = 2,
    Success = 3,
    Click = 4,
    Close = 5,
    Cancel = 6,
    NotInternet = 7,
    NotAvailable = 8,
    NotTimeToShow = 9,
};
enum class AdType { Interstitial, VideoReward, Banner };

class AdsManager {
public:
    static AdMobile DefaultNetwork();
    static void SetDefaultNetwork(AdMobile value);
    static void Init();
    static void SetArea() {}
    // Desktop development: the reward is granted at once, without a video.
    static void ShowVideoReward(std::function<void(AdEvent)> onSuccess, const std::string& placementName,
                                const std::string& itemData);
    static void ShowNotice(AdEvent e);

private:
    static inline AdMobile defaultNetwork_ = AdMobile::MAX;
};

class AdsOpenManager {
public:
    static void Cancel() { cancelled = true; }
    static inline bool cancelled = false;
};

class NotifiManager {
public:
    static engine::Routine DOInit();
};

class ATTHelper {
public:
    static void Init() {}
};
