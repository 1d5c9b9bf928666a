#pragma once
// PlayerRightChoice: the user's gamer of right choice. The stick runs it over the tiles; it has no rule of its
// own about them and dies like any gamer: an attack naming it (a deadly tile's, unless its shield is up) or a
// fall off the field (below -0.5, a loss 2 s later). It wins as the last gamer alive, or alive when the round clock
// runs out. A revive puts it on the first safe tile (where it stood at creation without one); the tile waves do
// not resume, so it waits out the clock there.
//
// One round, one outcome: a gamer hit by a deadly tile (its death on the way), dead or already decided wins
// nothing, a bot dying after the user's death hands out no win, and the end of the round is requested once
// (WaitGameOver then GameOver 3 s later, or WaitComplete then Complete 3 s later; real time). GameOver carries
// the no-continue flag: the death came after the clock ran out.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionFiniteState.h"

class PlayerRightChoice : public BaseGamer {
public:
    // ---- editor-set ----
    float speed = 2.0f;        // running speed, units per second at full stick
    float endDelay = 3.0f;     // real seconds from WaitGameOver / WaitComplete to GameOver / Complete
    float fallHeight = -0.5f;  // below this the gamer has left the field

    // ---- run-time ----
    std::unique_ptr<MotionFiniteState> motionState;
    std::unique_ptr<FallFiniteState> fallState;
    bool isTimeOut = false;  // the round clock has run out
    bool isSpeedUp = false, isShieldUp = false, isInvicible = false;
    bool isHit = false;         // an attack has reached it; its death is on the way
    engine::Vector3 originPos;  // where it stood at creation: the revive point without a safe tile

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
    void OnDeathHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnClock(int countDown, int totalTime, float process);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void Fell();
    void Revive();
    bool subscribed_ = false;
};
