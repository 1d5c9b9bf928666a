#pragma once
// SettingToggle: the on/off setting that the sound and music managers follow. The settings screen's toggle
// drives it (SetIsOn); the managers read IsOn and hear onValueChanged.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

class SettingToggle : public engine::Behaviour {
public:
    bool IsOn() const { return isOn_; }
    // Notifies onValueChanged when the value changes.
    void SetIsOn(bool value) {
        if (value == isOn_) return;
        isOn_ = value;
        onValueChanged.Invoke(value);
    }
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    engine::EventList<bool> onValueChanged;

private:
    bool isOn_ = true;
};
