#pragma once
// UIInfoGrass: the glass bridge's display. Its line tells whose turn it is ("YOUR TURN", "PLAYER n") and
// "CHECKING..." between turns, the fill drains with the turn, the clock is the round's; every death lowers the
// players left, every spawned gamer refreshes the line.
#include "ui/UICountDownBase.h"

class UIInfoGrass : public UICountDownBase {
public:
    engine::Text* txtTurn = nullptr;
    engine::GameObject* warning = nullptr;

    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnTimeCoundownChanged(int countDown, int totalTime, float process) override;
    void OnTimeUpdateHandle(const std::any& obj);   // int seconds left
    void OnTurnStartHandle(const std::any& obj);    // int team
    void OnTurnEndHandle(const std::any& obj);      // int team
    void OnTurnProcessHandle(const std::any& obj);  // float part of the turn left
    void OnDeathHandle(const std::any& obj);        // std::shared_ptr<MessageAttack>
    void OnInitHandle(const std::any& obj);         // the spawned gamer

protected:
    std::vector<BusListener> BusListeners() override;
};
