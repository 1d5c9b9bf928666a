#pragma once
// UniAdHelper: an inactive adapter on the live adapter base. Nothing calls it and no network of the facade's
// list selects it; with no editor platform here its requests do nothing and are never answered.
#include <string>

#include "services/AdsBase.h"

class UniAdHelper : public Orvik::Helper::AdsBase<UniAdHelper> {
public:
    static void Init(bool isDebug);  // sets the tag
    static void ShowRewarded(AdCallback, const std::string&, const std::string&, float) {}
    static void ShowInterstitial(AdCallback, const std::string&, const std::string&, float) {}

    static UniAdHelper* instance() { return instance_.get(); }

    void RewardInit() override {}
    void RewardLoad() override {}
    void RewardOnReady(bool) override {}
    void InterInit() override {}
    void InterLoad() override {}
    void InterOnReady() override {}
    bool RewardSdkReady() override { return false; }
    void RewardSdkShow() override {}
    bool InterSdkReady() override { return false; }
    void InterSdkShow() override {}

protected:
    void Awake() override { instance_ = this; }

private:
    static inline engine::Ref<UniAdHelper> instance_;
};
