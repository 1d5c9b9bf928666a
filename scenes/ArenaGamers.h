#pragma once
// The gamers and the referee of the test arena ("90_Test_Arena"), the framework's playground:
//  GamerArena   a bot: idles, walks to random spots on the nav mesh; hunters walk to the user and strike when
//               close. Dies on the dead plane, into its model's ragdoll.
//  PlayerArena  the user's gamer: runs under the stick, shoots (or throws) at the nearest bot on a tap, takes the
//               speed, shield and weapon buffs, and comes back on a revive.
//  ArenaReferee counts the players left, ends the round (the user dead or out of time: a loss; the user in the safe
//               zone or the last one standing: a win) and has the guard shoot whoever enters the rule zone.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/BaseGamer.h"
#include "gameplay/FallFiniteState.h"
#include "gameplay/IBot.h"
#include "gameplay/MotionFiniteState.h"
#include "gameplay/MotionNavFiniteState.h"
#include "gameplay/WearModel.h"

class Weapon;
class SoliderController;
class RagdollController;

class GamerArena : public BaseGamer, public IBot {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    float walkRadius = 9.0f;                  // random spots within this of the arena's centre
    bool hunter = false;                      // walks to the user and strikes (drawn at creation)
    static inline float hunterShare = 0.25f;  // the share of hunters among the bots
    float strikeRange = 1.2f;
    engine::Ref<BaseGamer> prey;  // the user's gamer (set by the builder)

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Next();
    engine::Vector3 RandomSpot() const;
    std::unique_ptr<TimerFiniteState> idle_;
    std::unique_ptr<MotionNavFiniteState> walk_;
    std::unique_ptr<FallFiniteState> fall_;
    float strikeCooldown_ = 0;
};

class PlayerArena : public BaseGamer {
public:
    float speed = 4.0f;  // metres per second at full stick
    engine::Ref<Weapon> weapon;
    bool shield = false;
    float speedFactor = 1.0f;

    void OnAttackHandle(const std::any& obj) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    // The tap: turn to the nearest living bot within range and fire the weapon at it.
    void Attack();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnTap() { Attack(); }
    std::unique_ptr<MotionFiniteState> motion_;
};

class ArenaReferee : public engine::Behaviour {
public:
    engine::Ref<PlayerArena> player;
    engine::Ref<SoliderController> guard;
    float gameOverDelay = 3.0f;  // seconds of real time from the loss to GameOver

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDeathHandle(const std::any& obj);
    void OnRuleZoneHandle(const std::any& obj);
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnClock(int countDown, int totalTime, float process);
    void Lose();
    bool ended_ = false;
};
