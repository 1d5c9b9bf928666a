/*
 * Plays the user's gamer: input drives the body in Update, and lifting the finger starts a swing
 * whose animation events decide when it hits. The range sensors fill `targets`, Hit picks from
 * that list, and Strike posts an attack for the victim to answer. Deaths come back as events that
 * lower the shared player count, and the last one standing wins. The round may also end by the
 * gamer's death, a fall, the clock or the safe zone. `isDead`, `isVictory` and
 * RoundOutcome::Decided guard these paths against ending the round twice.
 */
#include "minigames/killall/PlayerKillAll.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "gameplay/weapons/WeaponGO.h"
#include "ui/UICountDownBase.h"

using namespace engine;

void PlayerKillAll::Awake() {
    BaseGamer::Awake();
    // The spot a revive brings the gamer back to.
    originPos = transform->position();
}

void PlayerKillAll::OnEnable() {
    BaseGamer::OnEnable();
    InputManager::OnTouchUp += {this, &PlayerKillAll::OnTouchUp};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &PlayerKillAll::OnClock};
    EventDispatcherExtension::RegisterListener(EventID::OnAnimatorTrigger,
                                               {this, &PlayerKillAll::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackInRange, {this, &PlayerKillAll::OnAttackInRangeHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnAttackOutRange,
                                               {this, &PlayerKillAll::OnAttackOutRangeHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &PlayerKillAll::OnDeathHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerKillAll::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &PlayerKillAll::OnBuffDeActiveHandle});
    // The asset may be absent when the gamer is enabled. `subscribed_` records whether the handler
    // was added, so OnDisable does not remove one that never was.
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerKillAll::OnCharacterChanged};
        subscribed_ = true;
    }
}

void PlayerKillAll::OnDisable() {
    BaseGamer::OnDisable();
    InputManager::OnTouchUp -= {this, &PlayerKillAll::OnTouchUp};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &PlayerKillAll::OnClock};
    EventDispatcherExtension::RemoveListener(EventID::OnAnimatorTrigger,
                                             {this, &PlayerKillAll::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackInRange, {this, &PlayerKillAll::OnAttackInRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnAttackOutRange, {this, &PlayerKillAll::OnAttackOutRangeHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &PlayerKillAll::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerKillAll::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerKillAll::OnBuffDeActiveHandle});
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerKillAll::OnCharacterChanged};
    subscribed_ = false;
    Tweens::Kill(this);
}

// ---- model, states, weapons ----

void PlayerKillAll::Init() {
    BaseGamer::Init();
    auto character = DataManager::CurrentCharacter();
    // With no current character, or one without a prefab, the first of the stock looks is worn.
    const Prefab* model =
        character && character->modelPrefab ? character->modelPrefab : Prefab::Find(CharacterLooks().front().prefab);
    WearModel(this, model, true);
    // Looked up after WearModel, so the search covers the children as the new model leaves them.
    weapon = GetComponentInChildren<Weapon>(true);
    CreateSchedule();
}

void PlayerKillAll::CreateSchedule() {
    // The machine may still name the states about to be replaced.
    fsm->Clear();
    motionState = std::make_unique<MotionWeaponFiniteState>(this, fsm.get(), speed);
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    // The end of a fall goes straight to the outcome, without passing through Die.
    fallState->OnDone = [this] { Fell(); };
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    attackState = std::make_unique<AttackFiniteState>(this, fsm.get(), false);
}

WeaponType PlayerKillAll::CurrentWeapon() const {
    return isGun ? WeaponType::Gun : isThrow ? WeaponType::Throw : isMelee ? WeaponType::Melee : WeaponType::None;
}

void PlayerKillAll::ChangeWeapon(WeaponType type) {
    // Taken before the flags below are rewritten, as CurrentWeapon reads those same flags.
    const bool sensorChanges = type != CurrentWeapon();
    isGun = type == WeaponType::Gun;
    isMelee = type == WeaponType::Melee;
    isThrow = type == WeaponType::Throw;
    SetWeaponAnimation(type);
    if (weapon) {
        weapon->RemoveWeapon();
        const WeaponId id = isThrow ? WeaponId::Hammer : isGun ? WeaponId::Ak : WeaponId::Random;
        weapon->Init(type, id, GameTags::Enemy, range);
    }
    // The new sensor reports who is inside it; the old one's list no longer holds.
    if (sensorChanges) targets.clear();
    // Sensor objects follow the flags, so at most one of the three is active at a time.
    if (attackMelee) attackMelee->SetActive(isMelee);
    if (attackGun) attackGun->SetActive(isGun);
    if (attackThrow) attackThrow->SetActive(isThrow);
}

