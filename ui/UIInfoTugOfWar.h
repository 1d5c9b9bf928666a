#pragma once
// UIInfoTugOfWar: the tug of war's display: the round clock only (the pull and the teams are the match's own);
// it never touches the players left.
#include "ui/UICountDownBase.h"

class UIInfoTugOfWar : public UICountDownBase {
public:
    engine::GameObject* warning = nullptr;

    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnTimeCoundownChanged(int countDown, int totalTime, float process) override;
};
