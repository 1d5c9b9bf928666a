/*
 * Resets warning, fill and clock at Init, then hands each countdown value to SetTime; other states
 * change nothing.
 */
#include "ui/UIInfoTugOfWar.h"

void UIInfoTugOfWar::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Init) return;
    Show(warning, false);
    SetFill(1);
    if (txtTimeOut) txtTimeOut->SetText("01:00");
}

void UIInfoTugOfWar::OnTimeCoundownChanged(int countDown, int, float) { SetTime(countDown); }
