/*
 * Steers the user's gamer by writing the stick into the rigid body's velocity each frame of play,
 * and decides how the round ends. Init builds the model and its states, Ready resets the round's
 * values and arms the weapon, and Update then runs the gamer. A throw goes from motionState to
 * attackState, fires on the animator's Trigger message and returns on Exit, aimed through the
 * targets list that the range and death handlers keep. Losses and wins both go through
 * RoundOutcome; the winning paths first rule out a gamer that is dead, hit, falling or already
 * victorious.
 */
#include "minigames/keepalive/PlayerKeepAlive.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/UserBuffs.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "minigames/keepalive/Thrower.h"
#include "ui/UICountDownBase.h"

using namespace engine;

void PlayerKeepAlive::Awake() {
    BaseGamer::Awake();
    originPos = transform->position();
    // Bots read this pointer when their models are set up, so it has to be in place by then.
    instance = this;
}

void PlayerKeepAlive::OnDestroy() {
    // Cleared only while it still points here: another gamer may have taken the place before this
    // one is destroyed.
    if (instance.get() == this) instance.reset();
}

void PlayerKeepAlive::OnEnable() {
    BaseGamer::OnEnable();
    InputManager::OnTouchUp += {this, &PlayerKeepAlive::OnTouchUp};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &PlayerKeepAlive::OnClock};
    EventDispatcherExtension::RegisterListener(EventID::OnAnimatorTrigger,
                                               {this, &PlayerKeepAlive::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackInRange,
                                               {this, &PlayerKeepAlive::OnAttackInRangeHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackOutRange,
                                               {this, &PlayerKeepAlive::OnAttackOutRangeHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &PlayerKeepAlive::OnDeathHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerKeepAlive::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &PlayerKeepAlive::OnBuffDeActiveHandle});
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerKeepAlive::OnCharacterChanged};
        // Remembers that the hook was really made, as the asset can be missing; OnDisable removes
        // it only then, and asks for the asset again.
        subscribed_ = true;
    }
}

void PlayerKeepAlive::OnDisable() {
    BaseGamer::OnDisable();
    InputManager::OnTouchUp -= {this, &PlayerKeepAlive::OnTouchUp};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &PlayerKeepAlive::OnClock};
    EventDispatcherExtension::RemoveListener(EventID::OnAnimatorTrigger,
                                             {this, &PlayerKeepAlive::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackInRange, {this, &PlayerKeepAlive::OnAttackInRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackOutRange,
                                             {this, &PlayerKeepAlive::OnAttackOutRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &PlayerKeepAlive::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerKeepAlive::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerKeepAlive::OnBuffDeActiveHandle});
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerKeepAlive::OnCharacterChanged};
    subscribed_ = false;
    Tweens::Kill(this);
}

// ---- model, states, weapon ----

void PlayerKeepAlive::Init() {
    BaseGamer::Init();
    WearModel(this, CurrentCharacterModel(), true);
    weapon = GetComponent<Weapon>();
    // The machine may still name the states about to be replaced.
    fsm->Clear();
    motionState = std::make_unique<MotionWeaponFiniteState>(this, fsm.get(), speed);
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    // The end of a fall goes straight to a loss through Fell, without passing through Die.
    fallState->OnDone = [this] { Fell(); };
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    attackState = std::make_unique<AttackFiniteState>(this, fsm.get(), false);
}

void PlayerKeepAlive::InitWeapon(WeaponType type) {
    // Sets the range to rangeAtStart even when level is above 0; a caller that keeps the level
    // must call SetRange afterwards, as OnCharacterChanged does. The user gets a fixed weapon
    // where the bots get a random one.
    thrower::Arm(*this, weapon.get(), attackRange.get(), type, WeaponId::Hammer, targetTag, rangeAtStart);
}

void PlayerKeepAlive::LevelUp() {
    // Raised before Range() reads it: with the defaults, level 3 gives 2 + 0.5 * 3 = 3.5.
    level += 1;
    thrower::SetRange(weapon.get(), attackRange.get(), Range());
}

void PlayerKeepAlive::OnCharacterChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    // Init clears the machine, so a gamer that is still in the round has to be put into a state
    // again below.
    Init();
    // The old states went with the old model: a living gamer goes on in the new one, armed as it was.
    if (!isDead && !isVictory) {
        fsm->ChangeState(motionState.get());
        InitWeapon(WeaponType::Throw);
        // InitWeapon has just put the range back to its start: at level 2 it would stay at 2
        // instead of 3 without this call.
        thrower::SetRange(weapon.get(), attackRange.get(), Range());
    }
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
}

// ---- round steps ----

