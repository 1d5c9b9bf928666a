/*
 * Turns the stick into velocity and facing for the user's gamer and settles how its round ends.
 * Update steers only while the motion state is current, and Init must have built that state
 * before. A death or a finished fall leads to RoundOutcome::Lose; the death of the last rival or
 * the end of the clock leads to RoundOutcome::Win. The dead, hit and victory flags, together with
 * the fall state, decide which of these still count.
 */
#include "minigames/rightchoice/PlayerRightChoice.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/UserBuffs.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "ui/UICountDownBase.h"

using namespace engine;

void PlayerRightChoice::Awake() {
    BaseGamer::Awake();
    originPos = transform->position();
}

void PlayerRightChoice::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerRightChoice::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive,
                                               {this, &PlayerRightChoice::OnBuffDeActiveHandle});
    // Late: the round display has lowered the players left for this death by then.
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &PlayerRightChoice::OnDeathHandle},
                                               DispatcherType::Late);
    TimeCoundownBase::OnTimeCoundownChanged += {this, &PlayerRightChoice::OnClock};
    // The asset may be missing here, so subscribed_ records whether the handler was really added;
    // OnDisable removes it only then.
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerRightChoice::OnCharacterChanged};
        subscribed_ = true;
    }
}

void PlayerRightChoice::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerRightChoice::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerRightChoice::OnBuffDeActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &PlayerRightChoice::OnDeathHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &PlayerRightChoice::OnClock};
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerRightChoice::OnCharacterChanged};
    subscribed_ = false;
    Tweens::Kill(this);
}

// This runs again on a change of character, so it has to rebuild the model and all the states that
// belong to it.
void PlayerRightChoice::Init() {
    BaseGamer::Init();
    const Prefab* model = CurrentCharacterModel();
    WearModel(this, model, true);
    motionState = std::make_unique<MotionFiniteState>(this, fsm.get(), speed);
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    // A fall ends the round through Fell once the fall state is done, without passing through Die.
    fallState->OnDone = [this] { Fell(); };
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
    fsm->Clear();
}

void PlayerRightChoice::Ready() {
    BaseGamer::Ready();
    isMoving = isTimeOut = isSpeedUp = isShieldUp = false;
    isHit = false;
    // Update steers only in this state, so without the change the stick would have no effect on a
    // gamer coming out of a fall.
    if (motionState) fsm->ChangeState(motionState.get());
}

void PlayerRightChoice::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    const float stick = InputManager::Speed();
    const bool moving = stick > 0;
    // In another state, such as the fall, the stick still sets isMoving and the mass but neither
    // velocity nor facing.
    const bool running = motionState && CurrentState() == motionState.get();
    if (running && rigid) {
        // The direction is normalized below, so strength comes from the stick alone: speed 2 at
        // half stick with factor 1 gives 1 unit per second.
        const float factor = UserBuffs::SpeedFactor(isSpeedUp);
        // A finger resting inside the stick's dead zone keeps its last direction: the gamer stands then.
        const Vector3 run = moving ? InputManager::Director().normalized() * (speed * stick * factor) : Vector3::zero();
        // Only the horizontal part is replaced. Keeping y leaves gravity its work, and a released
        // stick stops the gamer at once instead of letting it slide.
        rigid->SetVelocity(run + Vector3::up() * rigid->velocity().y);
        if (transform->position().y < fallHeight) fsm->ChangeState(fallState.get());
    }
    if (moving) {
        isMoving = true;
        // A direction of nearly no length gives no heading, so the old facing stays. Otherwise
        // each frame closes part of the remaining angle: about 17 % at 60 frames per second, and
        // all of it once a frame lasts 0.1 s or more.
        const Vector3 dir = InputManager::Director();
        if (running && dir.sqrMagnitude() > 1e-6f)
            transform->SetRotation(Quaternion::Slerp(transform->rotation(), Quaternion::LookRotation(dir),
                                                     Mathf::Clamp01(Time::deltaTime * 10)));
    } else {
        isMoving = false;
        IdleRandom();
    }
    // A running gamer has a twentieth of its standing mass, 0.5 instead of 10, and so pushes less
    // hard against others. It is set anew in each frame to follow isMoving.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

