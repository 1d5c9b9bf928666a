/*
 * Runs a bot through a list of states in which each state's OnDone enters the next. Ready builds
 * the list, Play enters its first state, and LinkSchedule's handlers keep isMoving in step with
 * the state entered. Events raise and lower isDeadZone, and Update reports the bot when both flags
 * are set. Death, victory and a hit each close off further reports and wins, so the handlers test
 * those flags before acting.
 */
#include "minigames/redlight/GamerRedGreen.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GreenLightFiniteState.h"

using namespace engine;

void GamerRedGreen::InitModel(const Prefab* model, std::shared_ptr<Material>) {
    WearModel(this, model, false);
    if (characterGo) {
        // Both components sit on the worn model, so they are looked up after WearModel and again
        // for each new model.
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
    }
    if (lazeRenderer) lazeRenderer->gameObject->SetActive(false);
}

void GamerRedGreen::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnDeadZoneEnter, {this, &GamerRedGreen::OnDeadZoneEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnFSMStateEnter, {this, &GamerRedGreen::OnFSMStateEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTimeout, {this, &GamerRedGreen::OnTimeoutHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnSniperTarget, {this, &GamerRedGreen::OnSniperTargetHandle});
}

void GamerRedGreen::OnDisable() {
    BaseGamer::OnDisable();
    Tweens::Kill(this);
    EventDispatcherExtension::RemoveListener(EventID::OnDeadZoneEnter, {this, &GamerRedGreen::OnDeadZoneEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnFSMStateEnter, {this, &GamerRedGreen::OnFSMStateEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTimeout, {this, &GamerRedGreen::OnTimeoutHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnSniperTarget, {this, &GamerRedGreen::OnSniperTargetHandle});
}

// The event must carry a plain bool; any other type makes any_cast throw.
void GamerRedGreen::OnDeadZoneEnterHandle(const std::any& obj) { isDeadZone = std::any_cast<bool>(obj); }

void GamerRedGreen::OnFSMStateEnterHandle(const std::any& obj) {
    // The cast needs the event to hold exactly a FiniteState*, since any_cast does not convert
    // from a derived pointer. Entering other states leaves the flag alone.
    if (dynamic_cast<GreenLightFiniteState*>(std::any_cast<FiniteState*>(obj))) isDeadZone = false;
}

void GamerRedGreen::OnTimeoutHandle(const std::any&) {
    // A hit bot is a corpse already: it has nothing left to report.
    if (isDead || isVictory || isHit) return;
    // Sent whether or not the bot moves: at the time-out, standing still no longer helps.
    EventDispatcherExtension::PostEvent(EventID::OnDeadZone, gameObject);
}

void GamerRedGreen::OnSniperTargetHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // Each bot hears the event, so all but the marked one drop out here.
    if (!msg || msg->victim.get() != gameObject) return;
    lazeFrom = msg->attacker ? msg->attacker->transform : nullptr;
    SetWarning(true);
    if (buffListener) buffListener->SetTarget(true);
}

void GamerRedGreen::OnAttackHandle(const std::any& obj) {
    // Read before the base handler, which may change these flags; a shot that kills at once still
    // counts as a hit on a living bot.
    const bool alive = !isDead && !isVictory;
    BaseGamer::OnAttackHandle(obj);
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (alive && msg && msg->victim.get() == gameObject) isHit = true;
}

void GamerRedGreen::OnSafeZoneEnterHandle(const std::any& obj) {
    // A corpse, or a bot already hit, that slides over the line stays the doll's.
    if (isDead || isHit) return;
    BaseGamer::OnSafeZoneEnterHandle(obj);
}

void GamerRedGreen::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    // Only a bool holding true counts as a revive; empty data or another type reads as false
    // instead of throwing.
    const bool revive = data.has_value() && data.type() == typeid(bool) && std::any_cast<bool>(data);
    if (current == GameState::Ready && !revive) {
        CreateSchedule();
    } else if (current == GameState::Play && !revive && last != GameState::Pause) {
        // Skipped after a pause or a revive, because Initialize would start the timetable again
        // from its first wait.
        if (!schedules.empty() && !isDead && !isVictory) fsm->Initialize(schedules.front().get());
    } else if (current == GameState::GameOver || current == GameState::Complete) {
        lazeFrom = nullptr;
    }
    BaseGamer::OnGameStateChanged(current, last, data);
}

void GamerRedGreen::Ready() {
    BaseGamer::Ready();
    isMoving = false;
    isHit = false;
}

void GamerRedGreen::CreateSchedule() {
    schedules.clear();
    // One draw settles the bot's whole timetable: it is compared again below to choose the ending.
    const float p = Random::Range(0.0f, 1.0f);
    const std::vector<float>& times = BossController::ScheduleTimes();
    const int count = (int)times.size();
    // The times come in threes (ready, green, red). The bound ignores an incomplete last group:
    // seven values give i = 0 and 3, so two waves.
    for (int i = 0, j = 0; i < count - 2; i += 3, ++j) {
        const float T = times[i], G = times[i + 1], R = times[i + 2];
        // The offsets cancel out over a wave, which keeps the bot in step with the doll. With T =
        // 3, G = 5, R = 2, r = 0.5 and g = -0.4 the states last 3.5, 4.1 and 2.4 s, again 10 s in
        // all.
        const float r = Random::Range(readyOffsetMin, readyOffsetMax);
        // With a rate of 0.2, a draw of 0.1 plays the first wave in full and then runs back in
        // place of the second; the break drops the later waves.
        if (p < rateForRunAway && j >= 1) {
            auto back = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 1.0f);
            // LinkSchedule sets OnDone only on states that have a successor, so this handler on
            // the last one survives it.
            back->OnDone = [this] {
                if (!standState_) standState_ = std::make_unique<CharacterFinitState>(this, fsm.get());
                fsm->ChangeState(standState_.get());
            };
            schedules.push_back(std::move(back));
            break;
        }
        schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), T + r));
        const float g = Random::Range(greenOffsetMin, greenOffsetMax);
        schedules.push_back(std::make_unique<MotionAIFiniteState>(this, fsm.get(), G - r + g, speed));
        schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), R - g));
    }
    LinkSchedule();
    // The last state has no handler after linking; a bot that does not run back gets its cheer
    // here.
    if (p >= rateForRunAway && !schedules.empty())
        schedules.back()->OnDone = [this] { fsm->ChangeState(victoryState.get()); };
}

