/*
 * Runs the user's gamer on the bridge. A left or right choice becomes a walk to a pad, the pad's
 * OnJump starts the wind-up, and the model's clip reports carry the jump to Landed, after which
 * the gamer stands in motionToTargetState until the next choice. The stick can break off a walk
 * and steer freely. Turn and clock events compare landings and may post an attack on the gamer
 * itself; death, a finished fall and the safe zone each hand the result to RoundOutcome. The
 * isDead and isVictory flags shut most handlers once the gamer is out.
 */
#include "minigames/glass/PlayerGrass.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/glass/GlassManager.h"

using namespace engine;

void PlayerGrass::Awake() {
    BaseGamer::Awake();
    instance = this;
    // The spot a revive puts the gamer back on, so it has to be read before anything moves the
    // gamer.
    originPos = transform->position();
}

void PlayerGrass::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void PlayerGrass::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnAnimatorTrigger, {this, &PlayerGrass::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnJump, {this, &PlayerGrass::OnJumpHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTurnStart, {this, &PlayerGrass::OnTurnStartHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTurnEnd, {this, &PlayerGrass::OnTurnEndHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnGoLeft, {this, &PlayerGrass::OnGoLeftHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnGoRight, {this, &PlayerGrass::OnGoRightHandle});
    TimeCoundownBase::OnTimeCoundownChanged += {this, &PlayerGrass::OnTimeCoundownChanged};
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerGrass::OnCharacterChanged};
        // The asset can be null here, so the flag records whether there is a subscription for
        // OnDisable to take back.
        subscribed_ = true;
    }
}

void PlayerGrass::OnDisable() {
    BaseGamer::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnAnimatorTrigger, {this, &PlayerGrass::OnAnimatorTriggerHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnJump, {this, &PlayerGrass::OnJumpHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTurnStart, {this, &PlayerGrass::OnTurnStartHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTurnEnd, {this, &PlayerGrass::OnTurnEndHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnGoLeft, {this, &PlayerGrass::OnGoLeftHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnGoRight, {this, &PlayerGrass::OnGoRightHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &PlayerGrass::OnTimeCoundownChanged};
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerGrass::OnCharacterChanged};
    subscribed_ = false;
    Tweens::Kill(this);
}

void PlayerGrass::Init() {
    BaseGamer::Init();
    auto character = DataManager::CurrentCharacter();
    // Without a chosen character or its prefab, the first entry of the looks list is worn.
    const Prefab* model = character && character->modelPrefab ? character->modelPrefab
                                                              : Prefab::Find(CharacterLooks().front().prefab);
    WearModel(this, model, true);
    BuildStates();
}

void PlayerGrass::BuildStates() {
    // Comes before the assignments below: they destroy the previous state objects, which the fsm
    // may still point to when Init runs again.
    fsm->Clear();
    motionState = std::make_unique<MotionFiniteState>(this, fsm.get(), speed);
    motionToTargetState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 1.0f);
    motionToPrepareState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 1.0f);
    // The second leg of a two-part walk: it takes the goal from prepareTarget_, which Choose fills
    // before starting the first leg.
    motionToPrepareState->OnDone = [this] { fsm->ChangeState(motionToTargetState.get(), prepareTarget_); };
    // Creates motionToIdleState and fallState, so the two links below must come after it.
    BuildJumpStates(1.0f);
    motionToIdleState->OnDone = [this] { fsm->ChangeState(motionToTargetState.get()); };
    fallState->OnDone = [this] { Fell(); };
}

void PlayerGrass::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    GrassJumper::OnGameStateChanged(current, last, data);
    if (current != GameState::RebornContinue) return;
    // Stops the body before it is moved, or it would carry its falling speed back to the start.
    // The state change to Ready follows the move, and OnReborn is posted last.
    if (rigid) rigid->SetVelocity(Vector3::zero());
    transform->SetPosition(originPos);
    transform->SetRotation(Quaternion::identity());
    GameStateManager::Ready(true);
    EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
}

void PlayerGrass::Ready() {
    BaseGamer::Ready();
    jumpIndex = 0;
    isDead = isVictory = isMoving = isTimeOut = isLeft = false;
    // A revive keeps the team, and with it the gamer's place in the turns; any other Ready draws a
    // new one.
    if (!reviving_) teamIndex = GamerManager::GetRandomIndex(true);
    if (motionToTargetState) fsm->ChangeState(motionToTargetState.get());
}

void PlayerGrass::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    const float stick = InputManager::Speed();
    const Vector3 dir = InputManager::Director();
    if (CurrentState() == motionState.get() && motionState && rigid) {
        // Only the horizontal part comes from the stick; the vertical speed is kept so that
        // falling goes on. At speed 2 and a stick of 0.5 the gamer runs 1 m/s.
        const Vector3 run = stick > 0 ? dir.normalized() * (speed * stick) : Vector3::zero();
        rigid->SetVelocity(run + Vector3::up() * rigid->velocity().y);
    }
    if (stick > 0) {
        // Pushing the stick gives up the walk to a pad. The jump's phases and the fall are not
        // target walks, so the stick cannot interrupt them.
        if (InTargetWalk() && motionState) fsm->ChangeState(motionState.get());
        isMoving = true;
        // A zero direction has no rotation to look along. The turn covers deltaTime * 20 of the
        // remaining angle: about a third in a frame of 1/60 s, all of it from 0.05 s on.
        if (dir.sqrMagnitude() > 1e-6f)
            transform->SetRotation(Quaternion::Slerp(transform->rotation(), Quaternion::LookRotation(dir),
                                                     Mathf::Clamp01(Time::deltaTime * 20)));
    } else {
        isMoving = false;
    }
    FallIfBelow();
    if (InTargetWalk() && motionToTargetState) isMoving = !motionToTargetState->isReached;
    // A twentieth of the mass while moving: 60 would become 3. It is set every frame, so standing
    // still restores the full mass.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

void PlayerGrass::Choose(bool left) {
    isLeft = left;
    if (isDead || isVictory || !motionToTargetState) return;
    // A choice counts only while running freely or in a target walk, so a jump or a fall under way
    // is not redirected.
    if (CurrentState() != motionState.get() && !InTargetWalk()) return;
    const Vector3 target = GlassManager::GetJumpPoint(jumpIndex, isLeft);
    if (transform->position().z > 1) {
        // Stored before the state change, because the first leg's OnDone reads it.
        prepareTarget_ = target;
        fsm->ChangeState(motionToPrepareState.get(), target);
    } else {
        fsm->ChangeState(motionToTargetState.get(), target);
    }
}

void PlayerGrass::OnJumpHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageJump>>(obj);
    // The event reaches every listener, so jumps of other gamers are dropped here.
    if (!msg || msg->source.get() != gameObject || isDead || isVictory) return;
    const float x = transform->position().x;
    if (jumpIndex > 0 && x != 0) {
        // Matches the pads of GlassManager's left or right choice. On the left side (x < 0) a left
        // choice wants the straight pad and a right choice the right diagonal; the right side
        // mirrors this. Another pad touched on the way across the pane therefore starts no jump.
        // The start platform (jumpIndex 0) skips the test.
        const JumpDirector fits = x < 0 ? (isLeft ? JumpDirector::Top : JumpDirector::TopRight)
                                        : (isLeft ? JumpDirector::TopLeft : JumpDirector::Top);
        if (msg->jumpDirector != fits) return;
    }
    // Clears the vertical speed so that the take-off's upward change starts from zero.
    if (rigid) rigid->SetVelocity(Vector3(rigid->velocity().x, 0, rigid->velocity().z));
    // Running over a pad by stick starts no jump, and neither does a second report once the
    // wind-up has begun.
    if (!InTargetWalk()) return;
    if (msg->forward.sqrMagnitude() > 1e-6f) transform->SetRotation(Quaternion::LookRotation(msg->forward));
    // Cleared for each wind-up, or the next jump would get no take-off.
    tookOff_ = false;
    fsm->ChangeState(jumpPrepareState.get());
}

void PlayerGrass::OnAnimatorTriggerHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAnimator>>(obj);
    if (!msg || !FromOwnModel(*msg) || isDead || isVictory) return;
    FiniteState* s = CurrentState();
    if (msg->animId == AnimationID::Jump && msg->state == AnimationState::Enter) {
        // The jump clip starts while the wind-up still fades out, before the wind-up reports its end: the
        // take-off is the jump clip's start either way, once per wind-up.
        if ((s == jumpPrepareState.get() || s == jumpState.get()) && !tookOff_) {
            tookOff_ = true;
            TakeOff();
        }
    } else if (msg->state == AnimationState::Exit) {
        // The state test ignores the end of a clip whose state has already been left, for instance
        // when a fall has cut in.
        if (msg->animId == AnimationID::JumpPrepare && s == jumpPrepareState.get())
            fsm->ChangeState(jumpState.get());
        else if (msg->animId == AnimationID::JumpLanding && s == jumpLandingState.get())
            Landed();
    }
}

