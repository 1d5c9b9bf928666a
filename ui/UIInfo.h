#pragma once
// UIInfo: the display of red light / green light and its sniper variant. The light sign, the fill and the
// warning follow the doll's phases (the fill drains with the green time); the clock is the referee's own
// (OnTimeUpdate); every death lowers the players left. In the sniper variant a row of target marks shows the
// wave's victims, each marked done as a "Sniper"-tagged shot lands, and a panel counts the kill time down.
#include <vector>

#include "ui/UICountDownBase.h"

class UIInfo : public UICountDownBase {
public:
    // ---- widgets (the sniper ones, the light signs and the kill-time ones are optional) ----
    engine::GameObject* warning = nullptr;               // shown during a red light
    engine::GameObject* sniperContainer = nullptr;       // the target row
    std::vector<engine::GameObject*> sniperTargets;      // one slot per target
    std::vector<engine::GameObject*> sniperTargetsDone;  // the same slots' done marks
    engine::GameObject* killTimePanel = nullptr;
    engine::Text* txtKillTime = nullptr;

    int deathCount = 0;  // targets shot by the sniper in this wave
    float killTime = 0;  // seconds of the current kill phase

    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnFSMStateEnterHandle(const std::any& obj);   // FiniteState*
    void OnFSMStateUpdateHandle(const std::any& obj);  // std::shared_ptr<MessageFSMUpdate>
    void OnTimeUpdateHandle(const std::any& obj);      // int seconds left
    void OnDeathHandle(const std::any& obj);           // std::shared_ptr<MessageAttack>
    void OnKillTimeActiveHandle(const std::any& obj);  // std::shared_ptr<MessageKillTime>
    void OnKillTimeDeActiveHandle(const std::any& obj);
    void OnKillTimeUpdateHandle(const std::any& obj);  // float seconds since the kill phase began

protected:
    void OnEnable() override;
    bool UsesRoundClock() const override { return false; }
    std::vector<BusListener> BusListeners() override;
};
