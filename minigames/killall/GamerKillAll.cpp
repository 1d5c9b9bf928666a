/*
 * Runs a bot as a chain of states: the completion of a timetable entry starts the next one, and
 * the last leads back to the first. A flee parks the running state in `interrupted_`, and its own
 * completion hands control back. InitModel has to come before Play, as it builds the timetable
 * that Play starts. Both ways to die end in Stop, and from then on `isDead` keeps Update and the
 * event handlers from waking the bot.
 */
#include "minigames/killall/GamerKillAll.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/states/VictoryFiniteState.h"

using namespace engine;

void GamerKillAll::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnFleeIn, {this, &GamerKillAll::OnFleeInHandle});
}

void GamerKillAll::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnFleeIn, {this, &GamerKillAll::OnFleeInHandle});
}

void GamerKillAll::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    WearModel(this, model, false);
    if (characterGo) {
        buffListener = characterGo->GetComponent<BuffListener>();
        ragdoll = characterGo->GetComponent<RagdollController>();
    }
    if (buffListener && material) buffListener->SetDefaultMaterial(material);
    if (agent) {
        // A spawn spot inside an obstacle starts on the nearest walkable point instead of off the mesh.
        NavMeshHit hit;
        Vector3 at = transform->position();
        if (NavMesh::SamplePosition(at, hit, 3.0f, NavMesh::AllAreas)) at = hit.position;
        agent->Warp(at);
        // With the default speed of 2 the bots walk at paces between 1 and 2, so the crowd does
        // not move as one.
        agent->speed = speed * Random::Range(0.5f, 1.0f);
        agent->SetEnabled(true);
    }
    CreateSchedule();
}

void GamerKillAll::CreateSchedule() {
    // The machine may still name the states about to be replaced.
    fsm->Clear();
    // It points into `schedules`, so it is dropped before the entries it may name are destroyed.
    interrupted_ = nullptr;
    schedules.clear();
    points.clear();
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    bool idle = true;
    // Idle and walk take turns. A walk whose point finds no nav mesh within 1 m is skipped and the
    // turn passes on, so two idles may stand side by side; the idle turns alone are enough to end
    // the loop.
    while ((int)schedules.size() < ScheduleLength) {
        if (idle) {
            schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), timeToIdle));
            points.push_back(Vector3::zero());
        } else {
            const Vector3 candidate = beginPoint + Vector3(Random::Range(minX, maxX), 0, Random::Range(minZ, maxZ));
            NavMeshHit hit;
            if (NavMesh::SamplePosition(candidate, hit, 1.0f, NavMesh::AllAreas)) {
                schedules.push_back(std::make_unique<MotionNavFiniteState>(this, fsm.get(), agent.get()));
                points.push_back(hit.position);
            }
        }
        idle = !idle;
    }
    // The index is bound once the list is complete, so a finished entry knows its successor, also
    // when a flee has cut it short and it was resumed.
    for (size_t k = 0; k < schedules.size(); ++k) schedules[k]->OnDone = [this, k] { Link(k); };
}

void GamerKillAll::Link(size_t k) {
    // Wraps around: after entry 19 comes (19 + 1) % 20 = 0.
    const size_t n = (k + 1) % schedules.size();
    // Drawn as an idle ends, 1 to 18, for the next idle to show.
    if (dynamic_cast<TimerFiniteState*>(schedules[k].get()))
        SetAnimationFloat(AnimationHashConstant::IdleTypeHash, Random::Range(1, 19));
    if (dynamic_cast<MotionNavFiniteState*>(schedules[n].get())) {
        isMoving = true;
        fsm->ChangeState(schedules[n].get(), points[n]);
    } else {
        isMoving = false;
        fsm->ChangeState(schedules[n].get());
    }
}

void GamerKillAll::OnFleeInHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageFlee>>(obj);
    // The event reaches all listening bots; `self` names the one whose radar posted it.
    if (!msg || msg->self.get() != gameObject) return;
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    // The radar reports every physics step. Without this test a second report would restart the
    // flee and store the flee itself as the state to resume.
    if (dynamic_cast<FleeFiniteState*>(CurrentState())) return;
    interrupted_ = CurrentState();
    lastFlee_ = std::move(flee_);
    flee_ = std::make_unique<FleeFiniteState>(this, fsm.get(), (float)Random::Range(3, 6), agent.get());
    flee_->OnDone = [this] { Resume(); };
    isMoving = true;
    fsm->ChangeState(flee_.get(), msg->target.get());
}

void GamerKillAll::Resume() {
    // An idle or a walk is entered again with its own time or point. With another state, or none,
    // both casts give null and the timetable restarts at its first entry.
    if (auto* idle = dynamic_cast<TimerFiniteState*>(interrupted_)) {
        isMoving = false;
        fsm->ChangeState(idle, idle->totalTime);
    } else if (auto* walk = dynamic_cast<MotionNavFiniteState*>(interrupted_)) {
        isMoving = true;
        fsm->ChangeState(walk, walk->point);
    } else if (!schedules.empty()) {
        isMoving = false;
        fsm->ChangeState(schedules.front().get());
    }
}

void GamerKillAll::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    // A revive is the user's: a corpse keeps its death, its layer and its stillness through that Ready.
    if (current == GameState::Ready && isDead) return;
    BaseGamer::OnGameStateChanged(current, last, data);
    // No data, or false, means a new round. The cast throws if the data holds anything but a bool.
    const bool fresh = !data.has_value() || !std::any_cast<bool>(data);
    if (current == GameState::Play && fresh && !isDead && !schedules.empty()) fsm->Initialize(schedules.front().get());
}

void GamerKillAll::Ready() {
    BaseGamer::Ready();
    isMoving = false;
}

void GamerKillAll::Die(std::shared_ptr<MessageAttack> msg) {
    BaseGamer::Die(std::move(msg));
    if (isDead) Stop();
}

void GamerKillAll::Stop() {
    fsm->Clear();
    if (agent) agent->SetEnabled(false);
    LayCorpse(corpseSettleTime);
}

void GamerKillAll::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    // The test on the current state keeps a bot below -0.5 from starting its fall anew each frame.
    if (transform->position().y < -0.5f && !dynamic_cast<FallFiniteState*>(CurrentState()))
        fsm->ChangeState(fallState.get());
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

void GamerKillAll::OnTriggerEnter(Collider* other) {
    if (isDead || !other->CompareTag(GameTags::DeadPlane)) return;
    // This class's Die hides the three-argument overload, hence the explicit BaseGamer.
    BaseGamer::Die(nullptr, 0, true);
    if (isDead) Stop();
}
