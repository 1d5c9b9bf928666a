#pragma once
// GamerGrass: a bot of the glass bridge. It waits on the start platform for its own turn, then makes one jump
// after every turn start (whoever's turn it is), each after a thinking delay of 1 to `timeToThinking` seconds:
// it walks to the pad GlassManager picks by what the bots know of the next row, winds up, jumps (the velocity
// change at the wind-up's end), comes down and, at the landing's end, counts the landing, walks to the middle of
// its pane and reports it (OnJumpDone). A bot without a landing in its own turn is shot at the turn's end; below
// the bridge it falls and the dead plane kills it; the clock's end kills whoever is still on the bridge; the end
// platform's safe zone is a bot's victory. A revive leaves the dead where they lie and the living where they
// stand.
#include <any>
#include <memory>

#include "gameplay/actors/IBot.h"
#include "minigames/glass/GrassJumper.h"

class BuffListener;
class RagdollController;

class GamerGrass : public GrassJumper, public IBot {
public:
    // ---- editor-set ----
    float timeToThinking = 8.0f;    // longest thinking delay after a turn start, seconds
    float corpseSettleTime = 4.0f;  // seconds after death until the ragdoll lies still
    float ragdollForce = 20.0f;     // the worn model's death push (its ragdoll's force)

    // ---- run-time ----
    std::unique_ptr<MotionTargetFiniteState> motionState;  // walk to a pad (or stand)
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void Ready() override;
    using BaseGamer::Die;
    void Die(std::shared_ptr<MessageAttack> msg) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnAnimatorTriggerHandle(const std::any& obj);  // std::shared_ptr<MessageAnimator>
    void OnJumpHandle(const std::any& obj);             // std::shared_ptr<MessageJump>
    void OnTurnStartHandle(const std::any& obj);        // int team
    void OnTurnEndHandle(const std::any& obj);          // int team
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    engine::Routine DoAutoJump(float delay);
    engine::Coroutine thinking_;
};
