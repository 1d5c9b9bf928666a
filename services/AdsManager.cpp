#include "services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "ui/UIToast.h"

using namespace engine;

AdMobile AdsManager::DefaultNetwork() { return defaultNetwork_; }
void AdsManager::SetDefaultNetwork(AdMobile value) {
    if (value == AdMobile::IRON || value == AdMobile::MAX) defaultNetwork_ = value;
}
void AdsManager::Init() { Log::Info("[AdsManager] Init"); }

void AdsManager::ShowVideoReward(std::function<void(AdEvent)> onSuccess, const std::string&, const std::string&) {
    if (onSuccess) onSuccess(AdEvent::Success);
}

void AdsManager::ShowNotice(AdEvent e) {
    switch (e) {
        case AdEvent::Success: UIToast::ShowUnlock("Thanks for watching video...!"); break;
        case AdEvent::NotInternet: UIToast::ShowError("Please check your internet connection...!"); break;
        case AdEvent::NotAvailable: UIToast::ShowError("Video not ready, please try again...!"); break;
        case AdEvent::Fail: UIToast::ShowError("Something wrong, please try again...!"); break;
        default: break;
    }
}

Routine NotifiManager::DOInit() { co_await nullptr; }
