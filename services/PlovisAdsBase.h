/*
 * Gives an adapter class T its default settings and a set of empty hooks to override. T derives
 * from AdsBase<T>, so the static fields exist once for each T and two adapters do not share
 * readiness flags or try counts. Awake records the object in the static instance, and the other
 * virtual methods do nothing until overridden.
 */
#pragma once
// PlovisLibrary::AdsBase<T>: the in-house library's older adapter base, kept for the inactive AdmobHelper. Only
// its construction defaults and PauseApp (which does nothing) take part here; the live adapters sit on
// Orvik::Helper::AdsBase<T> (services/AdsBase.h).
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "services/AdsManager.h"

namespace PlovisLibrary {

template <class T>
class AdsBase : public engine::Behaviour {
public:
    // ---- instance ----
    std::string sdkKey;
    bool refillUnitId = false;
    std::string appIdANDROID, interIdANDROID, rewardIdANDROID, bannerIdANDROID;
    std::string appIdIPHONE, interIdIPHONE, rewardIdIPHONE, bannerIdIPHONE;
    int interCountMax = 3;
    std::string interPlacemenetName = "Default";
    std::string interItemId = "Default";
    AdCallback onInterShowSuccess;
    AdEvent interEvent = AdEvent::NotAvailable;
    int rewardCountMax = 3;
    std::string rewardPlacementName = "Default";
    std::string rewardItemId = "Default";
    AdCallback onRewardShowSuccess;
    AdEvent rewardEvent = AdEvent::NotAvailable;
    int bannerCountMax = 3;

    // ---- per T ----
    static inline std::string TAG = "[ADS] ";
    // Empty until something assigns it, and calling an empty std::function throws
    // std::bad_function_call, so test it before use.
    static inline std::function<void(AdType, AdEvent, const std::string&, const std::string&)> SetStatus;
    static inline std::string AppKeyId, InterUnitId, RewardUnitId, BannerUnitId;
    static inline int InterCountTry = 0, BannerCountTry = 0, RewardCountTry = 0;
    static inline bool InterIsReady = false, RewardIsReady = false, isInit = false;
    static inline engine::Ref<T> instance;

    // ---- not used in this system ----
    virtual void RewardInit() {}
    virtual void RewardLoad() {}
    // Takes no argument, while the live base's RewardOnReady takes a bool; an override written for
    // one does not fit the other.
    virtual void RewardOnReady() {}
    virtual void RewardOnLoadFailed() {}
    virtual void RewardOnShowFailed() {}
    virtual void RewardOnShowSuscess() {}
    virtual void RewardOnClick() {}
    virtual void RewardOnClose() {}
    virtual void InterInit() {}
    virtual void InterLoad() {}
    virtual void InterOnReady() {}
    virtual void InterOnLoadFailed() {}
    virtual void InterOnShowFailed() {}
    virtual void InterOnShowSuscess() {}
    virtual void InterOnClick() {}
    virtual void InterOnClose() {}
    virtual void PauseApp(bool) {}
    virtual void InitBanner() {}
    virtual void LoadBanner() {}

protected:
    // The cast is unchecked and holds only when the object really is a T, as in class X :
    // AdsBase<X>. An adapter that overrides Awake must call this one or set instance itself.
    void Awake() override { instance = static_cast<T*>(this); }
};

}  // namespace PlovisLibrary
