#pragma once
// GamerBomb: a bot of the bomb arena. From Play it alternates at random between standing (idleTime seconds),
// running to a safe cell and running to any cell inside the ring, each picked with probability 1/3 on arrival or
// at a stand's end: a runner that meets a bomb's cell on its way turns into a random runner, a random runner that
// leaves the ring turns into a runner to safety. A blast or the ring (a guard's shot) kills it, and it counts its
// own death off the players left, once. It wins with the round (a victory dance at Complete).
#include <any>
#include <memory>

#include "core/GameState.h"
#include "engine/core/Delegate.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "minigames/bomb/PlayerState.h"

class BuffListener;
class RagdollController;

namespace PlovisMiniGame {

class GamerBomb : public BaseGamer, public IBot {
public:
    enum class BotActiveState { None = 0, Idle = 1, RunRandom = 2, Run = 3 };

    // ---- editor-set ----
    engine::Ref<engine::NavMeshAgent> agent;
    float speed = 2.0f;     // base speed; the agent gets speed x a random factor in [0.5, 1]
    float idleTime = 2.0f;  // seconds of a stand

    // ---- run-time ----
    float idleTimeLeft = 0.0f;
    engine::Vector3 randomPos;       // the last destination drawn
    engine::Vector3 targetPosition;  // the destination given to the agent
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;
    engine::Event<PlayerState> OnStateChangedEvent;  // every real change of state, with the new one

    PlayerState state() const { return currentState; }
    PlayerState LastState() const { return lastState; }
    void SetState(PlayerState value);  // entering Idle also sets the body for standing
    BotActiveState botActive() const { return botActive_; }
    BotActiveState LastActive() const { return lastActive_; }
    void SetBotActive(BotActiveState value);  // a different behaviour starts

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void TakeExplosion(engine::GameObject* attacker);

    void StartRun();         // a random behaviour
    void SetRandomAction();  // a random behaviour, started anew even when it is the current one
    void MoveTo(engine::Vector3 point);
    // The body for falling (on: agent off, dynamic with gravity) or for standing (off: agent on, kinematic).
    void SetActivePhysic(bool on);
    bool Arrived() const;  // the agent is on and within its stopping distance of its destination

protected:
    void Awake() override;
    void Update() override;

private:
    void ActiveChanged(BotActiveState value);
    void RunUpdate();
    void RandomRunUpdate();
    void StandUpdate();
    void Dying(engine::GameObject* attacker, bool fall);
    void StopAgent();
    PlayerState currentState = PlayerState::None;
    PlayerState lastState = PlayerState::None;
    BotActiveState botActive_ = BotActiveState::None;
    BotActiveState lastActive_ = BotActiveState::None;
};

}  // namespace PlovisMiniGame
