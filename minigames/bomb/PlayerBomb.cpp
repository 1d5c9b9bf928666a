/*
 * Moves the user's gamer by writing stick input into its rigidbody, and handles its death, revive
 * and change of character. Update works only in Play and ends with the ring test, which can kill
 * through any protection. Blasts come in through TakeExplosion, which respects protection, and
 * both paths meet in Dying. Event subscriptions and the delayed end of a revive's invincibility
 * last no longer than the component is enabled.
 */
#include "minigames/bomb/PlayerBomb.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/buffs/UserBuffs.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "ui/UICountDownBase.h"

using namespace engine;

namespace PlovisMiniGame {

// As with the bots, a repeated value overwrites lastState but raises no event.
void PlayerBomb::SetState(PlayerState value) {
    const PlayerState previous = currentState;
    lastState = currentState;
    currentState = value;
    if (value != previous) OnStateChangedEvent.Invoke(value);
}

void PlayerBomb::Awake() {
    BaseGamer::Awake();
    originPos = transform->position();
}

void PlayerBomb::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerBomb::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &PlayerBomb::OnBuffDeActiveHandle});
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerBomb::OnCharacterChanged};
        // The asset may be absent at this point; the flag records that there is a subscription for
        // OnDisable to undo.
        subscribed_ = true;
    }
}

void PlayerBomb::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerBomb::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerBomb::OnBuffDeActiveHandle});
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerBomb::OnCharacterChanged};
    subscribed_ = false;
    // Cancels the delayed call from Reborn, whose lambda holds this object's pointer.
    Tweens::Kill(this);
}

void PlayerBomb::Init() {
    BaseGamer::Init();
    SetState(PlayerState::Init);
    WearModel(this, CurrentCharacterModel(), true);
    originPos = transform->position();
    // Init is set before the model is put on and Idle after it, so listeners to Idle find the
    // gamer dressed.
    SetState(PlayerState::Idle);
}

void PlayerBomb::Ready() {
    BaseGamer::Ready();
    // Its marker tells the user's gamer from the crowd; a death hides it, a revive's Ready shows it again.
    SetWarning(true);
}

void PlayerBomb::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    if (rigid) {
        const Vector3 run = InputManager::Director() * (speed * UserBuffs::SpeedFactor(isSpeedUp));
        // The vertical speed is carried over; replacing it each frame would wipe out what gravity
        // has built up.
        rigid->SetVelocity(run + Vector3::up() * rigid->velocity().y);
    }
    const float stick = InputManager::Speed();
    if (stick > 0) {
        isMoving = true;
        const Vector3 dir = InputManager::Director();
        // A near-zero direction has no usable heading, so the gamer keeps its facing. Otherwise it
        // turns by a share of the remaining angle: about a sixth per frame at 60 frames a second,
        // and all of it once a frame takes 0.1 seconds or longer.
        if (dir.sqrMagnitude() > 1e-6f)
            transform->SetForward(
                Vector3::Slerp(transform->forward(), dir.normalized(), Mathf::Clamp01(Time::deltaTime * 10)));
        SetAnimationFloat(AnimationHashConstant::SpeedHash, stick);
    } else {
        isMoving = false;
        SetAnimationFloat(AnimationHashConstant::SpeedHash, 0.0f, true);
    }
    // The ring's guards shoot whatever protects the gamer.
    if (BombGameplayManager::IsOutBorder(gameObject)) {
        // Goes straight to Dying because TakeExplosion would let a shield or invincibility stop
        // the shot. The return keeps the rest of the frame from touching a dead gamer.
        Dying(gameObject);
        return;
    }
    // An idleMass of 100 becomes 5 while the stick is held, so a standing gamer is much harder to
    // shove than a running one.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

void PlayerBomb::TakeExplosion(GameObject* attacker) {
    if (isInvicible || isShieldUp || IsOutOfPlay(currentState)) return;
    Dying(attacker);
}

void PlayerBomb::Dying(GameObject* attacker) {
    if (IsOutOfPlay(currentState) || isDead) return;
    // Set before the count and the base death, so a second collider hit by the same blast returns
    // at the guard and the player count drops once.
    SetState(PlayerState::Death);
    if (GamerManager::CountDeath(gameObject)) UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    Die(attacker, 0.25f, true);
}

void PlayerBomb::Reborn() {
    SetAnimationFloat(AnimationHashConstant::SpeedHash, 0.0f, true);
    // The round display counts the revived user in again.
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
    // Set at once, so protection does not depend on when the buff posted above becomes active.
    isInvicible = true;
    SetState(PlayerState::Reborn);
    // The target ties this call to the Kill in OnDisable. When it fires, it copies the buff's
    // current status instead of simply clearing the flag; without a BuffManager the protection
    // ends here.
    Tweens::DelayedCall(
        isInvicibleTime,
        [this] {
            // A running invisibility (the revive's own, or one bought since) keeps its protection to its end.
            isInvicible = BuffManager::instance && BuffManager::instance->IsActive(EventID::OnUIInviBuff);
        },
        true)
        .SetTarget(this);
    // Back at the start point, unless the ring has closed past it: its guards would shoot at once.
    const Vector3 at = BombGameplayManager::InsideBorder(originPos);
    // Both the transform and the body are moved so that they agree on the position, and the
    // velocity is cleared so that no speed from before the revive carries over.
    transform->SetPosition(at);
    if (rigid) {
        rigid->SetPosition(at);
        rigid->SetVelocity(Vector3::zero());
    }
}

void PlayerBomb::OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }

void PlayerBomb::OnBuffDeActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, false); }

void PlayerBomb::OnCharacterChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    // The old model is destroyed and its reference dropped before either path below puts on the
    // new one.
    if (characterGo) Object::Destroy(characterGo.get());
    characterGo.reset();
    // A fallen user only changes clothes: a new Init and Ready would stand the corpse up in play.
    if (isDead || IsOutOfPlay(currentState)) {
        WearModel(this, CurrentCharacterModel(), true);
        return;
    }
    // A living user goes through the start sequence again: Init puts on the new model and returns
    // to Idle, then Ready shows the marker. The invisibility event is posted last, as in a revive,
    // but isInvicible is not set here.
    Init();
    Ready();
    EventDispatcherExtension::PostEvent(EventID::OnUIInviBuff, EventID::OnUIInviBuff);
}

}  // namespace PlovisMiniGame