void PlayerGrass::OnTurnStartHandle(const std::any& obj) {
    if (std::any_cast<int>(obj) != teamIndex) return;
    SetWarning(true);
    // The count that the turn's end compares with.
    lastJump = jumpIndex;
}

void PlayerGrass::OnTurnEndHandle(const std::any& obj) {
    if (std::any_cast<int>(obj) != teamIndex) return;
    SetWarning(false);
    // Any landing since the turn's start spares the gamer: lastJump 3 and jumpIndex 4 pass, 3 and
    // 3 do not.
    if (jumpIndex != lastJump || isDead || isVictory) return;
    // A gamer in the middle of a jump or falling is not shot.
    if (CurrentState() == motionState.get() || InTargetWalk()) AttackSelf(0.25f, false);
}

void PlayerGrass::OnTimeCoundownChanged(int countDown, int, float) {
    if (countDown > 0 || isTimeOut) return;
    // Lets the attack go out only once although the clock keeps reporting, and is set before the
    // attack so that the loss it leads to already carries the time-out.
    isTimeOut = true;
    if (!isDead && !isVictory) AttackSelf(1.0f, true);
}

void PlayerGrass::Die(std::shared_ptr<MessageAttack> msg) {
    if (isDead || isVictory) return;
    BaseGamer::Die(msg);
    // The loss is reported only if the base class really marked the gamer dead.
    if (!isDead) return;
    RoundOutcome::Lose(msg && msg->forceDeath, isTimeOut, endDelay, this);
}

// A fall reports its loss directly instead of through Die, with its own delay.
void PlayerGrass::Fell() { RoundOutcome::Lose(isTimeOut, isTimeOut, fallEndDelay, this); }

void PlayerGrass::OnSafeZoneEnterHandle(const std::any& obj) {
    if (std::any_cast<GameObject*>(obj) != gameObject) return;
    // A round already decided, for instance by a finished fall, cannot be turned into a victory by
    // reaching the zone afterwards.
    if (isDead || isVictory || RoundOutcome::Decided()) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
    if (isVictory) RoundOutcome::Win(endDelay, this);
}

void PlayerGrass::OnCharacterChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    if (characterGo) Object::Destroy(characterGo.get());
    characterGo.reset();
    Init();
    // Init has rebuilt the states, so a living gamer needs a current one again. A jump under way
    // is not resumed: the gamer goes back to standing.
    if (!isDead && !isVictory) fsm->ChangeState(motionToTargetState.get());
}
