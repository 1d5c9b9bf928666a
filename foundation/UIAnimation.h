#pragma once
// Least form of the show/hide animation component until the UI toolkit lands: shows and hides at once.
#include <functional>

#include "engine/core/Behaviour.h"

enum class UIAnimStatus { IsHide = 0, IsAnimationShow = 1, IsAnimationHide = 2, IsShow = 3 };

class UIAnimation : public engine::Behaviour {
public:
    UIAnimStatus status = UIAnimStatus::IsHide;
    void Show(std::function<void()> onStart = {}, std::function<void()> onDone = {}) {
        gameObject->SetActive(true);
        status = UIAnimStatus::IsShow;
        if (onStart) onStart();
        if (onDone) onDone();
    }
    void Hide(std::function<void()> onStart = {}, std::function<void()> onDone = {}) {
        status = UIAnimStatus::IsHide;
        if (onStart) onStart();
        gameObject->SetActive(false);
        if (onDone) onDone();
    }
};
