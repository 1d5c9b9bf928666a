#pragma once
// PlayerRedGreen: the user's runner in red light / green light. The stick drives it towards the finish line; it
// reports itself to the doll when it moves while the doll watches (unless invisible), dies when a shot reaches it
// (a shield stops all but the forced time-out shot), loses when it falls off the field, and wins at the line.
//
// One round, one outcome: once a shot has reached it, or it has died or won, nothing later changes the result:
// a hit gamer that slides over the line still dies, a corpse reports nothing at the time-out, and the end of the
// round is requested once (WaitGameOver then GameOver 3 s later, or WaitComplete then Complete 3 s later; real
// time). GameOver carries the no-continue flag: the death came after 85 % of the round or after the time-out.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionFiniteState.h"

class PlayerRedGreen : public BaseGamer {
public:
    // ---- editor-set ----
    float speed = 2.0f;          // running speed, units per second at full stick
    float endDelay = 3.0f;       // real seconds from WaitGameOver / WaitComplete to GameOver / Complete
    float noContinueAt = 0.85f;  // share of the round after which a death offers no revive

    // ---- run-time ----
    std::unique_ptr<MotionFiniteState> motionState;
    std::unique_ptr<FallFiniteState> fallState;
    bool isDeadZone = false;
    bool isSpeedUp = false, isShieldUp = false, isInvicible = false;
    bool isTimeOut = false;
    bool isHit = false;  // a shot has reached it; its death is on the way
    engine::Vector3 startPosition;  // where the round put it (a revive after a fall starts there again)

    void Init() override;
    void Ready() override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnAttackHandle(const std::any& obj) override;
    void OnSafeZoneEnterHandle(const std::any& obj) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDeadZoneEnterHandle(const std::any& obj);
    void OnFSMStateEnterHandle(const std::any& obj);
    void OnTimeoutHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void Fell();
    bool subscribed_ = false;
};
