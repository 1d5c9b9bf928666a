/*
 * Runs one arena bot on a loop of waits and walks: a finished wait calls Next() for a goal, and a
 * finished walk starts a new wait. Awake builds the states and links them through OnDone, so they
 * exist when a round start initializes the idle one. On top of the loop, Update watches for falls
 * and lets hunters chase and strike; a strike is posted as an OnAttack event, not applied to the
 * prey here.
 */
#include "minigames/arena/GamerArena.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/arena/PlayerArena.h"

using namespace engine;

void GamerArena::Awake() {
    BaseGamer::Awake();
    if (!agent) agent = GetComponent<NavMeshAgent>();
    hunter = Random::value() < hunterShare;
    if (!prey) prey = FindObjectOfType<PlayerArena>();
    idle_ = std::make_unique<TimerFiniteState>(this, fsm.get(), 1.0f);
    walk_ = std::make_unique<MotionNavFiniteState>(this, fsm.get(), agent.get());
    fall_ = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    idle_->OnDone = [this] { Next(); };
    walk_->OnDone = [this] { fsm->ChangeState(idle_.get(), Random::Range(0.5f, 2.0f)); };
    fall_->OnDone = [this] { BaseGamer::Die(nullptr, 0, true); };
}

void GamerArena::InitModel(const Prefab* model, std::shared_ptr<Material>) { WearModel(this, model, false); }

Vector3 GamerArena::RandomSpot() const {
    const Vector2 p = Random::insideUnitCircle() * walkRadius;
    return Vector3(p.x, 0, p.y);
}

void GamerArena::Next() {
    if (hunter && prey && !prey->isDead)
        fsm->ChangeState(walk_.get(), prey->transform->position());
    else
        fsm->ChangeState(walk_.get(), RandomSpot());
}

void GamerArena::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    // A payload of false is a fresh start; true is a resume and does not restart the machine here.
    // The payload must hold a bool, as any_cast throws on another type.
    if (current == GameState::Play && data.has_value() && !std::any_cast<bool>(data) && !isDead)
        fsm->Initialize(idle_.get());
}

void GamerArena::Die(std::shared_ptr<MessageAttack> msg) { BaseGamer::Die(std::move(msg)); }

void GamerArena::Update() {
    if (isDead) {
        // The ragdoll takes over where the agent left the body.
        if (agent && agent->enabled()) agent->SetEnabled(false);
        return;
    }
    if (GameStateManager::CurrentState() != GameState::Play || isVictory) return;
    Unit::Update();
    // The state check keeps the fall from being started again on every frame below -1.
    if (transform->position().y < -1.0f && CurrentState() != fall_.get()) fsm->ChangeState(fall_.get());
    isMoving = agent && agent->velocity().magnitude() > 0.1f;
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
    if (!hunter || !prey || prey->isDead || prey->isVictory) return;
    // One timer serves two uses: out of reach it spaces the new paths 0.5 s apart, within reach
    // the strikes 1.5 s apart. So a hunter that has just re-aimed its walk and arrives 0.2 s later
    // still waits 0.3 s before it strikes.
    strikeCooldown_ -= Time::deltaTime;
    const Vector3 d = prey->transform->position() - transform->position();
    if (Vector3(d.x, 0, d.z).magnitude() > strikeRange) {
        // Keep chasing a moving prey.
        if (CurrentState() == walk_.get() && strikeCooldown_ <= 0) {
            walk_->point = prey->transform->position();
            if (agent) agent->SetDestination(walk_->point);
            strikeCooldown_ = 0.5f;
        }
        return;
    }
    if (strikeCooldown_ > 0) return;
    strikeCooldown_ = 1.5f;
    TriggerAnimation(AnimationHashConstant::AttackHash);
    auto msg = std::make_shared<MessageAttack>();
    msg->source = gameObject;
    msg->attacker = gameObject;
    msg->victim = prey->gameObject;
    msg->delayToDeath = 0.25f;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
}

void GamerArena::OnTriggerEnter(Collider* other) {
    if (other->CompareTag(GameTags::DeadPlane)) BaseGamer::Die(nullptr, 0, true);
}
