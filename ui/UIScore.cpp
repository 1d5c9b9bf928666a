/*
 * Shows the score and the combo count as the statistics report them. Awake subscribes to both
 * events and OnDestroy unsubscribes, so between the two the component is driven by callbacks
 * alone. A score change updates the text and may announce a high score through the toast; a
 * perfect-count change goes to one of two combo animations, chosen by type.
 */
#include "ui/UIScore.h"

#include <algorithm>
#include <cctype>

#include "core/GameStatisticsManager.h"
#include "foundation/QualityManager.h"
#include "foundation/UIAnimation.h"

using namespace engine;

UIScore* UIScore::instance() { return instance_.get(); }

void UIScore::Awake() {
    // The latest component to wake becomes the instance and replaces any earlier one.
    instance_ = this;
    GameStatisticsManager::OnScoreChanged += {this, &UIScore::OnScoreChanged};
    GameStatisticsManager::OnPerfectChanged += {this, &UIScore::GameStatistics_OnPerfectChanged};
}

void UIScore::OnDestroy() {
    // These pairs must mirror the ones in Awake, or the statistics would go on calling a destroyed
    // component.
    GameStatisticsManager::OnScoreChanged -= {this, &UIScore::OnScoreChanged};
    GameStatisticsManager::OnPerfectChanged -= {this, &UIScore::GameStatistics_OnPerfectChanged};
}

void UIScore::OnScoreChanged(int value) {
    if (scoreTxt) scoreTxt->SetText(std::to_string(value));
    if (scoreTxtTransform && QualityManager::GetQuality() != Quality::Low) {
        // Back to normal size first, so that quick score changes do not start a pulse from an
        // already enlarged text.
        scoreTxtTransform->SetLocalScale(Vector3(1, 1, 1));
        UIAnimation::DoScale(scoreTxtTransform, 1.15f, 0.25f, 0.01f, true);
    }
    // 50 is not enough, 51 is. The flag is not cleared here, so later scores stay silent.
    if (value > 50 && !isShowHighScore) {
        ShowToastPerfect("high score", 1.5f, true);
        isShowHighScore = true;
    }
}

void UIScore::GameStatistics_OnPerfectChanged(int perfect) {
    if (type == UIAnimType::Zoom)
        SetComboZoomAnimation(perfect, 0.025f);
    else
        SetComboScaleAnimation(perfect, 0.025f);
}

void UIScore::SetComboScaleAnimation(int currentCombo, float delay) {
    if (!comboTxt) return;
    if (currentCombo <= 0) {
        comboTxt->gameObject->SetActive(false);
        comboTxt->SetText("1");
        return;
    }
    comboTxt->gameObject->SetActive(true);
    comboTxt->SetText(std::to_string(currentCombo));
    // Without a transform of its own to animate, the text's transform is used.
    UIAnimation::DoScale(comboTxtTransform ? comboTxtTransform : comboTxt->transform, 1.5f, 0.25f, delay, true);
}

void UIScore::SetComboZoomAnimation(int currentCombo, float delay) {
    if (!comboTxt) return;
    if (currentCombo <= 0) {
        comboTxt->gameObject->SetActive(false);
        // The text is reset while hidden, here to "-" and in the scale style to "1", so no old
        // count is left in it.
        comboTxt->SetText("-");
        return;
    }
    comboTxt->gameObject->SetActive(true);
    comboTxt->SetText(std::to_string(currentCombo));
    UIAnimation::DoMoveZ(comboTxtTransform ? comboTxtTransform : comboTxt->transform, -150, 0, 0.25f, delay, true);
}

void UIScore::ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation) {
    if (!perfectToast) return;
    std::string upper = rank;
    // The cast to unsigned char keeps std::toupper defined for bytes above 127.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    perfectToast->Show(upper, timeAutoHide, waitAnimation, Color(0, 0, 0, 0));
}
