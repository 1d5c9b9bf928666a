#pragma once
// PlayerKillAll: the user's gamer of the kill-all round, and its referee. The stick runs it, a finger lifted in play
// attacks with the weapon in hand (a random melee weapon; the gun and the hammer while their buffs run), and the
// hit comes at the attack clip's hit moment: the melee weapon strikes everyone in its range, the gun shoots the first
// bot that came in range, the hammer flies along the facing. Every other gamer's death lowers the count of players
// left; at 1 the user wins. The clock's end kills the user (no continue), a fall off the arena loses the round, and
// a revive puts it back where it started with the melee weapon.
//
// One round, one outcome (RoundOutcome): a win stands against the time-out's pending death, and a loss against a
// later last kill (a hammer still in flight). A falling gamer does not attack: a tap would restart its fall and put
// off the fall's loss. A tap during a swing's wind-up lets the swing land (restarting it would let quick taps cancel
// every blow); a tap after the hit starts the next swing.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/AttackFiniteState.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionFiniteState.h"
#include "gameplay/weapons/Weapon.h"

class PlayerKillAll : public BaseGamer {
public:
    // ---- editor-set ----
    float speed = 2.0f;       // units per second per unit of stick (the stick reaches 1.5)
    bool autoAttack = false;  // a bot coming in range starts an attack by itself
    engine::Ref<engine::GameObject> attackMelee, attackGun, attackThrow;  // the range sensors, one per kind
    float endDelay = 3.0f;  // real seconds from WaitComplete / WaitGameOver to Complete / GameOver
    float range = 9.0f;     // of every weapon (the hammer's flight)

    // ---- run-time ----
    engine::Ref<Weapon> weapon;
    std::vector<engine::Ref<engine::GameObject>> targets;  // gamers in range, in order of entry
    std::unique_ptr<MotionWeaponFiniteState> motionState;
    std::unique_ptr<FallFiniteState> fallState;
    std::unique_ptr<AttackFiniteState> attackState;
    bool isTimeOut = false;
    bool isSpeedUp = false;
    engine::Vector3 originPos;  // the revive point
    bool isMelee = false, isGun = false, isThrow = false;

    void Init() override;
    void Ready() override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnSafeZoneEnterHandle(const std::any& obj) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void ChangeWeapon(WeaponType type);
    WeaponType CurrentWeapon() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CreateSchedule();
    void OnTouchUp();
    void OnClock(int countDown, int totalTime, float process);
    void OnAnimatorTriggerHandle(const std::any& obj);
    void OnAttackInRangeHandle(const std::any& obj);
    void OnAttackOutRangeHandle(const std::any& obj);
    void OnDeathHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void Hit();
    void Strike(engine::GameObject* victim);
    void Fell();
    bool subscribed_ = false;
    float swingAt_ = -1;  // when the swing whose hit is still to come began (real seconds), or -1
};
