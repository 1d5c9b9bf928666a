#pragma once
// Least form until the main menu lands: shown and hidden, with the show's callbacks run at once.
#include <functional>

class UIMainScreen {
public:
    static void Show(std::function<void()> onStart = {}, std::function<void()> onCompleted = {});
    static void Hide();
    static bool IsShown() { return shown_; }

private:
    static inline bool shown_ = false;
};
