/*
 * Takes a round participant from its reset to one outcome, death or victory, driven by game state
 * changes and bus events. An attack does not kill directly: it schedules Die through the single
 * delayed call inherited from Character, and both outcomes cancel whatever is pending there.
 * DieBase and the safe-zone handler each test isDead and isVictory before setting their own flag,
 * so whichever comes first stands until Ready clears both.
 */
#include "gameplay/actors/BaseGamer.h"

#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "gameplay/actors/RagdollController.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/states/MotionNavFiniteState.h"
#include "gameplay/states/VictoryFiniteState.h"

using namespace engine;

void BaseGamer::Awake() {
    Unit::Awake();
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    if (!lookAtConstraint) lookAtConstraint = GetComponentInChildren<LookAtConstraint>(true);
    if (lookAtConstraint) {
        if (Camera* cam = Camera::main()) {
            ConstraintSource s;
            s.sourceTransform = cam->transform;
            s.weight = 1;
            // An existing first source is overwritten, so the camera takes its place instead of
            // joining it as a second source.
            if (lookAtConstraint->sourceCount() > 0)
                lookAtConstraint->SetSource(0, s);
            else
                lookAtConstraint->AddSource(s);
        }
    }
    if (rigid) normalDrag = rigid->drag;
    HideMarkers();
}

