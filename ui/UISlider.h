#pragma once
// Least form of the slider wrapper until the small widgets land: its value and change listeners.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"

class UISlider : public engine::Behaviour {
public:
    engine::Slider* slider = nullptr;  // the one on the same object when not set

    // Adds a listener of the slider's value changes.
    void OnChangedAction(std::function<void(float)> callback) {
        if (Find() && callback) slider->onValueChanged.AddListener(std::move(callback));
    }
    float Value() { return Find() ? slider->value() : 0.0f; }
    // Sets the slider's value; its listeners hear it when it changes.
    void SetValue(float v) {
        if (Find()) slider->SetValue(v);
    }

protected:
    void Awake() override { Find(); }

private:
    bool Find() {
        if (!slider) slider = gameObject->GetComponent<engine::Slider>();
        return slider != nullptr;
    }
};
