#pragma once
// UIManager: the root component of the main scene's UI canvas (one per game).
//
// At creation it fixes the frame rate (60) and portrait-only rotation and installs the hooks every UIAnimation
// runs on (routines on this object, the screen and popup registries, unscaled slides and group fades, scaled
// image fades, logged sounds). It keeps those registries, watches a reference rectangle for the aspect-ratio
// factor and the orientation, and holds the build identity, the store link and the feedback mail link.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

class UIAnimation;
class UIToggle;

// The rectangle the UI root last measured.
struct UIManagerScreenRect {
    engine::Vector2 size{0, 0};
    engine::Vector2 position{0, 0};
};

class UIManager : public engine::Behaviour {
public:
    using UIScreenRect = UIManagerScreenRect;
    enum class Orientation { Landscape = 0, Portrait = 1, Unknown = 2 };
    enum class Position {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5
    };
    using ScreenSizeChangedDelegate = engine::Event<>;
    using OrientationChangedDelegate = engine::Event<Orientation>;

    // ---- settings (the scene's) ----
    engine::RectTransform* uiContainer = nullptr;    // the UI root rectangle
    int bundleVersion = ELIMINATION_BUNDLE_VERSION;  // the running build's integer version
    std::vector<engine::Text*> versionBuildTexts;    // labels that show appVerstionDetail
    std::string appIdDROI = "com.quarnel.demo";
    std::string appIdIOS = "123456789";
    std::string email, emailCC;                             // feedback address and its copy
    std::vector<engine::GameObject*> androidList, iOSList;  // hidden at start on that platform
    std::vector<engine::Transform*> scaleRatioTransform;    // scaled by scaleRatio
    engine::Rect uiRect;                                    // the reference rectangle the watch measures

    // Store page prefixes and the default share address (settings of this build).
    static constexpr const char* kAndroidStorePrefix = "https://play.google.com/store/apps/details?id=";
    static constexpr const char* kIOSStorePrefix = "https://apps.apple.com/app/id";
    static constexpr const char* kDefaultShareUrl = "https://elimination.example/";

    // ---- static state ----
    static UIManager* instance();
    static inline std::string shareUrl = kDefaultShareUrl;
    static inline std::vector<engine::Ref<UIAnimation>> listScreen, listPopup;  // registries; only grow
    static inline engine::Vector2 startAnchoredPosition2D{0, 0};
    static inline ScreenSizeChangedDelegate OnSizeChanged;
    static inline OrientationChangedDelegate OnOrientationChanged;
    static inline bool firstPass = true;
    static inline bool hasScreenRect = false;  // uiScreenRect holds a measurement
    static inline UIScreenRect uiScreenRect;
    static inline float screenRatio = 1.78f;
    static inline Orientation currentOrientation = Orientation::Unknown;

    // ---- static operations ----
    static engine::RectTransform* UIContainer();
    static void SetUIContainer(engine::RectTransform* r);
    static int BundleVersion();  // the instance's; the build's own number without one
    static std::string AppId();
    static std::string appVersion();
    static std::string appVerstionDetail();  // "ver 1.0.0 build 100000"
    static std::string screenshotFileName();
    static UIAnimation* CurScreen();
    static void SetCurScreen(UIAnimation* a);
    static UIAnimation* CurPopup();
    static void SetCurPopup(UIAnimation* a);
    static void DoStartCoroutine(engine::Routine routine);
    static void DoStopCoroutine(const engine::Coroutine& routine);
    static engine::Routine GetScreenSize();
    static engine::Routine GetOrientation();
    static void UpdateUIScreenRect();
    static void CheckDeviceOrientation();
    static void ChangeOrientation(Orientation value);
    static float scaleRatio();                // aspect-ratio factor of screenRatio
    static float ScaleRatioFor(float ratio);  // the factor table
    static engine::Vector2 GetPosition(engine::RectTransform* rectTransform, Position position);
    static void ResetAllUIAnimaion(std::function<void()> actionOnDone);
    static std::string escapeURL(const std::string& url);
    static void Share(const std::string& title, const std::string& shareSubject, const std::string& shareMessage,
                      const std::string& filePath = "", const std::string& fileType = "image/png",
                      const std::string& shareUrl = "");
    static void CallSocialShareAdvanced(const std::string& subject, const std::string& message, const std::string& img,
                                        const std::string& url) {}
    static void InitUIAnimation();
    static const char* OrientationName(Orientation o);

    // ---- instance ----
    std::string urlAndroid() const { return kAndroidStorePrefix + appIdDROI; }
    std::string urlIOS() const { return kIOSStorePrefix + appIdIOS; }
    void OpenUrl(const std::string& url);
    // The feedback mail link (subject and body percent-encoded), opened without a shell. Answers the link.
    std::string Feedback(const std::string& data);
    void SupportLandScape(UIToggle* toggle);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UIManager> instance_;
    static inline engine::Ref<UIAnimation> curScreen_, curPopup_;
    static inline bool registries_ = false;  // created at start
};
