#pragma once
// GamerSniper: a bystander of the sniper round. It stands idle in the crowd from Play on and never reports itself,
// so the doll never marks it: shooting it is a wrong target. It falls (a 2 s fall) once below height -1, dies at
// once on a "DeadPlane", and wins when the round clock runs out while it still stands.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"

class BuffListener;
class RagdollController;

class GamerSniper : public BaseGamer, public IBot {
public:
    // ---- editor-set ----
    float speed = 2.0f;  // its resting state's walking speed is drawn from [speed / 2, speed)

    // ---- built with the model ----
    std::unique_ptr<FiniteState> motionState;  // a MotionTargetFiniteState entered without a point: it stands
    std::unique_ptr<FiniteState> fallState;    // 2 s
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void Ready() override;
    void OnTriggerEnter(engine::Collider* other) override;  // a "DeadPlane": dead at once

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
};
