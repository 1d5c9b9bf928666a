#pragma once
// Least form until the loading screen lands: the progress value and the shown flag.
#include <functional>
#include <string>

class UILoadGame {
public:
    static inline float currentProcess = 0.0f;
    static inline std::string status;

    static void Init(bool show, std::function<void()> actionOnDone = {});
    static void Show(std::function<void()> onDone = {});
    static void Hide();
    // process -1: add 0.0125 (no upper bound); else start + (end - start) * process.
    static void Process(float start = 0, float end = 1, float process = -1, const std::string& status = "");
    static bool IsShown() { return shown_; }

private:
    static inline bool shown_ = false;
};