void BaseGamer::OnEnable() {
    Character::OnEnable();
    GameStateManager::OnStateChanged += {this, &BaseGamer::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnAttack, {this, &BaseGamer::OnAttackHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnSafeZoneEnter, {this, &BaseGamer::OnSafeZoneEnterHandle});
}

// The base call also cancels the delayed call, so a death still pending when the gamer is disabled
// is dropped.
void BaseGamer::OnDisable() {
    Character::OnDisable();
    GameStateManager::OnStateChanged -= {this, &BaseGamer::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnAttack, {this, &BaseGamer::OnAttackHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnSafeZoneEnter, {this, &BaseGamer::OnSafeZoneEnterHandle});
}

void BaseGamer::HideMarkers() {
    if (lookTargetGo) lookTargetGo->SetActive(false);
    if (warningGo) warningGo->SetActive(false);
}

// Leaves warningGo alone: SetWarning switches that one, and HideMarkers puts out both.
void BaseGamer::ShowMarkers(bool lookTarget) {
    if (lookTargetGo) lookTargetGo->SetActive(lookTarget);
}

void BaseGamer::Init() { Character::Init(); }

void BaseGamer::Ready() {
    gameObject->layer = LayerMask::NameToLayer(normalLayer);
    isMoving = isDead = isVictory = false;
    if (rigid) {
        rigid->mass = idleMass;
        // A death left drag 1000 on the body: a revived gamer gets its movement back.
        rigid->drag = normalDrag;
    }
    HideMarkers();
    // Integer bounds draw an integer, 0 to 7 with the defaults, and so pick the overload that sets
    // the value at once instead of damping it.
    SetAnimationFloat(AnimationHashConstant::IdleRandHash, Random::Range(randomIdleMin, randomIdleMax));
    SetAnimationBool(AnimationHashConstant::IsFallingHash, false);
}

void BaseGamer::OnGameStateChanged(GameState current, GameState, const std::any& data) {
    if (current == GameState::Init) {
        if (rigid) rigid->useGravity = false;
        Init();
    } else if (current == GameState::Ready) {
        // A revive brings the user's gamer back, not the bots' corpses or winners: a dead bot reset here would
        // count as alive again and take the victory at the round's end.
        const bool revive = data.type() == typeid(bool) && std::any_cast<bool>(data);
        // A Ready without a bool payload is an ordinary start and resets everyone. IBot is not a
        // base of BaseGamer, so the dynamic_cast succeeds only for derived gamers that also
        // implement it.
        if (revive && (isDead || isVictory) && dynamic_cast<const IBot*>(this)) return;
        if (rigid) rigid->useGravity = true;
        Ready();
    }
}

void BaseGamer::OnAttackHandle(const std::any& obj) {
    if (isVictory || isDead) return;
    // any_cast throws on any other payload type, so posters must send exactly a shared_ptr to
    // MessageAttack.
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || msg->victim.get() != gameObject) return;
    // The states stop now, but isDead stays false until the delay ends, so reaching the safe zone
    // in between still wins.
    fsm->Clear();
    ShowMarkers(true);
    // A further attack restarts the wait: hits at 0 s and 0.2 s, each with a delay of 0.5 s, kill
    // at 0.7 s. The lambda's copy of msg keeps the message alive until then.
    DelayCall(msg->delayToDeath, [this, msg] { Die(msg); });
}

bool BaseGamer::DieBase() {
    if (isDead || isVictory) return false;
    // Whatever the cause, a pending delayed death is now moot.
    CancelDelayCall();
    if (rigid) {
        rigid->SetVelocity(Vector3::zero());
        rigid->drag = 1000;
    }
    gameObject->layer = LayerMask::NameToLayer(deadLayer);
    isDead = true;
    // The upper bound is excluded, so the number is 1, 2 or 3 and the name ends in 01, 02 or 03.
    SoundManager::Play("sfx_crowd_oohs_0" + std::to_string(Random::Range(1, 4)));
    FxManager::HitFx(transform->position() + Vector3::up());
    HideMarkers();
    return true;
}

void BaseGamer::Die(std::shared_ptr<MessageAttack> msg) {
    if (!DieBase()) return;
    EventDispatcherExtension::PostEvent(EventID::OnDeath, msg);
}

void BaseGamer::Die(GameObject* attacker, float delayToDeath, bool forceDeath) {
    if (!DieBase()) return;
    auto msg = std::make_shared<MessageAttack>();
    msg->attacker = attacker;
    msg->victim = gameObject;
    // Only carried along for the listeners: this overload has already killed the gamer without
    // waiting.
    msg->delayToDeath = delayToDeath;
    msg->forceDeath = forceDeath;
    EventDispatcherExtension::PostEvent(EventID::OnDeath, msg);
}

void BaseGamer::OnSafeZoneEnterHandle(const std::any& obj) {
    GameObject* who = std::any_cast<GameObject*>(obj);
    // A dead body pushed or carried into the zone wins nothing: counts of winners depend on it.
    if (who != gameObject || isVictory || isDead) return;
    // A victory cancels a pending death.
    CancelDelayCall();
    if (rigid) rigid->SetVelocity(Vector3::zero());
    isVictory = true;
    HideMarkers();
    // isVictory is set before the change, so code run on entering the state already sees a winner.
    fsm->ChangeState(victoryState.get());
}

void BaseGamer::IdleRandom() {
    SetAnimationFloat(AnimationHashConstant::IdleRandHash, Random::Range(randomIdleMin, randomIdleMax));
}

// The sign is dropped, so a speed of -2 animates like 2.
void BaseGamer::Move(float speed) { SetAnimationFloat(AnimationHashConstant::SpeedHash, Mathf::Abs(speed)); }

void BaseGamer::Move(NavMeshAgent* agent) {
    SetAnimationFloat(AnimationHashConstant::SpeedHash, AgentWalkAmount(agent));
}

void BaseGamer::SetWarning(bool active) {
    if (warningGo) warningGo->SetActive(active);
}

void BaseGamer::LayCorpse(float settleTime) {
    if (!isDead) return;
    // Goes together with switching the collider off: a body still simulated under gravity without
    // its collider would sink through the floor.
    if (rigid) rigid->SetKinematic(true);
    if (Collider* own = GetComponent<Collider>()) own->SetEnabled(false);
    // Captured as a Ref and tested when the call fires, because the worn model may be gone after
    // settleTime.
    Ref<RagdollController> bones = characterGo ? characterGo->GetComponent<RagdollController>() : nullptr;
    Tweens::DelayedCall(settleTime, [bones] {
        if (!bones) return;
        for (auto& body : bones->rigids)
            if (body) body->SetKinematic(true);
        for (auto& col : bones->cols)
            if (col) col->SetEnabled(false);
    }).SetTarget(this);
}
