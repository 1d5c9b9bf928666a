/*
 * Keeps a bot busy by moving one state machine round a loop that InitModel wires through OnDone
 * callbacks: a stand ends in a walk to walkTo_, a finished walk goes to WalkEnd, and that starts
 * either a chase or, through MoveToRandom, the next stand. Range, animator, death and clock events
 * cut into this loop. A throw takes two animator messages after attackState is entered: Trigger
 * releases the weapon and Exit goes back to wandering. InitModel has to run before play starts,
 * because the states do not exist until then.
 */
#include "minigames/keepalive/GamerKeepAlive.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "minigames/keepalive/PlayerKeepAlive.h"
#include "minigames/keepalive/Thrower.h"

using namespace engine;

void GamerKeepAlive::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    WearModel(this, model, false);
    if (characterGo) {
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
        if (buffListener && material) buffListener->defaultMaterial = material;
    }
    weapon = GetComponent<Weapon>();
    InitWeapon(WeaponType::Throw);
    if (agent) {
        agent->Warp(transform->position());
        // With the default speed of 2 a bot gets between 1 and 2, so the bots do not move in step.
        agent->speed = speed * Random::Range(0.5f, 1.0f);
        agent->SetEnabled(true);
    }

    motionState = std::make_unique<MotionNavFiniteState>(this, fsm.get(), agent.get());
    motionState->OnDone = [this] { WalkEnd(); };
    // Read once: the chase state is given whatever instance holds at this moment, so the user's
    // gamer has to be awake before the bots get their models.
    PlayerKeepAlive* user = PlayerKeepAlive::instance.get();
    motionFollowState = std::make_unique<MotionFollowFiniteState>(this, fsm.get(), agent.get(), user, 1.0f);
    motionFollowState->OnDone = [this] { MoveToRandom(); };
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    // No OnDone here: the animator's Exit message ends an attack.
    attackState = std::make_unique<AttackFiniteState>(this, fsm.get(), true);
    idleState = std::make_unique<TimerFiniteState>(this, fsm.get(), idleTimeMin);
    // The lambda reads walkTo_ when the stand ends, not when it is built, so MoveToRandom must
    // store the point before it enters the stand.
    idleState->OnDone = [this] { fsm->ChangeState(motionState.get(), walkTo_); };
}

void GamerKeepAlive::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnAnimatorTrigger,
                                               {this, &GamerKeepAlive::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackInRange,
                                               {this, &GamerKeepAlive::OnAttackInRangeHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackOutRange,
                                               {this, &GamerKeepAlive::OnAttackOutRangeHandle});
    // Late: a kill counts for its thrower after the others have heard of it.
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &GamerKeepAlive::OnDeathHandle},
                                               DispatcherType::Late);
    TimeCoundownBase::OnTimeCoundownChanged += {this, &GamerKeepAlive::OnClock};
}

// Mirrors OnEnable entry by entry; a listener added there needs its removal here, or it would
// still be called on a disabled bot.
void GamerKeepAlive::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnAnimatorTrigger,
                                             {this, &GamerKeepAlive::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackInRange, {this, &GamerKeepAlive::OnAttackInRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackOutRange,
                                             {this, &GamerKeepAlive::OnAttackOutRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &GamerKeepAlive::OnDeathHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &GamerKeepAlive::OnClock};
}

// ---- weapon and range ----

void GamerKeepAlive::InitWeapon(WeaponType weaponType) {
    // Arms with rangeAtStart whatever the level is, so a caller must also have level at 0 for
    // Range() to agree with the weapon.
    thrower::Arm(*this, weapon.get(), attackRange.get(), weaponType, WeaponId::Random, targetTag, rangeAtStart);
}

void GamerKeepAlive::LevelUp() {
    // Raised first because Range() reads it: with the defaults, the second kill gives 3 + 0.5 * 2
    // = 4.
    level += 1;
    thrower::SetRange(weapon.get(), attackRange.get(), Range());
}

// ---- round steps ----

void GamerKeepAlive::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    // The type test comes first because any_cast throws on an empty or differently typed payload;
    // both count as false here.
    const bool flag = data.type() == typeid(bool) && std::any_cast<bool>(data);
    // The user's revive: the bots go on as they were.
    if (current == GameState::Ready && flag) return;
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current != GameState::Play || !motionState || isDead) return;
    // Play(true), or a bare Play after a pause, resumes; Play(false) starts the round.
    if (data.has_value() ? flag : last == GameState::Pause) return;
    // Reached only by a fresh start. Setting level to 0 brings Range() back to the rangeAtStart
    // that InitWeapon applies below.
    target.reset();
    level = 0;
    fsm->Initialize(motionState.get());
    InitWeapon(WeaponType::Throw);
}

