#pragma once
// UISlider: a slider with a value label, its value kept in the preferences as a float under the slider's
// object name.
//
//   label = (value x scaleValue) in valueFormat ("#0.0": one integer digit at least, one decimal) + valueName,
//           upper-cased while toUpper.
// SetValueAnimation moves the value over (quality level x time): a jump at the lowest level.
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class UISlider : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Slider* slider = nullptr;   // the one on the same object when not set
    engine::Text* valueText = nullptr;  // optional
    float scaleValue = 1.0f;            // shown value = value x scaleValue
    std::string valueFormat = "#0.0";   // numeric pattern of the shown value
    std::string valueName;              // after the number (a unit)
    bool toUpper = true;
    bool autoUpdateStatus = true;  // refresh the label on every change
    bool autoSaveLoad = true;      // keep the value under the object's name

    // ---- the slider's own properties, read and written through ----
    float Value() const { return slider ? slider->value() : 0.0f; }
    void SetValue(float v);  // listeners hear it when it changes
    float MinValue() const { return slider ? slider->minValue() : 0.0f; }
    void SetMinValue(float v);
    float MaxValue() const { return slider ? slider->maxValue() : 0.0f; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return slider && slider->wholeNumbers(); }
    void SetWholeNumbers(bool v);

    float ScaleValue() const { return Value() * scaleValue; }
    void SetScaleValue(float shown);               // value = shown / scaleValue
    void SetStringValue(const std::string& text);  // the label as given (upper-cased while toUpper)
    void UpdateStatus();
    void OnChangedAction(std::function<void(float)> action);
    void OnValueChanged(float value);
    // Tweens the value to nextValue in QualityInt x timeAnimation seconds (at once at level 0); every step
    // passes through the change listeners.
    void SetValueAnimation(float nextValue, float timeAnimation);
    void Reset();

protected:
    void Awake() override;
    void Start() override;
};
