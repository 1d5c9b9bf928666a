#pragma once
// Least form of the UI root until it lands: the build version, the store link and the popup list.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class UIAnimation;

class UIManager : public engine::Behaviour {
public:
    int bundleVersion = ELIMINATION_BUNDLE_VERSION;  // the running build's integer version

    static UIManager* instance();
    static int BundleVersion();  // the build's version also without a UI root
    static inline std::string shareUrl;
    static inline std::vector<UIAnimation*> listPopup;
    static void Share(const std::string& title, const std::string& shareSubject, const std::string& shareMessage,
                      const std::string& filePath = "", const std::string& fileType = "image/png",
                      const std::string& shareUrl = "");

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UIManager> instance_;
};
