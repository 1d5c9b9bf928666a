#pragma once
// GamerKeepAlive: a thrower of the keep-alive round. It stands 0.5 to 1 s, walks to a random point of the nav mesh
// and decides again; once three or fewer gamers are left it chases the user's gamer for 2 to 5 s after each walk.
// The first gamer to enter its range sphere (attackRange, whose uniform scale is the weapon's range) while it has
// no target becomes its target; with probability rateForAutoAttack, and only while it stands, walks or chases, it
// turns and throws at it (never at the user's gamer while that is invisible). At the throw's release it
// side-steps 3 m with probability rateForMoveAfterAttack, else it wanders on when the clip ends. Each kill widens
// its range by rangeAtLevelUp; alive when the round clock runs out, it wins. A revive of the user leaves it alone.
//
// A bot that has been hit (its states cleared, its death on the way) no longer throws, steps or plans a walk, so
// nothing takes the place of its pending death.
#include <any>
#include <memory>
#include <string>

#include "core/GameState.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/states/AttackFiniteState.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionNavFiniteState.h"
#include "gameplay/weapons/Weapon.h"

class BuffListener;
class RagdollController;

class GamerKeepAlive : public BaseGamer, public IBot {
public:
    // ---- editor-set ----
    engine::Ref<engine::NavMeshAgent> agent;
    float speed = 2.0f;                                // the agent gets speed x uniform [0.5, 1)
    float minX = -4.5f, maxX = 4.5f;                   // world x range of wander points
    float minZ = -4.5f, maxZ = 4.5f;                   // world z range
    float idleTimeMin = 0.5f, idleTimeMax = 1.0f;      // the stand before each walk, seconds
    float followTimeMin = 2.0f, followTimeMax = 5.0f;  // a chase of the user, seconds
    engine::Ref<engine::GameObject> attackRange;       // the range sphere (an AttackTrigger) and its ring
    float rangeAtStart = 3.0f;                         // weapon range at the start of play, metres
    float rangeAtLevelUp = 0.5f;                       // added per kill
    std::string targetTag = GameTags::Player;          // what the thrown weapon hits
    float rateForMoveAfterAttack = 0.5f;               // chance of a side-step after a throw
    float rateForAutoAttack = 0.5f;                    // chance of a throw at a gamer entering the range
    float fallHeight = -0.5f;                          // below this the bot has left the arena
    float corpseSettleTime = 1.0f;                     // seconds after death until the ragdoll lies still

    // ---- run-time ----
    engine::Ref<Weapon> weapon;
    engine::Ref<engine::GameObject> target;      // the gamer in range it chose; none when none
    engine::Ref<engine::GameObject> lastTarget;  // the target that left last, thrown at if no target is left
    int level = 0;                               // kills this round
    std::unique_ptr<MotionNavFiniteState> motionState;
    std::unique_ptr<MotionFollowFiniteState> motionFollowState;
    std::unique_ptr<FallFiniteState> fallState;
    std::unique_ptr<AttackFiniteState> attackState;
    std::unique_ptr<TimerFiniteState> idleState;  // the stand before a walk (entered with its length)
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void InitWeapon(WeaponType weaponType);
    void LevelUp();
    float Range() const { return rangeAtStart + rangeAtLevelUp * level; }
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void Ready() override;
    // A stand of idleTimeMin..idleTimeMax s, then a walk to a random mesh point (none within 3: a retry in 1 s).
    void MoveToRandom();
    // A step of 3 m to the left or right (no mesh there: a stand and a wander step in 1 s).
    void MoveLeftOrRight();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void WalkEnd();
    bool Acting() const;  // alive, not victorious, not hit
    void StandAndRetry();
    void FaceFlat(engine::GameObject* at);
    void Fire(engine::GameObject* at);
    void OnAnimatorTriggerHandle(const std::any& obj);
    void OnAttackInRangeHandle(const std::any& obj);
    void OnAttackOutRangeHandle(const std::any& obj);
    void OnDeathHandle(const std::any& obj);
    void OnClock(int countDown, int totalTime, float process);
    void DeadPlaneContact(engine::GameObject* other);
    engine::Vector3 walkTo_;  // the mesh point of the walk after the current stand
};
