#pragma once
// PopupFeedback: a free-text feedback form (after the rate popup is closed). The text goes out as the analytics
// event "feedback" with the parameters "appBundleID", "platform", "content" (at most 100 characters, the value
// limit of the analytics service) and, for a rating, "star"; it is sent only when analytics is ready.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class PopupFeedback : public engine::Behaviour {
public:
    static constexpr size_t MaxContent = 100;

    // ---- settings (the scene's) ----
    UIAnimation* anim = nullptr;
    engine::InputField* contentFeedback = nullptr;
    engine::Button* submitFeedbackButton = nullptr;
    std::string platform = "android";

    static PopupFeedback* instance();
    UIAnimStatus status() const { return anim ? anim->Status() : UIAnimStatus::IsHide; }

    static void ShowFeedback(int star);
    // The submit: sends the text when there is one and analytics is ready.
    void Feedback(int star);
    void Hide();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<PopupFeedback> instance_;
};
