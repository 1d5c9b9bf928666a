/*
 * Drives a bot through a nav-mesh agent and settles its death. Update, which works only in Play,
 * passes control to the step of the current behaviour; that step may pick another, and
 * ActiveChanged turns the pick into a walk or a stand timer. Blasts and the ring both end in
 * Dying, which marks the state, updates the player count, runs the base death and shuts the agent
 * down. MoveTo is the counterpart of StopAgent: it turns the agent back on and clears its stop
 * flag.
 */
#include "minigames/bomb/GamerBomb.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/bomb/ArenaBody.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "ui/UICountDownBase.h"

using namespace engine;

namespace PlovisMiniGame {

void GamerBomb::Awake() {
    BaseGamer::Awake();
    if (!agent) agent = GetComponent<NavMeshAgent>();
}

// A repeated value still overwrites lastState, so after Idle twice in a row LastState is Idle too.
// The body switch and the event are kept for real changes, and listeners already read the new
// state.
void GamerBomb::SetState(PlayerState value) {
    const PlayerState previous = currentState;
    lastState = currentState;
    currentState = value;
    if (value == previous) return;
    if (value == PlayerState::Idle) SetActivePhysic(false);
    OnStateChangedEvent.Invoke(value);
}

void GamerBomb::SetBotActive(BotActiveState value) {
    lastActive_ = botActive_;
    botActive_ = value;
    if (value != lastActive_) ActiveChanged(value);
}

void GamerBomb::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    WearModel(this, model, false);
    if (characterGo) {
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
    }
    if (buffListener) {
        buffListener->SetEnabled(false);
        if (material) buffListener->SetDefaultMaterial(material);
    }
    if (agent) {
        agent->Warp(transform->position());
        // A speed of 2 gives an agent speed between 1 and 2, so the bots do not all run at one
        // pace.
        agent->speed = speed * Random::Range(0.5f, 1.0f);
        agent->SetEnabled(true);
    }
}

void GamerBomb::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current == GameState::Complete) {
        TriggerAnimation(AnimationHashConstant::VictoryParam);
    } else if (current == GameState::Play) {
        // The type is tested before the cast because any_cast throws on a mismatch. Empty data or
        // data of another type therefore counts as a fresh start, while true leaves the current
        // behaviour running.
        const bool resume = data.type() == typeid(bool) && std::any_cast<bool>(data);
        if (!resume && !isDead) StartRun();
    }
}

void GamerBomb::TakeExplosion(GameObject* attacker) {
    if (IsOutOfPlay(currentState)) return;
    Dying(attacker, true);
}

void GamerBomb::Dying(GameObject* attacker, bool fall) {
    if (IsOutOfPlay(currentState) || isDead) return;
    // Death is set before the rest, so a second hit, such as another collider of the same bot in
    // one blast, returns at the guard above and is not counted again.
    SetState(PlayerState::Death);
    if (GamerManager::CountDeath(gameObject)) UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    // A blast passes true and hands the body to physics; the ring passes false and leaves that
    // switch out.
    if (fall) SetActivePhysic(true);
    // The class name is needed: the Die override declared in this class hides the base's other
    // overloads.
    BaseGamer::Die(attacker, 0.25f, true);
    StopAgent();
    // The ragdoll lies where it fell; a field of simulated corpses would slow every physics step.
    LayCorpse(1.2f);
}

// Covers deaths that arrive as a message, so the agent stops for them as well.
void GamerBomb::Die(std::shared_ptr<MessageAttack> msg) {
    BaseGamer::Die(std::move(msg));
    StopAgent();
}

void GamerBomb::StopAgent() {
    if (!agent) return;
    // The stop flag is set while the agent is still on, then the agent is disabled.
    if (agent->enabled()) agent->SetIsStopped(true);
    agent->SetEnabled(false);
}

void GamerBomb::SetActivePhysic(bool on) { SetArenaPhysic(agent.get(), rigid.get(), on); }

// ---- the brain ----

void GamerBomb::StartRun() { SetBotActive((BotActiveState)Random::Range(1, 4)); }

void GamerBomb::SetRandomAction() {
    const auto s = (BotActiveState)Random::Range(1, 4);
    lastActive_ = botActive_;
    botActive_ = s;
    // Called directly instead of through SetBotActive, so drawing the same behaviour again still
    // gives a new destination or a full stand timer.
    ActiveChanged(s);
}

void GamerBomb::ActiveChanged(BotActiveState value) {
    switch (value) {
        case BotActiveState::Run:
        case BotActiveState::RunRandom:
            randomPos = BombGameplayManager::GetRunPosition(value == BotActiveState::Run);
            MoveTo(randomPos);
            break;
        case BotActiveState::Idle:
            idleTimeLeft = idleTime;
            break;
        default:
            break;
    }
}

void GamerBomb::MoveTo(Vector3 point) {
    SetState(PlayerState::Run);
    targetPosition = point;
    if (!agent) return;
    // The agent may have been switched off by StopAgent or by physics, so it is enabled and
    // released before it gets its destination.
    agent->SetEnabled(true);
    if (agent->isStopped()) agent->SetIsStopped(false);
    agent->SetDestination(targetPosition);
}

bool GamerBomb::Arrived() const {
    return agent && agent->enabled() && agent->remainingDistance() <= agent->stoppingDistance;
}

void GamerBomb::StandUpdate() {
    if (idleTimeLeft > 0)
        idleTimeLeft -= Time::deltaTime;
    else
        SetRandomAction();
}

// Inside the ring, a random run does not test for bomb cells, so it can carry the bot across one
// without planning a new route each frame.
void GamerBomb::RunUpdate() {
    if (Arrived())
        SetRandomAction();
    else if (!BombGameplayManager::IsSafeArea(transform->position()))
        SetBotActive(BotActiveState::RunRandom);
}

void GamerBomb::RandomRunUpdate() {
    if (Arrived())
        SetRandomAction();
    else if (!BombGameplayManager::WithInTheBorder(transform->position()))
        SetBotActive(BotActiveState::Run);
}

void GamerBomb::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    if (rigid) rigid->mass = idleMass;
    if (IsOutOfPlay(currentState)) return;
    switch (botActive_) {
        case BotActiveState::Run:
            RunUpdate();
            Move(agent.get());
            break;
        case BotActiveState::RunRandom:
            RandomRunUpdate();
            Move(agent.get());
            break;
        case BotActiveState::Idle:
            StandUpdate();
            SetState(PlayerState::Idle);
            IdleRandom();
            break;
        default:
            break;
    }
    // Tested whatever the behaviour, so a bot still at None can die to the ring too. The bot is
    // passed as its own attacker.
    if (BombGameplayManager::IsOutBorder(gameObject)) Dying(gameObject, false);
}

}  // namespace PlovisMiniGame
