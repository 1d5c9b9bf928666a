/*
 * Collects one free text and logs it as an analytics event. ShowFeedback opens the form and binds
 * the submit button to the star count of that call; Feedback sends the text, hides the form and
 * reports the outcome in a toast.
 */
#include "ui/PopupFeedback.h"

#include <vector>

#include "engine/core/Application.h"
#include "sdk/Analytics.h"
#include "sdk/Services.h"
#include "services/FirebaseHelper.h"
#include "ui/UIToast.h"

using namespace engine;

PopupFeedback* PopupFeedback::instance() { return instance_.get(); }
void PopupFeedback::Awake() { instance_ = this; }
void PopupFeedback::OnDestroy() {
    if (instance_ == this) instance_.reset();
}

void PopupFeedback::OnEnable() {
    // Empties the text of the previous visit without raising the field's change event.
    if (contentFeedback) contentFeedback->SetTextWithoutNotify("");
}

void PopupFeedback::ShowFeedback(int star) {
    PopupFeedback* p = instance();
    if (!p || !p->anim) return;
    Ref<PopupFeedback> self(p);
    p->anim->Show(nullptr, [self, star] {
        if (!self || !self->submitFeedbackButton) return;
        self->submitFeedbackButton->SetInteractable(true);
        // Old listeners go first, otherwise a second opening would submit twice, once with the
        // earlier star count.
        self->submitFeedbackButton->onClick.RemoveAllListeners();
        self->submitFeedbackButton->onClick.AddListener([self, star] {
            if (self) self->Feedback(star);
        });
    });
}

void PopupFeedback::Feedback(int star) {
    // Blocks a second tap while the form closes; the next ShowFeedback enables the button again.
    if (submitFeedbackButton) submitFeedbackButton->SetInteractable(false);
    const std::string text = contentFeedback ? contentFeedback->text() : std::string();
    // An empty form just closes, with no event and no toast.
    if (text.empty()) {
        Hide();
        return;
    }
    // Straight to the analytics service, names and text as typed; only when it is ready, so a form never
    // thanks for something that went nowhere.
    bool sent = false;
    if (FirebaseHelper::AnalyticStatus == FirebaseStatus::Initialized) {
        std::vector<sdk::AnalyticsParameter> ps;
        ps.emplace_back("appBundleID", Application::identifier);
        ps.emplace_back("platform", platform);
        ps.emplace_back("content", text.substr(0, MaxContent));
        // Zero means no rating was given, as when PopupRate opens the form after a close, so the
        // parameter is left out.
        if (star > 0) ps.emplace_back("star", std::to_string(star));
        sdk::Services::Analytics().LogEvent("feedback", ps);
        sent = true;
    }
    if (!anim) return;
    // The toast waits for the hide and tells success from failure by the copied flag.
    anim->Hide([sent] {
        if (sent)
            UIToast::ShowLoading("Thank you for taking out the time!", 3, nullptr);
        else
            UIToast::ShowError("Can not send your feedback now, please try again later!");
    });
}

void PopupFeedback::Hide() {
    if (anim && anim->Status() == UIAnimStatus::IsShow) anim->Hide();
}