void PlayerKeepAlive::Ready() {
    BaseGamer::Ready();
    // A leftover isHit would block throws and wins in the new round, and a leftover isTimeOut
    // would mark its first death as one after the clock.
    isTimeOut = isMoving = isSpeedUp = isHit = false;
    level = 0;
    // Gamers accepted earlier are forgotten; they have to enter the range again to become targets.
    targets.clear();
    if (motionState) fsm->ChangeState(motionState.get());
    InitWeapon(WeaponType::Throw);
}

void PlayerKeepAlive::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current == GameState::Ready) UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    if (current == GameState::RebornContinue) Revive();
}

void PlayerKeepAlive::Revive() {
    if (rigid) {
        // Any speed left from the fall would otherwise carry on from the start point. The body and
        // the transform are both moved below so that they agree on the position.
        rigid->SetVelocity(Vector3::zero());
        rigid->SetPosition(originPos);
    }
    transform->SetPosition(originPos);
    // The true flag is what bots look for in their own OnGameStateChanged to ignore this Ready and
    // carry on.
    GameStateManager::Ready(true);
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
    // Back at the start, inside the bots' ranges: unseen for the buff's time, or their throws would meet it there.
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
}

void PlayerKeepAlive::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    if (transform->position().y < fallHeight && fallState && CurrentState() != fallState.get())
        fsm->ChangeState(fallState.get());
    // Read after the fall check, so a gamer that began to fall in this frame no longer gets the
    // stick's velocity.
    const FiniteState* state = CurrentState();
    const bool running = motionState && state == motionState.get();
    const float stick = InputManager::Speed();
    const Vector3 dir = InputManager::Director();
    // The gamer may also run during a throw, but the turn further down is for running only, so the
    // stick does not pull the throw off its aim.
    if (rigid && (running || (attackState && state == attackState.get()))) {
        // A finger resting inside the stick's dead zone keeps its last direction: the gamer stands then.
        const Vector3 run =
            stick > 0 ? dir.normalized() * (speed * stick * UserBuffs::SpeedFactor(isSpeedUp)) : Vector3::zero();
        // Only the horizontal part comes from the stick: speed 2 at half stick with a factor of 1
        // gives 1 unit per second. The body's own vertical speed is added back, or gravity would
        // be cancelled every frame.
        rigid->SetVelocity(run + Vector3::up() * rigid->velocity().y);
    }
    isMoving = stick > 0;
    // A near-zero direction is skipped because it gives LookRotation nothing to face. The turn
    // covers deltaTime * 10 of the remaining angle, about a sixth at 60 frames per second, and
    // snaps round fully from 0.1 s upwards.
    if (isMoving && running && dir.sqrMagnitude() > 1e-6f)
        transform->SetRotation(Quaternion::Slerp(transform->rotation(), Quaternion::LookRotation(dir),
                                                 Mathf::Clamp01(Time::deltaTime * 10)));
    // A moving gamer has a twentieth of its mass, so it shoves others only weakly, while a
    // standing one is hard to push away.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
    if (DebugMode::DevKeyDown(KeyCode::Equals)) LevelUp();
}

// ---- targets and throws ----

void PlayerKeepAlive::OnTouchUp() {
    // isHit counts as out of play: the death is on its way, and a new throw must not start before
    // it. No target is required, since the release also fires without one.
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory || isHit || !attackState) return;
    if (fallState && CurrentState() == fallState.get()) return;
    fsm->ChangeState(attackState.get());
}

void PlayerKeepAlive::OnAttackInRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    if (!msg || msg->source.get() != gameObject || !msg->victim) return;
    GameObject* victim = msg->victim.get();
    Vector3 to = victim->transform->position() - transform->position();
    to.y = 0;
    Vector3 facing = transform->forward();
    facing.y = 0;
    // The angle is taken on the ground plane and applies to either side, so the default 10 makes a
    // cone 20 degrees wide. A gamer 4 ahead and 0.5 to the right is about 7 degrees off and is
    // accepted; at 1 to the right it is about 14 off and is not.
    const bool inCone = Vector3::Angle(facing.normalized(), to.normalized()) <= fieldOfView;
    if (inCone &&
        std::none_of(targets.begin(), targets.end(), [victim](const Ref<GameObject>& t) { return t.get() == victim; }))
        targets.emplace_back(victim);
    // Tests the whole list and not just this victim, so an entry outside the cone can still set
    // off a throw at an earlier target. Requiring motionState keeps it from interrupting a throw
    // or a fall.
    if (autoAttack && !targets.empty() && motionState && CurrentState() == motionState.get())
        fsm->ChangeState(attackState.get());
}

void PlayerKeepAlive::OnAttackOutRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    if (!msg || msg->source.get() != gameObject) return;
    Forget(msg->victim.get());
}

void PlayerKeepAlive::Forget(GameObject* gamer) {
    // Also sweeps out references whose object no longer exists, so a null argument is harmless and
    // just does that sweep.
    std::erase_if(targets, [gamer](const Ref<GameObject>& t) { return !t || t.get() == gamer; });
}

