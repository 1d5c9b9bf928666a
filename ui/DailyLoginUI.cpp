/*
 * Shows one day's reward and reports taps on it. FillData turns the reward's status into colours,
 * text and button state, while Awake wires the button to OnSelected. Since FillData clears
 * OnSelected, the owner subscribes after each fill. Claim only tells whether the reward may be
 * taken.
 */
#include "ui/DailyLoginUI.h"

#include <algorithm>
#include <cctype>

#include "ui/UIToast.h"

using namespace engine;

namespace {
std::string Upper(std::string s) {
    // The unsigned char parameter matters: std::toupper is undefined for negative values, which
    // bytes outside ASCII can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    return s;
}
}  // namespace

void DailyLoginUI::Awake() {
    // This listener sits on the button, not on OnSelected, so it survives the clearing in FillData
    // and is added only once.
    if (button)
        button->onClick.AddListener([this] {
            if (OnSelected.Count() > 0) OnSelected.Invoke(this);
        });
}

void DailyLoginUI::FillData() {
    OnSelected.Clear();
    if (!data) return;
    if (title && !data->name.empty()) title->SetText(Upper(data->name));
    if (rewardValue && !data->description.empty()) rewardValue->SetText(Upper(data->description));
    const RewardStatus s = data->status();
    for (Image* img : thumbs) {
        if (!img) continue;
        switch (s) {
            case RewardStatus::IsClaimed:
                img->SetSprite(spriteIsClaimed);
                img->SetColor(Color::black());
                // Replaces the description written above, so it has to come after it.
                if (rewardValue) rewardValue->SetText("CLAIMED");
                SetInteractable(false);
                break;
            case RewardStatus::CanClaim:
                img->SetColor(Color::white());
                SetInteractable(true);
                break;
            case RewardStatus::NotTime:
                img->SetColor(Color::white());
                SetInteractable(false);
                break;
        }
    }
}

std::shared_ptr<RewardData> DailyLoginUI::Claim() {
    if (!data) return nullptr;
    switch (data->status()) {
        case RewardStatus::NotTime:
            UIToast::ShowNotice("See you tomorrow and claim!");
            return nullptr;
        case RewardStatus::CanClaim:
            // The reward is handed back with its status unchanged; granting it and marking it
            // claimed is left to the caller.
            return data;
        case RewardStatus::IsClaimed:
            return nullptr;
    }
    return nullptr;
}

void DailyLoginUI::SetInteractable(bool value) {
    if (button) button->SetInteractable(value);
}
