/*
 * Drives a bot over the glass with a state machine that events push forward. The start of a turn
 * launches DoAutoJump, which after a random pause walks the bot to the jump point for jumpIndex;
 * an OnJump message naming it as source starts the preparation, and the exits of the animator's
 * clips bring take-off and landing. A bot that has not jumped by the end of its team's turn, or is
 * left when the time is up, attacks itself. InitModel has to build the states before these steps
 * can work.
 */
#include "minigames/glass/GamerGrass.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/glass/GlassManager.h"

using namespace engine;

void GamerGrass::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    Init();
    WearModel(this, model, false);
    if (characterGo) {
        ragdoll = characterGo->GetComponent<RagdollController>();
        if (ragdoll) ragdoll->force = ragdollForce;
        buffListener = characterGo->GetComponent<BuffListener>();
        if (buffListener && material) buffListener->defaultMaterial = material;
    }
    // The state is handed fsm as a bare pointer, so fsm must exist by now; Init therefore stands
    // first.
    motionState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 1.0f);
    BuildJumpStates(2.0f);
    // No target is passed here, unlike in DoAutoJump.
    motionToIdleState->OnDone = [this] { fsm->ChangeState(motionState.get()); };
}

void GamerGrass::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnAnimatorTrigger, {this, &GamerGrass::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnJump, {this, &GamerGrass::OnJumpHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTurnStart, {this, &GamerGrass::OnTurnStartHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTurnEnd, {this, &GamerGrass::OnTurnEndHandle});
    TimeCoundownBase::OnTimeCoundownChanged += {this, &GamerGrass::OnTimeCoundownChanged};
}

// Mirrors OnEnable: a listener added there has to be removed here, or a disabled bot would still
// be called.
void GamerGrass::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnAnimatorTrigger, {this, &GamerGrass::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnJump, {this, &GamerGrass::OnJumpHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTurnStart, {this, &GamerGrass::OnTurnStartHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTurnEnd, {this, &GamerGrass::OnTurnEndHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &GamerGrass::OnTimeCoundownChanged};
}

void GamerGrass::Ready() {
    // The user's revive brings nobody else back: a corpse stays one (dead, on "DeadBody", counted once).
    if (reviving_ && isDead) return;
    BaseGamer::Ready();
    // On a revive a living bot keeps its team and its jump count, so it goes on from where it was;
    // otherwise both are set anew.
    if (!reviving_) {
        teamIndex = GamerManager::GetRandomIndex(false);
        jumpIndex = 0;
        lastJump = 0;
        if (motionState) fsm->ChangeState(motionState.get());
    }
    if (rigid) rigid->drag = 0;
}

void GamerGrass::Update() {
    const GameState s = GameStateManager::CurrentState();
    if (s != GameState::Play && s != GameState::Ready && s != GameState::WaitGameOver &&
        s != GameState::RebornContinue)
        return;
    if (isDead || isVictory) return;
    Unit::Update();
    FallIfBelow();
    if (InTargetWalk() && motionState) {
        isMoving = !motionState->isReached;
        // A walking bot has a twentieth of its mass, so it shoves others less: an idleMass of 60
        // becomes 3 until the target is reached.
        if (rigid) rigid->mass = motionState->isReached ? idleMass : idleMass * 0.05f;
    }
}

void GamerGrass::OnTriggerEnter(Collider* other) {
    if (isDead || isVictory || !other || other->gameObject->tag != GameTags::DeadPlane) return;
    auto msg = std::make_shared<MessageAttack>();
    msg->victim = gameObject;
    Die(msg);
}

void GamerGrass::Die(std::shared_ptr<MessageAttack> msg) {
    BaseGamer::Die(std::move(msg));
    // The base class may leave the bot alive; then no corpse is laid and its thinking goes on.
    if (!isDead) return;
    if (thinking_.IsRunning()) StopCoroutine(thinking_);
    LayCorpse(corpseSettleTime);
}

void GamerGrass::OnTurnStartHandle(const std::any& obj) {
    // std::any_cast throws if obj holds another type, so this event has to carry a plain int.
    const int t = std::any_cast<int>(obj);
    // A bot of team 2 with jumpIndex 0 ignores turn 1 and acts on turn 2; once jumpIndex is 1 or
    // more it acts on every turn.
    if (!(t == teamIndex || jumpIndex >= 1) || isDead || isVictory) return;
    // Remembered so that OnTurnEndHandle can tell whether a jump was made during the turn.
    lastJump = jumpIndex;
    // Only one jump may be pending; a new turn restarts the wait.
    if (thinking_.IsRunning()) StopCoroutine(thinking_);
    // With timeToThinking 3 the pause is 1 to 3 s; with 0.5 the upper end is raised to 1, so the
    // range never runs backwards.
    thinking_ = StartCoroutine(DoAutoJump(Random::Range(1.0f, std::max(1.0f, timeToThinking))));
    if (t == teamIndex) SetWarning(true);
}

Routine GamerGrass::DoAutoJump(float delay) {
    co_await WaitForSeconds(delay);
    // Tested again, because the bot may have died or won during the wait.
    if (isDead || isVictory || !motionState) co_return;
    // In other states, such as a jump under way, the request is dropped.
    if (InTargetWalk() || dynamic_cast<TimerFiniteState*>(CurrentState()))
        fsm->ChangeState(motionState.get(), GlassManager::GetJumpPoint(jumpIndex));
}

void GamerGrass::OnTurnEndHandle(const std::any& obj) {
    if (std::any_cast<int>(obj) != teamIndex) return;
    SetWarning(false);
    // An unchanged count alone is not enough: a bot that has left the target walk, for instance to
    // prepare its jump, is spared.
    if (jumpIndex == lastJump && !isDead && !isVictory && InTargetWalk()) AttackSelf(0.25f, false);
}

void GamerGrass::OnTimeCoundownChanged(int countDown, int, float) {
    if (countDown > 0 || isDead || isVictory) return;
    // Every report replaces the pending death, so the bots go once the reports stop (the round has ended).
    AttackSelf(Random::Range(0.25f, 1.0f), true);
}

void GamerGrass::OnJumpHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageJump>>(obj);
    // The message reaches all listening bots, so the source decides whose jump it is.
    if (!msg || msg->source.get() != gameObject || isDead || isVictory || !InTargetWalk()) return;
    if (msg->forward.sqrMagnitude() > 1e-6f) transform->SetRotation(Quaternion::LookRotation(msg->forward));
    fsm->ChangeState(jumpPrepareState.get());
}

void GamerGrass::OnAnimatorTriggerHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAnimator>>(obj);
    if (!msg || !FromOwnModel(*msg) || isDead || isVictory || msg->state != AnimationState::Exit) return;
    // Clip and state must both match, so a late exit report from a state already left cannot cause
    // a second take-off.
    if (msg->animId == AnimationID::JumpPrepare && CurrentState() == jumpPrepareState.get()) {
        TakeOff();
        fsm->ChangeState(jumpState.get());
    } else if (msg->animId == AnimationID::JumpLanding && CurrentState() == jumpLandingState.get()) {
        Landed();
    }
}
