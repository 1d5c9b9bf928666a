#pragma once
// UIScore: a round's score and combo counter, driven only by the statistics' score and perfect-count changes.
// A score above 50 announces "HIGH SCORE" once in the component's life; the combo pulses (Scale style) or
// zooms in (Zoom style) on each new count and hides at 0. Until a round sets a score the laid-out texts stay.
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "foundation/UIPerfectToast.h"

class UIScore : public engine::Behaviour {
public:
    // ---- widgets (the combo and the toast are optional) ----
    engine::Text* scoreTxt = nullptr;
    engine::Transform* scoreTxtTransform = nullptr;
    engine::Text* comboTxt = nullptr;
    engine::Transform* comboTxtTransform = nullptr;
    engine::Ref<UIPerfectToast> perfectToast;  // the round's floating text (the main scene's)
    UIAnimType type = UIAnimType::Scale;  // the combo's animation

    bool isShowHighScore = false;

    static UIScore* instance();

    void OnScoreChanged(int value);
    void GameStatistics_OnPerfectChanged(int perfect);
    void SetComboScaleAnimation(int currentCombo, float delay);
    void SetComboZoomAnimation(int currentCombo, float delay);
    // The rank in upper case, in the toast's own colour.
    void ShowToastPerfect(const std::string& rank, float timeAutoHide, bool waitAnimation);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UIScore> instance_;
};
