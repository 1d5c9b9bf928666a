/*
 * Wraps a slider so that its value is remembered and shown as text. Awake restores the stored
 * value and Start then begins to listen, after which each reported change refreshes the label and
 * is saved, as the two auto flags allow. SetValueAnimation goes through the same SetValue, so its
 * steps are handled like a user's drag.
 */
#include "ui/UISlider.h"

#include "engine/platform/Preferences.h"
#include "engine/tween/Tween.h"
#include "foundation/QualityManager.h"
#include "foundation/TextExtend.h"

using namespace engine;

void UISlider::Awake() {
    if (!slider) slider = GetComponent<Slider>();
    // The slider's own value is the default when nothing is stored. The key is the object's name,
    // so sliders of the same name share one value.
    if (slider && autoSaveLoad) slider->SetValue(Preferences::GetFloat(name(), slider->value()));
}

void UISlider::Start() {
    if (!slider) return;
    slider->onValueChanged.AddListener(Delegate<void(float)>(this, &UISlider::OnValueChanged));
    // The value was restored before the listener existed, so the label has to be drawn once by
    // hand.
    if (autoUpdateStatus) UpdateStatus();
}

void UISlider::Reset() { slider = GetComponent<Slider>(); }

void UISlider::SetValue(float v) {
    if (slider) slider->SetValue(v);
}
void UISlider::SetMinValue(float v) {
    if (slider) slider->SetMinValue(v);
}
void UISlider::SetMaxValue(float v) {
    if (slider) slider->SetMaxValue(v);
}
void UISlider::SetWholeNumbers(bool v) {
    if (slider) slider->SetWholeNumbers(v);
}
// With a scale of 100, a shown 50 sets 0.5. A scale of 0 cannot be divided by and gives 0.
void UISlider::SetScaleValue(float shown) { SetValue(scaleValue != 0 ? shown / scaleValue : 0.0f); }

void UISlider::SetStringValue(const std::string& text) {
    if (valueText) valueText->SetText(toUpper ? TextExtend::ToUpper(text) : text);
}

void UISlider::UpdateStatus() {
    if (!valueText) return;
    SetStringValue(TextExtend::FormatNumber(Value() * scaleValue, valueFormat) + valueName);
}

void UISlider::OnChangedAction(std::function<void(float)> action) {
    if (slider && action) slider->onValueChanged.AddListener(std::move(action));
}

void UISlider::OnValueChanged(float value) {
    if (autoUpdateStatus) UpdateStatus();
    if (autoSaveLoad) {
        Preferences::SetFloat(name(), value);
        Preferences::Save();
    }
}

void UISlider::SetValueAnimation(float nextValue, float timeAnimation) {
    if (!slider) return;
    // Stops a running animation of this slider, found by the target set below, so that two do not
    // pull at the value.
    Tweens::Kill(this);
    const int q = QualityManager::QualityInt();
    if (q == 0) {
        SetValue(nextValue);
        UpdateStatus();
        return;
    }
    // At quality level 2 a time of 0.5 takes 1 second.
    Ref<UISlider> self(this);
    Tweens::To([self] { return self ? self->Value() : 0.0f; },
               [self](float v) {
                   if (self) self->SetValue(v);
               },
               nextValue, q * timeAnimation)
        .SetTarget(this)
        .OnComplete([self, nextValue] {
            if (!self) return;
            // Ends on the requested value itself, and the label is refreshed even with
            // autoUpdateStatus off.
            self->SetValue(nextValue);
            self->UpdateStatus();
        });
}
