#pragma once
// PlayerKeepAlive: the user's gamer of the keep-alive round, and the judge of its outcome. The stick runs it and
// turns its facing; a finger lifted in play throws its hammer along the facing, or at the first target when it has
// one. A target is a gamer that entered its range (attackRange, whose uniform scale is the weapon's range) within
// fieldOfView degrees of the facing; one entering outside the cone becomes a target only by leaving and entering
// again. Every other gamer's death lowers the count of players left; at 1 the user wins, as it does alive at the
// round clock's end. A hit (unless the shield is up and the blow is not forced), the dead plane (through the
// shield) or a fall loses. A revive stands it where it started, invisible for the buff's time: at the start point,
// inside the bots' ranges, it would otherwise draw their throws before it could move.
//
// One round, one outcome (RoundOutcome): a hit gamer (its death on the way), a falling one or a decided round
// wins nothing, a victorious gamer on the dead plane stays victorious, and the end is requested once (WaitGameOver
// then GameOver 3 s later, or WaitComplete then Complete 3 s later; real time). GameOver carries the no-continue
// flag: the death came after the clock ran out. The "=" key (the development level-up) counts only in debug mode.
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/states/AttackFiniteState.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionFiniteState.h"
#include "gameplay/weapons/Weapon.h"

class PlayerKeepAlive : public BaseGamer {
public:
    static inline engine::Ref<PlayerKeepAlive> instance;  // set at creation; the bots chase it
    // The user's invisibility buff is on: no bot throws at it.
    static bool IsInvi() { return instance && instance->isInvicible; }

    // ---- editor-set ----
    float speed = 2.0f;                           // units per second at full stick
    bool autoAttack = false;                      // a new target starts a throw by itself
    engine::Ref<engine::GameObject> attackRange;  // the range sphere (an AttackTrigger) and its ring
    float rangeAtStart = 2.0f;                    // metres
    float rangeAtLevelUp = 0.5f;                  // added per level
    float fieldOfView = 10.0f;                    // degrees off the facing within which a gamer becomes a target
    std::string targetTag = GameTags::Enemy;      // what the hammer hits
    float endDelay = 3.0f;                        // real seconds from WaitGameOver / WaitComplete to the end
    float fallHeight = -0.5f;                     // below this the gamer has left the arena

    // ---- run-time ----
    engine::Ref<Weapon> weapon;
    std::vector<engine::Ref<engine::GameObject>> targets;  // in order of acceptance
    int level = 0;
    std::unique_ptr<MotionWeaponFiniteState> motionState;
    std::unique_ptr<FallFiniteState> fallState;
    std::unique_ptr<AttackFiniteState> attackState;
    bool isTimeOut = false;     // the round clock has run out
    engine::Vector3 originPos;  // where it stood at creation: the revive point
    bool isSpeedUp = false, isShieldUp = false, isInvicible = false;
    bool isHit = false;  // an attack has reached it; its death is on the way

    float Range() const { return rangeAtStart + rangeAtLevelUp * level; }
    void InitWeapon(WeaponType type);
    void LevelUp();
    // The throw: a finger lifted in play, unless falling.
    void OnTouchUp();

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
    void OnDestroy() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void OnAnimatorTriggerHandle(const std::any& obj);
    void OnAttackInRangeHandle(const std::any& obj);
    void OnAttackOutRangeHandle(const std::any& obj);
    void OnDeathHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnClock(int countDown, int totalTime, float process);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void DeadPlaneContact(engine::GameObject* other);
    void Fell();
    void Revive();
    void Forget(engine::GameObject* gamer);
    bool subscribed_ = false;
};
