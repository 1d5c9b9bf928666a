#pragma once
// GamerRightChoice: a bot of right choice. At each OnChoiceResult it picks a tile (with probability winRate the
// safe tile nearest to it, else any tile at random, safe or not) and runs straight to a point scattered up to
// randomGoPos around the tile's centre; it stands on arrival, or as soon as it enters the stop zone of the tile it
// chose. It dies at once on touching a deadly area ("DeadPlane"), falls below -1 and, alive when the round clock
// runs out, wins. While the round is held (a dying user, a revive offer) it stands where it is.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"

class BuffListener;
class RagdollController;

class GamerRightChoice : public BaseGamer, public IBot {
public:
    // ---- editor-set ----
    float randomGoPos = 1.5f;       // radius of the scatter around the chosen tile's centre, metres
    float speed = 2.0f;             // base running speed; each state draws its own in [speed / 2, speed)
    float winRate = 0.5f;           // probability of heading for the nearest safe tile
    float fallHeight = -1.0f;       // below this the bot has left the field
    float corpseSettleTime = 3.0f;  // seconds after death until the ragdoll lies still

    // ---- run-time ----
    std::unique_ptr<MotionTargetFiniteState> motionState;        // standing (entered without a point)
    std::unique_ptr<MotionTargetFiniteState> motionToIdleState;  // the run to the chosen point
    std::unique_ptr<FallFiniteState> fallState;
    engine::Vector3 destination;  // the chosen tile's centre
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void Ready() override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    // The choice of a tile and the run to it (OnChoiceResult).
    void OnChoiceResultHandle(const std::any& obj);
    void OnStopHandle(const std::any& obj);  // std::shared_ptr<MessageAttack> from a stop zone

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void OnClock(int countDown, int totalTime, float process);
    void DeadPlaneContact(engine::GameObject* other);
};
