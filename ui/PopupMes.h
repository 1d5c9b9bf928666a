#pragma once
// PopupMes: the game's one modal message box: a title, a message, an optional picture and one or two buttons.
// A button closes the box first and runs its action once the hide animation has finished; the hardware back
// key closes it without running either action. Reached through the static operations only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class PopupMes : public engine::Behaviour {
public:
    using Action = std::function<void()>;

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;  // the box's show / hide
    engine::Text* title = nullptr;
    engine::Text* message = nullptr;
    engine::Image* image = nullptr;  // optional picture
    engine::Button* confirmButton = nullptr;
    engine::Text* confirmButtonContent = nullptr;
    engine::Button* cancelButton = nullptr;
    engine::Text* cancelButtonContent = nullptr;

    // ---- static state ----
    static PopupMes* instance();
    static inline bool CanHideOnHardwareButtonClick = true;
    static inline Action actionOnHide;  // runs once when the current hide completes

    // ---- static operations ----
    // Title and captions are shown in upper case; an empty cancel caption hides the cancel button.
    // Dropped while the box animates in or out.
    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton = "Ok",
                     Action onConfirm = {}, const std::string& cancelButton = "Cancel", Action onCancel = {},
                     std::shared_ptr<engine::Sprite> sprite = nullptr, bool canHideOnHardwareButton = true);
    static void Hide();
    static UIAnimStatus Status();  // IsHide without an instance or an anim
    static bool IsAnimation();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    static inline engine::Ref<PopupMes> instance_;
};
