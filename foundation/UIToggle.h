#pragma once
// UIToggle: a toggle that can remember its state in the preferences, under its object's name (int 1 or 0).
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

class UIToggle : public engine::Behaviour {
public:
    engine::Toggle* toggle = nullptr;  // the one on the same object when not set
    bool autoSaveLoad = false;

    // The stored value (default: the toggle's state), pushed into the toggle (listeners hear a change).
    bool isOn();
    void SetIsOn(bool value);
    virtual void OnChangedAction(std::function<void(bool)> action);
    virtual void OnValueChanged(bool isOn);

protected:
    void Awake() override;
};

// UITextNumber: a counter text that ticks a sound on every new number.
class UITextNumber : public engine::Behaviour {
public:
    engine::Text* uiText = nullptr;  // the one on the same object when not set
    std::string soundCount = "sfx_score_loop";
    std::string soundCompleted = "sfx_score_stop";

    void SetText(const std::string& text);
    void DOAnimation(int startValue, int endValue, float timeAnimation, float delayTime, const std::string& fomat,
                     std::function<void()> onDone = nullptr);

protected:
    void Awake() override;
};

// ContentSizeHelper: makes a content-size fitter follow its text, by switching the fitter off and on again
// over two ends of frame whenever the text's layout changes.
class ContentSizeHelper : public engine::Behaviour {
public:
    engine::ContentSizeFitter* contentSizeFitter = nullptr;
    engine::Text* contentText = nullptr;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnLayoutDirty();
    engine::Routine Refit();
    engine::Text* registered_ = nullptr;
};