void PlayerRightChoice::OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }

void PlayerRightChoice::OnBuffDeActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, false); }

void PlayerRightChoice::OnAttackHandle(const std::any& obj) { UserBuffs::TakeAttack(*this, obj); }

void PlayerRightChoice::Die(std::shared_ptr<MessageAttack> msg) {
    if (isDead || isVictory) return;
    // The message is copied, not moved, because forceDeath is read from it afterwards.
    BaseGamer::Die(msg);
    // The base may leave the gamer alive; a loss is requested only for a death that took place.
    if (!isDead) return;
    RoundOutcome::Lose(msg ? msg->forceDeath : false, isTimeOut, endDelay, this);
}

void PlayerRightChoice::Fell() { RoundOutcome::Lose({}, isTimeOut, endDelay, this); }

void PlayerRightChoice::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // The event tells of any gamer's death; its own cannot make it the last one standing.
    if (!msg || msg->victim.get() == gameObject) return;
    // The last one standing must be standing: dead, hit, fallen or after a decided round it wins nothing.
    if (isDead || isVictory || isHit || RoundOutcome::Decided()) return;
    if (fallState && CurrentState() == fallState.get()) return;
    // The count must already be lowered for this death. With two left and one bot dying it reads 1
    // and the user wins; read too early it would still be 2 and the win would be missed.
    if (GamerManager::TotalPlayer > 1) return;
    // The flag goes up before the calls below, so a Die arriving from now on returns at once.
    isVictory = true;
    CancelDelayCall();
    if (rigid) rigid->SetVelocity(Vector3::zero());
    HideMarkers();
    fsm->ChangeState(victoryState.get());
    RoundOutcome::Win(endDelay, this);
}

void PlayerRightChoice::OnClock(int countDown, int, float) {
    if (countDown > 0) return;
    // Set for a falling or dead gamer too: a fall still under way when the clock runs out passes
    // it on to Lose.
    isTimeOut = true;
    if (!isDead && !isVictory) OnSafeZoneEnterHandle(gameObject);
}

void PlayerRightChoice::OnSafeZoneEnterHandle(const std::any& obj) {
    // The event may name another gamer. The argument must hold a plain GameObject pointer, as any
    // other type makes the cast throw.
    if (std::any_cast<GameObject*>(obj) != gameObject) return;
    if (isDead || isHit || isVictory || RoundOutcome::Decided()) return;
    // A falling gamer is not dead yet, so the flags above do not catch it.
    if (fallState && CurrentState() == fallState.get()) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
    // isVictory was false above, so it is true here only if the base has just granted the win.
    if (isVictory) RoundOutcome::Win(endDelay, this);
}

void PlayerRightChoice::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current == GameState::Ready) UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    if (current == GameState::RebornContinue) Revive();
}

void PlayerRightChoice::Revive() {
    // Without this the speed of the fall or run would carry over to the new place.
    if (rigid) rigid->SetVelocity(Vector3::zero());
    const auto& valid = RCPlaneManager::ValidPlanes();
    // The list is filled in field order, so the front is the safe tile with the lowest index.
    transform->SetPosition(!valid.empty() && valid.front() ? valid.front()->transform->position() : originPos);
    GameStateManager::Ready(true);
    // Sent last, so that listeners find the gamer already in its new place.
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
}

void PlayerRightChoice::OnCharacterChanged(std::shared_ptr<CharacterData>,
                                           std::vector<std::shared_ptr<CharacterData>>) {
    // The old model goes before Init puts on the new one, or the gamer would wear both.
    if (characterGo) Object::Destroy(characterGo.get());
    characterGo.reset();
    Init();
    // The old states went with the old model: a living gamer runs on in the new one.
    if (!isDead && !isVictory) fsm->ChangeState(motionState.get());
}
