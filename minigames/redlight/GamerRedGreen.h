#pragma once
// GamerRedGreen: a runner bot of red light / green light. At Ready it builds its own timetable from the doll's,
// wave by wave: a ready wait r seconds longer than the doll's (so it starts late), a straight walk to +z lasting
// g seconds beyond the green phase (g < 0: it stops early, g > 0: it walks into the red phase and is caught),
// and the rest of the red phase standing. A share (rateForRunAway) turns and runs back to the start zone after the
// first wave; the others cheer once their timetable is over. It reports itself to the doll when it moves while
// the doll watches, and at the time-out unless it is dead, hit or home. As a sniper target it shows a laser.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"

class BuffListener;
class RagdollController;

class GamerRedGreen : public BaseGamer, public IBot {
public:
    // ---- editor-set ----
    float speed = 2.0f;  // walking and running speed, units per second
    float readyOffsetMin = 0.0f, readyOffsetMax = 1.0f;   // late start after the green phase begins, seconds
    float greenOffsetMin = -1.0f, greenOffsetMax = 1.0f;  // walk beyond the green phase's end, seconds
    float rateForRunAway = 0.2f;                          // share of bots that run back after the first wave
    engine::Ref<engine::LineRenderer> lazeRenderer;       // optional laser while a sniper target
    float corpseSettleTime = 3.0f;                        // seconds after death until the ragdoll lies still

    // ---- run-time ----
    bool isDeadZone = false;  // the doll watches and this bot has not reported itself yet
    std::vector<std::unique_ptr<FiniteState>> schedules;
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;
    engine::Ref<engine::Transform> lazeFrom;  // the laser's source; none when not marked
    bool isHit = false;  // a shot has reached it: its death is coming and nothing else counts

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnAttackHandle(const std::any& obj) override;
    void OnSafeZoneEnterHandle(const std::any& obj) override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void Ready() override;
    // The bot's own timetable from the doll's, built at every fresh Ready.
    virtual void CreateSchedule();
    void SetLaze();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Chains every state of `schedules` to the next: a finished walk stops the bot on a random idle pose, a walk
    // starts moving and hides the warning, a run back heads for a random point of the start zone.
    void LinkSchedule();

private:
    void OnDeadZoneEnterHandle(const std::any& obj);
    void OnFSMStateEnterHandle(const std::any& obj);
    void OnTimeoutHandle(const std::any& obj);
    void OnSniperTargetHandle(const std::any& obj);
    std::unique_ptr<FiniteState> standState_;  // after a run back
    bool held_ = false;  // standing idle while the round is held
};
