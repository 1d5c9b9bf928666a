#include "ui/PopupMes.h"

#include "engine/core/Log.h"

void PopupMes::Show(const std::string& title, const std::string& message, const std::string& confirmButton,
                    std::function<void()> onConfirm, const std::string& cancelButton, std::function<void()> onCancel,
                    const void*, bool canHideOnHardwareButton) {
    shown_ = true;
    title_ = title;
    confirm_ = std::move(onConfirm);
    cancel_ = cancelButton.empty() ? nullptr : std::move(onCancel);
    backAllowed_ = canHideOnHardwareButton;
    engine::Log::Info("[PopupMes] " + title + ": " + message + " [" + confirmButton + "/" + cancelButton + "]");
}

void PopupMes::ClickConfirm() {
    if (!shown_) return;
    shown_ = false;
    auto a = std::move(confirm_);
    confirm_ = cancel_ = nullptr;
    if (a) a();
}

void PopupMes::ClickCancel() {
    if (!shown_) return;
    shown_ = false;
    auto a = std::move(cancel_);
    confirm_ = cancel_ = nullptr;
    if (a) a();
}

void PopupMes::Back() {
    if (!shown_ || !backAllowed_) return;
    shown_ = false;
    confirm_ = cancel_ = nullptr;
}
