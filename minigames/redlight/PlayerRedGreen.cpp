/*
 * Moves the user's runner from the stick and decides how the round ends for it. Update turns input
 * into velocity and facing, and reports the runner when it moves while isDeadZone is up. Die and
 * Fell lead to RoundOutcome::Lose, and the safe zone leads to Win. Init builds the model and
 * states together and leaves the state machine empty, so whoever calls it must see that a state is
 * entered afterwards, as Ready and OnCharacterChanged do.
 */
#include "minigames/redlight/PlayerRedGreen.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/UserBuffs.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GreenLightFiniteState.h"

using namespace engine;

void PlayerRedGreen::Awake() {
    BaseGamer::Awake();
    // Taken before the runner has moved; a revive after a fall returns here.
    startPosition = transform->position();
}

void PlayerRedGreen::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnDeadZoneEnter, {this, &PlayerRedGreen::OnDeadZoneEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnFSMStateEnter, {this, &PlayerRedGreen::OnFSMStateEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTimeout, {this, &PlayerRedGreen::OnTimeoutHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerRedGreen::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &PlayerRedGreen::OnBuffDeActiveHandle});
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerRedGreen::OnCharacterChanged};
        // Remembers that a handler was really added, so OnDisable removes it only in that case.
        subscribed_ = true;
    }
}

void PlayerRedGreen::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnDeadZoneEnter, {this, &PlayerRedGreen::OnDeadZoneEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnFSMStateEnter, {this, &PlayerRedGreen::OnFSMStateEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTimeout, {this, &PlayerRedGreen::OnTimeoutHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerRedGreen::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerRedGreen::OnBuffDeActiveHandle});
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerRedGreen::OnCharacterChanged};
    subscribed_ = false;
    Tweens::Kill(this);
}

void PlayerRedGreen::Init() {
    BaseGamer::Init();
    const Prefab* model = CurrentCharacterModel();
    WearModel(this, model, true);
    motionState = std::make_unique<MotionFiniteState>(this, fsm.get(), speed);
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    // Set again on each Init, because the fall state it belongs to is new each time.
    fallState->OnDone = [this] { Fell(); };
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    fsm->Clear();
}

void PlayerRedGreen::Ready() {
    BaseGamer::Ready();
    isDeadZone = isSpeedUp = isShieldUp = isInvicible = isMoving = false;
    isHit = false;
    // There is no motion state until Init has run.
    if (motionState) fsm->ChangeState(motionState.get());
}

void PlayerRedGreen::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    const float stick = InputManager::Speed();
    const bool moving = stick > 0.2f;
    // Steering works only in the motion state, so a falling runner cannot be driven by the stick.
    if (CurrentState() == motionState.get() && motionState && rigid) {
        // The direction is normalized, so only the stick sets the pace: a stick of 0.5 with speed
        // 4 and factor 1 gives 2 units per second.
        const float factor = UserBuffs::SpeedFactor(isSpeedUp);
        // A finger resting inside the stick's dead zone keeps its last direction: the runner stands then.
        const Vector3 run = moving ? InputManager::Director().normalized() * (speed * stick * factor) : Vector3::zero();
        // The vertical speed is carried over, otherwise each frame would cancel gravity.
        rigid->SetVelocity(run + Vector3::up() * rigid->velocity().y);
        if (transform->position().y < -0.5f) fsm->ChangeState(fallState.get());
    }
    if (moving) {
        isMoving = true;
        const Vector3 dir = InputManager::Director();
        // A zero direction has no facing to turn to. The turn covers dt * 20 of the remaining
        // angle, a third at 60 frames per second, and is complete from 0.05 s upwards.
        if (dir.sqrMagnitude() > 1e-6f)
            transform->SetRotation(Quaternion::Slerp(transform->rotation(), Quaternion::LookRotation(dir),
                                                     Mathf::Clamp01(Time::deltaTime * 20)));
    } else {
        isMoving = false;
        SetAnimationFloat(AnimationHashConstant::IdleTypeHash, Random::Range(1, 12));
    }
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
    // While invincible the flag stays up, so a runner still moving when the buff ends under the
    // doll's eye is reported then.
    if (isMoving && isDeadZone && !isInvicible) {
        isDeadZone = false;
        EventDispatcherExtension::PostEvent(EventID::OnDeadZone, gameObject);
    }
}

void PlayerRedGreen::OnDeadZoneEnterHandle(const std::any& obj) { isDeadZone = std::any_cast<bool>(obj); }

void PlayerRedGreen::OnFSMStateEnterHandle(const std::any& obj) {
    if (dynamic_cast<GreenLightFiniteState*>(std::any_cast<FiniteState*>(obj))) isDeadZone = false;
}

void PlayerRedGreen::OnTimeoutHandle(const std::any&) {
    // Recorded even when the handler returns below, because Die and Fell read it to rule out a
    // continue.
    isTimeOut = true;
    if (isDead || isVictory || isHit) return;
    // Both protections are dropped before the report, so neither is still up when listeners
    // respond to it.
    isShieldUp = isInvicible = false;
    EventDispatcherExtension::PostEvent(EventID::OnDeadZone, gameObject);
}

void PlayerRedGreen::OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }

void PlayerRedGreen::OnBuffDeActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, false); }

void PlayerRedGreen::OnAttackHandle(const std::any& obj) { UserBuffs::TakeAttack(*this, obj); }

void PlayerRedGreen::Die(std::shared_ptr<MessageAttack> msg) {
    if (isDead || isVictory) return;
    // The message is passed on without being moved, since forceDeath is read from it afterwards.
    BaseGamer::Die(msg);
    // The base class may leave the runner alive, and then the round is not lost.
    if (!isDead) return;
    // A death without a message counts as not forced.
    const bool forced = msg && msg->forceDeath;
    // Decided at the death: a later time-out does not change what the result screen offers.
    const bool noContinue = BossController::process > noContinueAt || isTimeOut;
    RoundOutcome::Lose(forced, noContinue, endDelay, this);
}

void PlayerRedGreen::Fell() {
    // A fall loses the round without going through Die; only the time-out rules out a continue
    // here, not how far process has run.
    RoundOutcome::Lose({}, isTimeOut, endDelay, this);
}

void PlayerRedGreen::OnSafeZoneEnterHandle(const std::any& obj) {
    // The event is heard for each gamer that enters, and only the runner's own entry matters.
    if (std::any_cast<GameObject*>(obj) != gameObject) return;
    // Shot on the line: the shot stands.
    if (isDead || isHit || isVictory || RoundOutcome::Decided()) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
    // The base handler decides whether the entry counts; the round is won only if it set
    // isVictory.
    if (isVictory) RoundOutcome::Win(endDelay, this);
}

void PlayerRedGreen::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current != GameState::RebornContinue) return;
    // Drops the speed gained in a fall, which would otherwise carry on after the revive.
    if (rigid) rigid->SetVelocity(Vector3::zero());
    // Revived after a fall: back on the field where the round began.
    if (transform->position().y < -0.5f) transform->SetPosition(startPosition);
    // Comes after the move back to the field, so that Update does not find the runner below -0.5
    // and start the fall again.
    GameStateManager::Ready(true);
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
    SetAnimationFloat(AnimationHashConstant::IdleTypeHash, Random::Range(1, 12));
}

void PlayerRedGreen::OnCharacterChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    if (characterGo) Object::Destroy(characterGo.get());
    // The reference is emptied before Init, so nothing there can reach the model just destroyed.
    characterGo.reset();
    Init();
    // The old states went with the old model: a living gamer runs on in the new one.
    if (!isDead && !isVictory) fsm->ChangeState(motionState.get());
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
}
