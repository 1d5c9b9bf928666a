/*
 * Serves the whole game with one message box whose content and button handlers are replaced on
 * each Show. A button stores its action in the static actionOnHide and calls Hide, and the hide
 * callback then takes the action out and runs it. At most one action is pending at a time.
 */
#include "ui/PopupMes.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {
std::string Upper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which a
    // plain char may hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    return s;
}
}  // namespace

PopupMes* PopupMes::instance() { return instance_.get(); }

void PopupMes::Awake() {
    instance_ = this;
    // Statics outlive the instance, so a new box must not inherit a flag or pending action from
    // the previous one.
    CanHideOnHardwareButtonClick = true;
    actionOnHide = nullptr;
}

void PopupMes::OnDestroy() {
    if (instance_ == this) instance_.reset();
}

UIAnimStatus PopupMes::Status() {
    PopupMes* p = instance();
    return p && p->anim ? p->anim->Status() : UIAnimStatus::IsHide;
}

bool PopupMes::IsAnimation() {
    PopupMes* p = instance();
    return p && p->anim && p->anim->IsAnimation();
}

void PopupMes::Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                    Action onConfirm, const std::string& cancelButton, Action onCancel, std::shared_ptr<Sprite> sprite,
                    bool canHideOnHardwareButton) {
    PopupMes* p = instance();
    if (!p) {
        Log::Error("PopupMes NULL");
        return;
    }
    if (IsAnimation()) return;
    // Set after the animation check, so a dropped call does not change the rule for the box on
    // screen.
    CanHideOnHardwareButtonClick = canHideOnHardwareButton;
    if (p->title) p->title->SetText(Upper(title));
    if (p->image) {
        p->image->SetSprite(sprite);
        // Without a sprite the picture is switched off, so one from an earlier message does not
        // remain.
        p->image->gameObject->SetActive(sprite != nullptr);
    }
    if (p->message) p->message->SetText(message);
    if (p->confirmButtonContent) p->confirmButtonContent->SetText(Upper(confirmButton));
    if (p->confirmButton) {
        // Removes the handler of the previous message, whose action would otherwise run as well.
        p->confirmButton->onClick.RemoveAllListeners();
        p->confirmButton->onClick.AddListener([onConfirm] {
            actionOnHide = onConfirm;
            Hide();
        });
    }
    if (p->cancelButton) {
        if (cancelButton.empty()) {
            p->cancelButton->gameObject->SetActive(false);
        } else {
            if (p->cancelButtonContent) p->cancelButtonContent->SetText(Upper(cancelButton));
            p->cancelButton->gameObject->SetActive(true);
            p->cancelButton->onClick.RemoveAllListeners();
            p->cancelButton->onClick.AddListener([onCancel] {
                actionOnHide = onCancel;
                Hide();
            });
        }
    }
    if (p->anim) p->anim->Show();
}

void PopupMes::Hide() {
    PopupMes* p = instance();
    if (!p || !p->anim) return;
    p->anim->Hide([] {
        // Emptied before the call, so an action that opens another message or sets a new pending
        // action does not have it erased afterwards.
        Action once = std::move(actionOnHide);
        actionOnHide = nullptr;
        if (once) once();
    });
}

void PopupMes::LateUpdate() {
    // Works only while the box is fully shown. Only the buttons set actionOnHide, so closing this
    // way finds it empty and runs nothing.
    if (Input::GetKeyDown(KeyCode::Escape) && Status() == UIAnimStatus::IsShow && CanHideOnHardwareButtonClick) Hide();
}