void GamerKeepAlive::Ready() {
    BaseGamer::Ready();
    isMoving = false;
}

void GamerKeepAlive::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    // The cast keeps a bot that is already falling from entering the fall again on each frame
    // below fallHeight.
    if (transform->position().y < fallHeight && fallState && !dynamic_cast<FallFiniteState*>(CurrentState()))
        fsm->ChangeState(fallState.get());
}

// A hit is read from the machine and not from a flag: cleared states leave no current one. Delayed
// calls and animator messages can arrive after that, so the methods they reach ask here before
// changing state.
bool GamerKeepAlive::Acting() const { return !isDead && !isVictory && CurrentState(); }

// ---- wandering ----

void GamerKeepAlive::WalkEnd() {
    // The count includes the user: at 4 the bot wanders on, at 3 (the user and two bots) it
    // chases. A chase ends in MoveToRandom and not here, so a stand and a walk lie between two
    // chases.
    if (GamerManager::TotalPlayer > 3 || !motionFollowState)
        MoveToRandom();
    else
        fsm->ChangeState(motionFollowState.get(), Random::Range(followTimeMin, followTimeMax));
}

void GamerKeepAlive::MoveToRandom() {
    if (!Acting() || !idleState) return;
    const Vector3 point(Random::Range(minX, maxX), 0, Random::Range(minZ, maxZ));
    NavMeshHit hit;
    // The sample may move the point by up to 3 units, so the walk can end outside the minX..maxX
    // and minZ..maxZ box.
    if (!NavMesh::SamplePosition(point, hit, 3.0f, NavMesh::AllAreas)) {
        StandAndRetry();
        return;
    }
    walkTo_ = hit.position;
    fsm->ChangeState(idleState.get(), Random::Range(idleTimeMin, idleTimeMax));
}

void GamerKeepAlive::MoveLeftOrRight() {
    if (!Acting()) return;
    const float side = Random::Range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f;
    NavMeshHit hit;
    // The step is measured along the bot's own right axis, not the world's. It starts without a
    // stand, and its end goes through WalkEnd like that of other walks.
    if (NavMesh::SamplePosition(transform->position() + transform->right() * (side * 3.0f), hit, 3.0f,
                                NavMesh::AllAreas))
        fsm->ChangeState(motionState.get(), hit.position);
    else
        StandAndRetry();
}

// Halts the agent and the walk animation but leaves the machine in its present state. If the bot
// is hit or dies within the second, the Acting() test in MoveToRandom drops the retry.
void GamerKeepAlive::StandAndRetry() {
    if (agent) agent->SetIsStopped(true);
    SetAnimationFloat(AnimationHashConstant::SpeedHash, 0.0f, true);
    DelayCall(1.0f, [this] { MoveToRandom(); });
}

// ---- targets and throws ----

void GamerKeepAlive::OnAttackInRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    // The event reaches all listeners, so the source test picks out this bot's own sphere. A gamer
    // that enters while a target is held is not queued; it has to enter again later.
    if (!msg || msg->source.get() != gameObject || !msg->victim || target) return;
    target = msg->victim;
    // The target is already stored, so a failed roll still holds it: each accepted target gets one
    // roll, and newcomers are ignored until it leaves or dies.
    if (Random::Range(0.0f, 1.0f) >= rateForAutoAttack) return;
    // Only a bot that stands, walks or chases turns to throw.
    if (!Acting() ||
        !(dynamic_cast<MotionNavFiniteState*>(CurrentState()) || dynamic_cast<TimerFiniteState*>(CurrentState())))
        return;
    const PlayerKeepAlive* user = PlayerKeepAlive::instance.get();
    if (user && target.get() == user->gameObject && PlayerKeepAlive::IsInvi()) return;
    // The agent may still be on its way to a mesh point; it is stopped so that the throw is made
    // standing.
    if (agent) agent->SetIsStopped(true);
    FaceFlat(target.get());
    fsm->ChangeState(attackState.get());
}