void PlayerKillAll::OnCharacterChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    const WeaponType armed = CurrentWeapon();
    Init();
    // The old states went with the old model: a living gamer goes on in the new one, armed as it was.
    if (isDead || isVictory) return;
    fsm->ChangeState(motionState.get());
    // While the flags still name the same type, this swaps the weapon but keeps `targets`, since
    // the sensor stays the same.
    if (armed != WeaponType::None) ChangeWeapon(armed);
}

// ---- round steps ----

void PlayerKillAll::Ready() {
    BaseGamer::Ready();
    // `isMelee` is left out: ChangeWeapon sets all three flags a few lines down.
    isMoving = isTimeOut = isSpeedUp = isGun = isThrow = false;
    targets.clear();
    // Undoes the 1.5 of a speed buff that was still running when the last round ended.
    if (anim) anim->speed = 1;
    if (motionState) fsm->ChangeState(motionState.get());
    ChangeWeapon(WeaponType::Melee);
    UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
}

void PlayerKillAll::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current != GameState::RebornContinue) return;
    if (rigid) {
        // Without this the speed of a fall would be carried into the revived body.
        rigid->SetVelocity(Vector3::zero());
        rigid->SetPosition(originPos);
    }
    // Body and transform are both moved, and before Ready, so whoever reacts to Ready finds the
    // gamer at its start already.
    transform->SetPosition(originPos);
    GameStateManager::Ready(true);
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
}

void PlayerKillAll::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    FiniteState* state = CurrentState();
    // Input steers the body while moving or striking; a falling gamer keeps the velocity it has.
    if (rigid && (state == motionState.get() || state == attackState.get())) {
        float factor = 1.0f;
        if (isSpeedUp) {
            GameConfig* config = DataManager::GameConfig();
            // Without a loaded config the factor comes from the default value in GameConfig
            // itself.
            factor = config ? config->buffSpeedExtra : GameConfig{}.buffSpeedExtra;
        }
        const Vector3 run = InputManager::Director() * (speed * factor);
        // The vertical speed is passed through untouched, so gravity keeps working. With a speed
        // of 4 and a factor of 1.5, a full push to the right gives x = 6.
        rigid->SetVelocity(Vector3(run.x, rigid->velocity().y, run.z));
        // Inside the steering branch on purpose: once the fall state is current the branch is not
        // entered, so the fall starts once.
        if (transform->position().y < -0.5f) fsm->ChangeState(fallState.get());
    }
    if (InputManager::Speed() > 0) {
        isMoving = true;
        const Vector3 dir = InputManager::Director();
        // A zero direction has no rotation to look along, so the gamer keeps its facing. The turn
        // covers ten times the frame time of the remaining angle: 0.16 at 16 ms, and all of it
        // from 100 ms up.
        if (dir.sqrMagnitude() > 1e-6f)
            transform->SetRotation(Quaternion::Lerp(transform->rotation(), Quaternion::LookRotation(dir),
                                                    Mathf::Clamp01(Time::deltaTime * 10)));
    } else {
        isMoving = false;
    }
    // A running gamer has a twentieth of its resting mass, the same rule the bots follow: 60
    // becomes 3.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

// ---- attacks ----

void PlayerKillAll::OnTouchUp() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory || !attackState) return;
    // A blow has landed (the clock's): its death is on the way. A falling gamer has nothing to strike.
    if (delayCoroutine.IsRunning() || CurrentState() == fallState.get()) return;
    // The longest swing hits within a second: a wind-up still running after that has lost its clip.
    const float now = Time::unscaledTime;
    // A tap at 10.0 s starts a swing; one at 10.4 is ignored while the hit is still to come, and
    // one at 11.2 starts afresh. After the hit `swingAt_` is -1, so a new tap may cut off the rest
    // of the clip. Unscaled time keeps the limit in real seconds.
    if (CurrentState() == attackState.get() && swingAt_ >= 0 && now - swingAt_ < 1.0f) return;
    swingAt_ = now;
    fsm->ChangeState(attackState.get());
}

