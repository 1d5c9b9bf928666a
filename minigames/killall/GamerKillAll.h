#pragma once
// GamerKillAll: a bot of the kill-all round. It never fights: it wanders by a looping timetable of 20 entries
// around `beginPoint` (idles of `timeToIdle` seconds and walks to nav-mesh points within the offsets), flees for 3
// to 5 s when its radar (InteractRadaFlee) reports the user and then resumes what the flee cut short, and dies when
// the user's weapon reaches it.
//
// The dead stay dead: a revive's Ready leaves a corpse dead, on "DeadBody", with its agent off and no timetable, so
// it is neither killed nor counted again. A bot that reaches the dead plane under the arena dies there, so one
// pushed off the field still leaves the count of players left.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "engine/nav/NavMeshAgent.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionNavFiniteState.h"

class BuffListener;
class RagdollController;

class GamerKillAll : public BaseGamer, public IBot {
public:
    // ---- editor-set ----
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Vector3 beginPoint;                                  // the centre the whole crowd wanders around
    float minX = -4.5f, maxX = 4.5f, minZ = -4.5f, maxZ = 4.5f;  // wander offsets, metres
    float timeToIdle = 1.0f;                                     // seconds of every idle entry
    float speed = 2.0f;                                          // agent speed before the per-bot draw
    float corpseSettleTime = 3.0f;                               // seconds until a ragdoll lies still

    // ---- run-time ----
    engine::Ref<BuffListener> buffListener;
    engine::Ref<RagdollController> ragdoll;
    std::unique_ptr<FallFiniteState> fallState;
    std::vector<std::unique_ptr<FiniteState>> schedules;  // the looping timetable
    std::vector<engine::Vector3> points;                  // parallel to schedules: a walk's point, zero for an idle

    static constexpr int ScheduleLength = 20;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void CreateSchedule();
    void Ready() override;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    void OnFleeInHandle(const std::any& obj);  // std::shared_ptr<MessageFlee>
    FleeFiniteState* fleeState() const { return flee_.get(); }
    FiniteState* interruptedState() const { return interrupted_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void Link(size_t k);  // the completion of timetable entry k
    void Resume();        // the completion of a flee
    void Stop();          // a dead bot: no state, no agent, the corpse out of the way
    FiniteState* interrupted_ = nullptr;
    // Each flee is a new state; the one before is kept until the next, as the machine may still name it last.
    std::unique_ptr<FleeFiniteState> flee_, lastFlee_;
};
