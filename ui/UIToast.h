#pragma once
// UIToast: the one-line banner that tells the user something (a notice, an error, an unlock, a wait).
//
// There is one toast: a new message replaces the shown one in place with a cross-fade, never a queue. The
// kind picks the icon, the sound and (through the static facade) the display time; a Loading toast also
// raises a full-screen overlay that blocks input until the toast goes. The countdown runs on scaled time,
// so a toast stays up while the game is paused for a full-screen ad.
//
// Status: IsHide -> IsAnimationShow (0.175 s slide in) -> IsShow -> slide out (0.125 s, still IsShow) -> IsHide.
// A show that arrives during the slide-out stops it and brings the banner back with the new message.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

enum class ToastType { Loading = 0, Notification = 1, Error = 2, Unlock = 3 };

class UIToast : public engine::Behaviour {
public:
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    // ---- settings (the scene's) ----
    engine::RectTransform* mainTransform = nullptr;     // the toast's root
    engine::RectTransform* contentTransform = nullptr;  // the banner that slides
    engine::RectTransform* contentStartPos = nullptr;   // its anchored position is the banner's hidden one
    engine::CanvasGroup* contents = nullptr;            // the banner's opacity
    engine::HorizontalLayoutGroup* horizontalLayoutGroup = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* message = nullptr;
    engine::Image* iconImage = nullptr;
    engine::GameObject* deActive = nullptr;  // the full-screen input block of a Loading toast
    SpritePtr iconLoading, iconNotification, iconError, iconUnlock, iconTip;
    std::string soundNotification, soundError, soundUnlock;  // sound-effect names; empty: none
    int indexTest = 0;

    // ---- static state ----
    static UIToast* instance();
    static inline ToastType toastType = ToastType::Notification;
    static inline float elapsedTime = 0;  // seconds the current toast has left
    static inline UIAnimStatus Status = UIAnimStatus::IsHide;

    // ---- static facade (each warns "[UIToast]  instance NULL" without an instance) ----
    static void ShowNotice(const std::string& mes);                              // 3 s
    static void ShowError(const std::string& mes);                               // 5 s
    static void ShowUnlock(const std::string& mes, SpritePtr sprite = nullptr);  // 5 s
    static void ShowLoading(const std::string& mes, float timeAutoHide = 3.0f, SpritePtr icon = nullptr);
    static void Show(const std::string& mes, SpritePtr icon, ToastType type, float timeAutoHide);
    // Ends the toast at the countdown's next step; the flag has no effect.
    static void Hide(bool active = true);
    static SpritePtr IconNotification();
    static SpritePtr IconError();
    static SpritePtr IconUnlock();
    static SpritePtr IconTip();

    // ---- instance ----
    void Show(const std::string& mes, ToastType type, float timeAutoHide, SpritePtr icon,
              const std::string& soundEffect);
    void Show(const std::string& mes);  // a notice for 3 s (controls)
    void Close();                       // Hide, except for a Loading toast
    void Test();                        // the next sample text as a notice

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine DoCountdown();
    void SlideIn(const std::string& text, bool fromHidden);
    void CrossFade(const std::string& text);
    void ShowLabel(const std::string& text);
    static inline engine::Ref<UIToast> instance_;
    engine::Coroutine countdown_;
    engine::Tween slideOut_;
    bool slidingOut_ = false;
};