void PlayerKeepAlive::OnAnimatorTriggerHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAnimator>>(obj);
    if (!msg || !characterGo || msg->source.get() != characterGo.get() || msg->animId != AnimationID::Attack) return;
    if (isDead) return;
    if (msg->state == AnimationState::Trigger) {
        if (weapon) weapon->SetActive(false);
        // The longest-held target that still exists is aimed at, not the nearest one.
        auto first = std::find_if(targets.begin(), targets.end(), [](const Ref<GameObject>& t) { return (bool)t; });
        GameObject* victim = first != targets.end() ? first->get() : nullptr;
        if (victim) {
            Vector3 to = victim->transform->position() - transform->position();
            to.y = 0;
            if (to.sqrMagnitude() > 1e-6f) transform->SetForward(to.normalized());
        }
        if (weapon) weapon->Fire(gameObject, victim);
    } else if (msg->state == AnimationState::Exit) {
        // If something else, such as a fall, has replaced the throw by now, the clip's end must
        // not pull the gamer back to running.
        if (!attackState || CurrentState() != attackState.get()) return;
        fsm->ChangeState(motionState.get());
        if (weapon) weapon->SetActive(true);
    }
}

// ---- buffs ----

void PlayerKeepAlive::OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }

void PlayerKeepAlive::OnBuffDeActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, false); }

// ---- hits, deaths and the outcome ----

void PlayerKeepAlive::OnAttackHandle(const std::any& obj) { UserBuffs::TakeAttack(*this, obj); }

void PlayerKeepAlive::Die(std::shared_ptr<MessageAttack> msg) {
    if (isDead || isVictory) return;
    // Passed as a copy, not moved, because the message is read again below.
    BaseGamer::Die(msg);
    // The base may leave the gamer alive; then nothing is lost and the range stays on.
    if (!isDead) return;
    if (attackRange) attackRange->SetActive(false);
    RoundOutcome::Lose(msg ? msg->forceDeath : false, isTimeOut, endDelay, this);
}

void PlayerKeepAlive::Fell() { RoundOutcome::Lose({}, isTimeOut, endDelay, this); }

void PlayerKeepAlive::OnTriggerEnter(Collider* other) { DeadPlaneContact(other->gameObject); }

void PlayerKeepAlive::OnCollisionEnter(const Collision& collision) { DeadPlaneContact(collision.gameObject); }

void PlayerKeepAlive::DeadPlaneContact(GameObject* other) {
    if (!other || !other->CompareTag(GameTags::DeadPlane)) return;
    // Through the shield; a gamer that has won stays the winner.
    auto msg = std::make_shared<MessageAttack>();
    // No attacker is named, so no bot levels up from this death. Calling Die directly is what goes
    // past the shield handling in OnAttackHandle.
    msg->source = other;
    msg->victim = gameObject;
    Die(msg);
}

void PlayerKeepAlive::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim || msg->victim.get() == gameObject) return;
    Forget(msg->victim.get());
    // Lowered even when the user is already dead, so the shown count stays right. With 2 left, the
    // last bot's death makes it 1 and the code goes on to the win.
    GamerManager::TotalPlayer -= 1;
    UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    if (GamerManager::TotalPlayer > 1) return;
    // The last one standing must be standing: dead, hit, falling or after a decided round it wins nothing.
    if (isDead || isVictory || isHit || RoundOutcome::Decided()) return;
    if (fallState && CurrentState() == fallState.get()) return;
    // Set by hand because this path does not go through the safe zone handler; the clock's end
    // then finds it set and does not ask for a second win.
    isVictory = true;
    CancelDelayCall();
    // Update stops steering once isVictory is set, so the last running speed would otherwise stay
    // on the body. The vertical part is kept so it still comes down.
    if (rigid) rigid->SetVelocity(Vector3(0, rigid->velocity().y, 0));
    HideMarkers();
    fsm->ChangeState(victoryState.get());
    RoundOutcome::Win(endDelay, this);
}

void PlayerKeepAlive::OnClock(int countDown, int, float) {
    if (countDown > 0) return;
    // Set for a dead or hit gamer too: a death that arrives after this point is reported to
    // RoundOutcome as one after the time-out.
    isTimeOut = true;
    if (!isDead && !isVictory) OnSafeZoneEnterHandle(gameObject);
}

void PlayerKeepAlive::OnSafeZoneEnterHandle(const std::any& obj) {
    // The event names whoever entered, and other gamers' entries are ignored. The payload has to
    // be a plain GameObject pointer, since any_cast throws on another type.
    if (std::any_cast<GameObject*>(obj) != gameObject) return;
    if (isDead || isHit || isVictory || RoundOutcome::Decided()) return;
    if (fallState && CurrentState() == fallState.get()) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
    // The base handler decides whether the victory counts; the win is asked for only if it has set
    // the flag.
    if (isVictory) RoundOutcome::Win(endDelay, this);
}
