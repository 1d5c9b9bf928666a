#include "ui/UILoadGame.h"

void UILoadGame::Init(bool show, std::function<void()> actionOnDone) {
    if (show) {
        currentProcess = 0;
        status.clear();
        Show(std::move(actionOnDone));
    } else {
        Hide();
        if (actionOnDone) actionOnDone();
    }
}

void UILoadGame::Show(std::function<void()> onDone) {
    shown_ = true;
    if (onDone) onDone();
}

void UILoadGame::Hide() { shown_ = false; }

void UILoadGame::Process(float start, float end, float process, const std::string& s) {
    if (process == -1) currentProcess += 0.0125f;
    else currentProcess = start + (end - start) * process;
    status = s.empty() ? "Processing... please wait!" : s;
}
