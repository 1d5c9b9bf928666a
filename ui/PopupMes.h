#pragma once
// Least form until the message box lands: keeps the box that is up and its two actions.
#include <functional>
#include <string>

class PopupMes {
public:
    static void Show(const std::string& title, const std::string& message, const std::string& confirmButton = "Ok",
                     std::function<void()> onConfirm = {}, const std::string& cancelButton = "Cancel",
                     std::function<void()> onCancel = {}, const void* sprite = nullptr,
                     bool canHideOnHardwareButton = true);

    static bool IsShown() { return shown_; }
    static const std::string& Title() { return title_; }
    // The buttons: hide the box, then run the action once.
    static void ClickConfirm();
    static void ClickCancel();
    // The hardware back key: hides the box without running either action.
    static void Back();

private:
    static inline bool shown_ = false;
    static inline bool backAllowed_ = true;
    static inline std::string title_;
    static inline std::function<void()> confirm_, cancel_;
};