void PlayerKillAll::OnAnimatorTriggerHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAnimator>>(obj);
    // Animators of other characters post the same event, so the source must be this gamer's own
    // model.
    if (!msg || !characterGo || msg->source.get() != characterGo.get() || msg->animId != AnimationID::Attack) return;
    if (isDead) return;
    // Trigger is the moment of the clip at which the blow lands, Exit its end.
    if (msg->state == AnimationState::Trigger) {
        swingAt_ = -1;
        Hit();
    } else if (msg->state == AnimationState::Exit) {
        swingAt_ = -1;
        // A fall or a victory may have taken over during the clip and must not be replaced by
        // plain motion.
        if (CurrentState() == attackState.get()) fsm->ChangeState(motionState.get());
        // Brings back the weapon that Hit hid when it was thrown.
        if (isThrow && weapon) weapon->SetActive(true);
    }
}

void PlayerKillAll::Hit() {
    WeaponGO* held = weapon ? weapon->weaponGO.get() : nullptr;
    // References in the list may have gone empty since they were added, so the first one still
    // alive is taken, which is also the one longest in range.
    auto first = std::find_if(targets.begin(), targets.end(), [](const Ref<GameObject>& t) { return (bool)t; });
    GameObject* victim = first != targets.end() ? first->get() : nullptr;
    if (isThrow) {
        if (!held) return;
        weapon->SetActive(false);
        // A throw goes ahead without a target; `victim` is then null.
        weapon->Fire(gameObject, victim);
        return;
    }
    if (held) held->PlayAttackFx();
    if (isGun) {
        // With nobody in range the shot still shows its effect from the line above but strikes no
        // one.
        if (!victim) return;
        FxManager::BulletFx(victim->transform->position() + Vector3::up());
        SoundManager::Play("sfx_bullet_impact");
        Strike(victim);
        return;
    }
    // Every gamer in reach, in the order they came; a death on the way may change the list.
    const std::vector<Ref<GameObject>> reach = targets;
    if (victim) SoundManager::Play("sfx_melee_hit");
    // The test skips a reference that an earlier strike of this same swing has emptied.
    for (const Ref<GameObject>& t : reach)
        if (t) Strike(t.get());
}

// Hurts nobody by itself: it posts OnAttack and leaves the dying to whoever handles it. `source`
// stays unset when no weapon model is held.
void PlayerKillAll::Strike(GameObject* victim) {
    auto msg = std::make_shared<MessageAttack>();
    if (weapon && weapon->weaponGO) msg->source = weapon->weaponGO->gameObject;
    msg->attacker = gameObject;
    msg->victim = victim;
    msg->delayToDeath = 0;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
}

void PlayerKillAll::OnAttackInRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    if (!msg || msg->source.get() != gameObject || !msg->victim || isVictory) return;
    GameObject* victim = msg->victim.get();
    // A victim enters the list once, however often the sensor reports it, and the gamer turns
    // towards newcomers alone.
    if (std::none_of(targets.begin(), targets.end(),
                     [victim](const Ref<GameObject>& t) { return t.get() == victim; })) {
        // Ends the turn towards an earlier victim, which would otherwise pull against the new one.
        Tweens::Kill(transform);
        Vector3 at = victim->transform->position();
        // Aims at the gamer's own height, so it turns about the vertical and does not tilt towards
        // a higher or lower victim.
        at.y = transform->position().y;
        DOLookAt(transform, at, 0.25f);
        targets.emplace_back(victim);
    }
    // Stands outside the newcomer test, so a repeated report can start the next swing too. Asking
    // for the motion state keeps it from cutting into a swing, a fall or a victory.
    if (autoAttack && !targets.empty() && CurrentState() == motionState.get()) fsm->ChangeState(attackState.get());
}

void PlayerKillAll::OnAttackOutRangeHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttackRange>>(obj);
    if (!msg || msg->source.get() != gameObject) return;
    GameObject* victim = msg->victim.get();
    // Sweeps out emptied references along with the one that left.
    std::erase_if(targets, [victim](const Ref<GameObject>& t) { return !t || t.get() == victim; });
}

