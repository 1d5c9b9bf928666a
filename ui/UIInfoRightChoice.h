#pragma once
// UIInfoRightChoice: the right-choice display. Its line follows the referee's lights ("GO GREEN" with a
// draining fill, "STOP", back to "RIGHT CHOICE"), the clock is the round's; every death lowers the players
// left, every spawned gamer refreshes the line.
#include "ui/UICountDownBase.h"

class UIInfoRightChoice : public UICountDownBase {
public:
    engine::Text* txtTurn = nullptr;

    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnTimeCoundownChanged(int countDown, int totalTime, float process) override;
    void OnFSMStateEnterHandle(const std::any& obj);   // FiniteState*
    void OnFSMStateExitHandle(const std::any& obj);    // FiniteState*
    void OnFSMStateUpdateHandle(const std::any& obj);  // std::shared_ptr<MessageFSMUpdate>
    void OnDeathHandle(const std::any& obj);           // std::shared_ptr<MessageAttack>
    void OnInitHandle(const std::any& obj);            // the spawned gamer

protected:
    std::vector<BusListener> BusListeners() override;
};
