#include "ui/UIMainScreen.h"

void UIMainScreen::Show(std::function<void()> onStart, std::function<void()> onCompleted) {
    shown_ = true;
    if (onStart) onStart();
    if (onCompleted) onCompleted();
}
void UIMainScreen::Hide() { shown_ = false; }
