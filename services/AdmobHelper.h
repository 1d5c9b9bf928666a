#pragma once
// AdmobHelper: an inactive adapter on the in-house library's older base. Nothing calls it and no network of the
// facade's list selects it. There is no editor platform here, so a request waits up to `waitAvaibale` seconds
// for an ad and then ends without an answer.
#include <string>

#include "engine/routine/Routine.h"
#include "services/PlovisAdsBase.h"

class AdmobHelper : public PlovisLibrary::AdsBase<AdmobHelper> {
public:
    static void Init(bool isDebug);  // sets the tag
    static void ShowRewarded(AdCallback onSuccess, const std::string& placementName, const std::string& itemId,
                             float waitAvaibale);
    static void ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& itemId,
                                 float waitAvaibale);
    static void ShowRewardedDoNotWait(AdCallback, const std::string&, const std::string&) {}
    static void ShowInterstitialDoNotWait(AdCallback, const std::string&, const std::string&) {}
    static void DestroyBaner() {}

    void PauseApp(bool pause) override { AdsBase::PauseApp(pause); }

private:
    static engine::Routine WaitThenShow(bool rewarded, AdCallback onSuccess, std::string placementName,
                                        std::string itemId, float wait);
};
