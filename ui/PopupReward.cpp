/*
 * Fills the one registered popup with a reward and wires its two buttons afresh on each call of
 * the static Show. Awake registers the instance that the static methods look up, and OnDestroy
 * clears it. A tap first hides the popup and then runs the caller's action.
 */
#include "ui/PopupReward.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

using namespace engine;

namespace {
std::string Upper(std::string s) {
    // The unsigned char parameter keeps bytes above 127 from reaching toupper as negative values,
    // which would be undefined.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    return s;
}
}  // namespace

PopupReward* PopupReward::instance() { return instance_.get(); }

void PopupReward::Awake() { instance_ = this; }

void PopupReward::OnDestroy() {
    if (instance_ == this) instance_.reset();
}

UIAnimStatus PopupReward::Status() {
    PopupReward* p = instance();
    return p && p->anim ? p->anim->Status() : UIAnimStatus::IsHide;
}

void PopupReward::Show(std::shared_ptr<RewardData> data, int amount, const std::string& onClaimContent, Action onClaim,
                       const std::string& onNoThanks, Action onNoThanksAction) {
    PopupReward* p = instance();
    if (!p) {
        Log::Warning("[PopupReward] instance NULL");
        return;
    }
    if (p->title) p->title->SetText(data ? Upper(data->name) : "");
    if (p->value) p->value->SetText("+" + std::to_string(amount));
    auto bind = [](Button* b, Text* caption, const std::string& text, Action action) {
        if (!b) return;
        b->gameObject->SetActive(!text.empty());
        if (caption) caption->SetText(Upper(text));
        // The popup is reused, so the listeners of the previous Show go first; otherwise one tap
        // would also run the old action.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([action] {
            Hide();
            if (action) action();
        });
    };
    bind(p->claimButton, p->claimContent, onClaimContent, std::move(onClaim));
    bind(p->noThanksButton, p->noThanksContent, onNoThanks, std::move(onNoThanksAction));
    if (p->anim) p->anim->Show();
}

void PopupReward::Hide() {
    PopupReward* p = instance();
    // A call in any state but IsShow, such as during a running animation, is ignored.
    if (p && p->anim && p->anim->Status() == UIAnimStatus::IsShow) p->anim->Hide();
}