void GamerRedGreen::LinkSchedule() {
    // Written as k + 1 < size because size() - 1 would wrap around on an empty list.
    for (size_t k = 0; k + 1 < schedules.size(); ++k) {
        FiniteState* curr = schedules[k].get();
        FiniteState* next = schedules[k + 1].get();
        // The raw pointers stay valid only while schedules owns the states, so the list must not
        // be changed without linking it again.
        curr->OnDone = [this, curr, next] {
            // The finished state is handled before the next one: a walk followed directly by a run
            // back clears isMoving and then sets it again, ending as moving.
            if (dynamic_cast<MotionAIFiniteState*>(curr)) {
                isMoving = false;
                SetAnimationFloat(AnimationHashConstant::IdleTypeHash, Random::Range(1, 19));
            } else if (dynamic_cast<MotionTargetFiniteState*>(curr)) {
                isMoving = false;  // home from a run back: it stands through the next ready pause
            }
            if (dynamic_cast<MotionAIFiniteState*>(next)) {
                isMoving = true;
                fsm->ChangeState(next);
                SetWarning(false);
            } else if (dynamic_cast<MotionTargetFiniteState*>(next)) {
                isMoving = true;
                fsm->ChangeState(next, Vector3(Random::Range(-8.0f, 8.0f), 0, Random::Range(-48.0f, -32.0f)));
            } else {
                fsm->ChangeState(next);
            }
        };
    }
}

void GamerRedGreen::Die(std::shared_ptr<MessageAttack> msg) {
    BaseGamer::Die(std::move(msg));
    // The base class may leave the bot alive, and then there is no corpse to lay.
    if (!isDead) return;
    // The upright body stays where the bot fell, out of the way of the runners; the ragdoll lies down from it.
    LayCorpse(corpseSettleTime);
}

void GamerRedGreen::SetLaze() {
    if (!lazeRenderer) return;
    if (!lazeFrom) {
        lazeRenderer->gameObject->SetActive(false);
        return;
    }
    lazeRenderer->gameObject->SetActive(true);
    lazeRenderer->SetPositionCount(2);
    // Both ends are written on each call, since the bot and the source can move; the near end sits
    // 1.25 above the bot's position.
    lazeRenderer->SetPosition(0, transform->position() + Vector3::up() * 1.25f);
    lazeRenderer->SetPosition(1, lazeFrom->position());
}

void GamerRedGreen::Update() {
    if (isDead || isVictory) {
        lazeFrom = nullptr;
        SetLaze();
        return;
    }
    if (GameStateManager::CurrentState() != GameState::Play) {
        // The round is held (a dying user, a revive offer): walkers stand where they are, in their idle look, until
        // it goes on; their timetables wait with the doll's.
        if (rigid) rigid->SetVelocity(Vector3(0, rigid->velocity().y, 0));
        held_ = true;
        SetAnimationFloat(AnimationHashConstant::SpeedHash, 0, false);  // eased down frame by frame
        return;
    }
    if (held_) {
        held_ = false;
        // The hold eased the animation speed down to 0, so a walk that was interrupted gets its
        // own value back once, on the first frame of play.
        if (auto* walk = dynamic_cast<MotionAIFiniteState*>(CurrentState()))
            SetAnimationFloat(AnimationHashConstant::SpeedHash, walk->speedDelta, true);
    }
    SetLaze();
    Unit::Update();
    if (isMoving && isDeadZone) {
        // Lowered before posting, so one watch brings one report even if the bot keeps walking.
        isDeadZone = false;
        EventDispatcherExtension::PostEvent(EventID::OnDeadZone, gameObject);
    }
    // A walker has a twentieth of its standing mass (60 becomes 3), so bumping into a standing
    // gamer hardly shifts it.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}