// ---- the count, the end ----

void PlayerKillAll::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // The gamer's own death is not counted here; Die handles it.
    if (!msg || !msg->victim || msg->victim.get() == gameObject) return;
    GameObject* victim = msg->victim.get();
    std::erase_if(targets, [victim](const Ref<GameObject>& t) { return !t || t.get() == victim; });
    GamerManager::TotalPlayer -= 1;
    UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    // The total includes the user. From 3, the first bot's death leaves 2 and play goes on; the
    // next leaves 1 and the round is won. The count shown is updated even when the gamer is
    // already dead.
    if (GamerManager::TotalPlayer > 1 || isDead || isVictory || RoundOutcome::Decided()) return;
    // The last one has fallen: the clock's pending blow, if any, no longer lands.
    CancelDelayCall();
    HideMarkers();
    // Stops the run but keeps the vertical speed, so a gamer in the air still comes down.
    if (rigid) rigid->SetVelocity(Vector3(0, rigid->velocity().y, 0));
    // Set ahead of the state change and the outcome, so that a blow arriving late is turned away
    // by Die.
    isVictory = true;
    fsm->ChangeState(victoryState.get());
    RoundOutcome::Win(endDelay, this);
}

void PlayerKillAll::OnClock(int countDown, int, float) {
    if (isTimeOut || countDown > 0) return;
    // Latched on the first report of zero or less, so further ticks send no second blow. It is set
    // even for a dead or victorious gamer.
    isTimeOut = true;
    if (isVictory || isDead) return;
    auto msg = std::make_shared<MessageAttack>();
    msg->victim = gameObject;
    // The half to whole second before death leaves room for a last kill: OnDeathHandle then
    // cancels the pending blow and the gamer wins.
    msg->delayToDeath = Random::Range(0.5f, 1.0f);
    msg->forceDeath = true;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
}

void PlayerKillAll::Die(std::shared_ptr<MessageAttack> msg) {
    if (isDead || isVictory) return;
    // Passed as a copy, not moved, because `forceDeath` is read from it below. The base may leave
    // the gamer alive, hence the second look at `isDead`.
    BaseGamer::Die(msg);
    if (!isDead) return;
    RoundOutcome::Lose(msg ? msg->forceDeath : false, isTimeOut, endDelay, this);
}

void PlayerKillAll::Fell() { RoundOutcome::Lose({}, isTimeOut, endDelay, this); }

void PlayerKillAll::OnSafeZoneEnterHandle(const std::any& obj) {
    // The payload is a bare GameObject pointer, unlike the shared messages of the other handlers;
    // a different type would make the cast throw.
    if (std::any_cast<GameObject*>(obj) != gameObject || RoundOutcome::Decided()) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
    // The base handler decides whether this counts as a victory, so the flag is read after it.
    if (isVictory) RoundOutcome::Win(endDelay, this);
}

// ---- buffs ----

void PlayerKillAll::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg) return;
    switch (msg->eventID) {
        case EventID::OnUISpeedBuff:
            // The flag alone does not move anything: Update reads it on its next pass and scales
            // the run.
            isSpeedUp = true;
            if (anim) anim->speed = 1.5f;
            break;
        case EventID::OnUIKillGunBuff:
            ChangeWeapon(WeaponType::Gun);
            break;
        case EventID::OnUIKillThrowBuff:
            ChangeWeapon(WeaponType::Throw);
            break;
        // Other buffs pass through here untouched, such as invisibility, which the flee radars
        // handle.
        default:
            break;
    }
}

void PlayerKillAll::OnBuffDeActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg) return;
    switch (msg->eventID) {
        case EventID::OnUISpeedBuff:
            isSpeedUp = false;
            if (anim) anim->speed = 1;
            break;
        case EventID::OnUIKillGunBuff:
        case EventID::OnUIKillThrowBuff:
            // Whichever of the two weapon buffs ends, the gamer goes back to the weapon Ready gave
            // it. ChangeWeapon then empties `targets`, and the melee sensor has to report anew who
            // is near.
            ChangeWeapon(WeaponType::Melee);
            break;
        default:
            break;
    }
}