void GamerKeepAlive::OnAttackOutRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    if (!msg || msg->source.get() != gameObject || !msg->victim || msg->victim != target) return;
    // Copied before the reset, so a throw already winding up still has someone to aim at when its
    // Trigger message comes.
    lastTarget = target;
    target.reset();
}

void GamerKeepAlive::OnAnimatorTriggerHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAnimator>>(obj);
    // Animator messages carry the model as their source, not the gamer's own object.
    if (!msg || !characterGo || msg->source.get() != characterGo.get() || msg->animId != AnimationID::Attack) return;
    if (!Acting()) return;
    if (msg->state == AnimationState::Trigger) {
        if (weapon) weapon->SetActive(false);
        if (target) {
            Fire(target.get());
        } else if (lastTarget) {
            Fire(lastTarget.get());
            // Used for one throw only, so that a gamer long out of range is not aimed at again.
            lastTarget.reset();
        }
        if (Random::Range(0.0f, 1.0f) < rateForMoveAfterAttack) {
            MoveLeftOrRight();
            // A side-step that found mesh has left the attack state, so the clip's Exit message
            // will be ignored below; the weapon has to be switched on again here.
            if (weapon) weapon->SetActive(true);
        }
    } else if (msg->state == AnimationState::Exit) {
        if (!dynamic_cast<AttackFiniteState*>(CurrentState())) return;
        MoveToRandom();
        if (weapon) weapon->SetActive(true);
    }
}

void GamerKeepAlive::FaceFlat(GameObject* at) {
    Vector3 d = at->transform->position() - transform->position();
    d.y = 0;
    // Height is dropped so the body stays upright: an offset of (3, 0.5, 4) gives the facing (0.6,
    // 0, 0.8). Below about 1 mm there is no usable direction, and the old facing stays.
    if (d.sqrMagnitude() > 1e-6f) transform->SetForward(d.normalized());
}

void GamerKeepAlive::Fire(GameObject* at) {
    // Turned again at the release, since the target may have moved during the wind-up.
    FaceFlat(at);
    if (weapon) weapon->Fire(gameObject, at);
}

// ---- deaths, the clock, the dead plane ----

void GamerKeepAlive::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg) return;
    // A dead target must be let go, because the in-range handler accepts nobody while one is held.
    // The bot's own death is left to Die.
    if (msg->victim.get() != gameObject && msg->victim == target) target.reset();
    if (msg->attacker.get() == gameObject) LevelUp();
}

void GamerKeepAlive::OnClock(int countDown, int, float) {
    if (countDown > 0 || isVictory || isDead) return;
    // Surviving the clock is handled as reaching the safe zone, with the bot itself as the one
    // that entered.
    OnSafeZoneEnterHandle(gameObject);
}

void GamerKeepAlive::OnTriggerEnter(Collider* other) { DeadPlaneContact(other->gameObject); }

void GamerKeepAlive::OnCollisionEnter(const Collision& collision) { DeadPlaneContact(collision.gameObject); }

void GamerKeepAlive::DeadPlaneContact(GameObject* other) {
    if (!other || !other->CompareTag(GameTags::DeadPlane)) return;
    auto msg = std::make_shared<MessageAttack>();
    // The plane is named as source and no attacker is set, so no thrower gains a level from this
    // death.
    msg->source = other;
    msg->victim = gameObject;
    Die(msg);
}

void GamerKeepAlive::Die(std::shared_ptr<MessageAttack> msg) {
    const bool wasDead = isDead;
    BaseGamer::Die(std::move(msg));
    // Goes on only when this very call turned the bot from alive to dead; a refused or repeated
    // death must not run the clean-up.
    if (!isDead || wasDead) return;
    // With no current state left, Acting() turns false for whatever is still scheduled.
    fsm->Clear();
    if (agent) {
        agent->SetIsStopped(true);
        // The ragdoll takes the body from here.
        agent->SetEnabled(false);
    }
    if (attackRange) attackRange->SetActive(false);
    target.reset();
    lastTarget.reset();
    LayCorpse(corpseSettleTime);
}
