#include "ui/UIManager.h"

#include "core/DebugMode.h"

UIManager* UIManager::instance() { return instance_.get(); }
int UIManager::BundleVersion() { return instance_ ? instance_->bundleVersion : ELIMINATION_BUNDLE_VERSION; }
void UIManager::Awake() { instance_ = this; }
void UIManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}
void UIManager::Share(const std::string&, const std::string&, const std::string&, const std::string&,
                      const std::string&, const std::string&) {
    DebugMode::Log("No sharing set up for this platform.");
}
