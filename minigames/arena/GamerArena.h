#pragma once
// GamerArena: a bot of the test arena ("90_Test_Arena", the framework's playground): idles, walks to random spots
// on the nav mesh; hunters walk to the user and strike when close. Dies on the dead plane, into its model's ragdoll.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionNavFiniteState.h"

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
