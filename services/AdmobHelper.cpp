/*
 * Starts ad requests as coroutines on the shared instance; each polls a ready flag, then passes
 * the request to the matching show call.
 */
#include "services/AdmobHelper.h"

#include "core/DebugMode.h"
#include "engine/core/Log.h"

using namespace engine;

void AdmobHelper::Init(bool) { TAG = "[ADMOB] "; }

void AdmobHelper::ShowRewarded(AdCallback onSuccess, const std::string& placementName, const std::string& itemId,
                               float waitAvaibale) {
    // Without an instance nothing can run the coroutine, so the request is dropped and onSuccess
    // is not called.
    if (!instance) {
        DebugMode::LogError(TAG + "instance NULL");
        return;
    }
    instance->StartCoroutine(WaitThenShow(true, std::move(onSuccess), placementName, itemId, waitAvaibale));
}

void AdmobHelper::ShowInterstitial(AdCallback onSuccess, const std::string& placementName, const std::string& itemId,
                                   float waitAvaibale) {
    if (!instance) {
        Log::Error(TAG + "instance NULL");
        return;
    }
    instance->StartCoroutine(WaitThenShow(false, std::move(onSuccess), placementName, itemId, waitAvaibale));
}

// Takes the strings by value because the coroutine can outlive the caller's references.
Routine AdmobHelper::WaitThenShow(bool rewarded, AdCallback onSuccess, std::string placementName, std::string itemId,
                                  float wait) {
    // A flag already set skips the wait; a wait of 0.3 pauses twice (0.3, then 0.05), 0.5 seconds
    // in all.
    while (!(rewarded ? RewardIsReady : InterIsReady) && wait > 0) {
        wait -= 0.25f;
        co_await WaitForSeconds(0.25f);
    }
    if (rewarded)
        ShowRewardedDoNotWait(std::move(onSuccess), placementName, itemId);
    else
        ShowInterstitialDoNotWait(std::move(onSuccess), placementName, itemId);
}
