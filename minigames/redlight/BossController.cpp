/*
 * Runs the round's phases, its clock and the shooting of caught gamers. Init draws the phase
 * lengths and links one state per phase, so that a finished state calls HandOver, which opens or
 * closes the kill time and starts the next. Dead-zone events fill `victims`, and LateUpdate has
 * Shoot take them one at a time while `isKillTime` or `isTimeOut` is set. The clock in Update is
 * separate from the phases and replaces the running one with a last red state when it ends.
 * GameState::Init has to come before Play, which starts the first state built there.
 */
#include "minigames/redlight/BossController.h"

#include <algorithm>
#include <stdexcept>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"

using namespace engine;

const std::vector<float>& BossController::ScheduleTimes() {
    static const std::vector<float> none;
    return instance ? instance->scheduleTimes : none;
}

void BossController::Awake() {
    Character::Awake();
    instance = this;
}

void BossController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void BossController::OnEnable() {
    Character::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnDeadZone, {this, &BossController::OnDeadZoneHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnSafeZoneEnter, {this, &BossController::OnSafeZoneEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &BossController::OnBuffActiveHandle});
    GameStateManager::OnStateChanged += {this, &BossController::OnGameStateChanged};
}

void BossController::OnDisable() {
    Character::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnDeadZone, {this, &BossController::OnDeadZoneHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnSafeZoneEnter, {this, &BossController::OnSafeZoneEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &BossController::OnBuffActiveHandle});
    GameStateManager::OnStateChanged -= {this, &BossController::OnGameStateChanged};
    if (headTf) Tweens::Kill(headTf.get());
    Tweens::Kill(this);
}

void BossController::Init() {
    Character::Init();
    // The machine is given plain pointers to states that `schedules` owns, so it is emptied before
    // they are destroyed.
    fsm->Clear();
    scheduleTimes.clear();
    schedules.clear();
    float total = 0;
    // With totalTime 60 this draws at least 300 s of phases, which leaves room for a clock
    // lengthened by the time scale or buffs. A totalTime of 0 or less draws nothing and ends in
    // the throw below.
    while (total < 5 * totalTime) {
        const float ready = total == 0 ? 0.25f : timeReady;
        scheduleTimes.push_back(ready);
        // The factor depends on the entries already pushed, so each push has to come before the
        // next draw. In the first wave the list holds 1 entry at the green and 2 at the red, so
        // draws of 2 s become 3.5 s and 3 s; from the second wave on the factor is held at 1.
        const float green = Random::Range(timeGreenLightMin, timeGreenLightMax) *
                            Mathf::Max(2 - 0.25f * (float)scheduleTimes.size(), 1.0f);
        scheduleTimes.push_back(green);
        const float red = Random::Range(timeRedLightMin, timeRedLightMax) *
                          Mathf::Max(2 - 0.25f * (float)scheduleTimes.size(), 1.0f);
        scheduleTimes.push_back(red);
        total += ready + green + red;
    }
    for (size_t i = 0; i + 2 < scheduleTimes.size(); i += 3) {
        schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), scheduleTimes[i]));
        schedules.push_back(std::make_unique<GreenLightFiniteState>(this, fsm.get(), headTf.get(), scheduleTimes[i + 1],
                                                                    audioOnGreenLight.get()));
        schedules.push_back(std::make_unique<RedLightFiniteState>(this, fsm.get(), headTf.get(), scheduleTimes[i + 2],
                                                                  audioOnnRedLight.get()));
    }
    if (schedules.empty()) throw std::runtime_error("Boss schedule is empty!");
    // The last state gets no OnDone here. The captured pointers stay valid because `schedules` is
    // left alone until the next Init, which destroys the callbacks with their states.
    for (size_t i = 0; i + 1 < schedules.size(); ++i) {
        FiniteState* curr = schedules[i].get();
        FiniteState* next = schedules[i + 1].get();
        curr->OnDone = [this, curr, next] { HandOver(curr, next); };
    }
}

void BossController::HandOver(FiniteState* curr, FiniteState* next) {
    // The ready pause after a red phase is the kill time, so guards and timers start afresh. The
    // round's first ready pause follows no red phase and therefore has no shooting.
    if (dynamic_cast<RedLightFiniteState*>(curr)) {
        soliderIndex = 0;
        elapsedToPerKill = totalTimeToKill = elapsedToKill = 0;
        isKillTime = true;
        auto msg = std::make_shared<MessageKillTime>();
        msg->victimCount = countTargetForSniper;
        msg->totalTime = timeReady;
        EventDispatcherExtension::PostEvent(EventID::OnKillTimeActive, msg);
    }
    if (dynamic_cast<GreenLightFiniteState*>(next)) {
        // From its start at -1 the first green phase makes this 0. The sniper count is cleared
        // only here, after OnKillTimeActive has reported it.
        waveCount += 1;
        isKillTime = false;
        countTargetForSniper = 0;
        EventDispatcherExtension::PostEvent(EventID::OnKillTimeDeActive);
    }
    fsm->ChangeState(next);
}

void BossController::EnableDeadZone(bool enable) { EventDispatcherExtension::PostEvent(EventID::OnDeadZoneEnter, enable); }

void BossController::ShowViewRange(bool active) {
    if (viewRange) viewRange->SetActive(active);
}

void BossController::PlayPhaseSound(AudioSource* source, float pitch) {
    if (!SoundManager::IsOn() || !source || !source->clip()) return;
    source->Stop();
    source->pitch = pitch;
    source->volume = SoundManager::Volume();
    source->SetTime(0);
    source->Play();
}

void BossController::TurnHead(Transform* head, Vector3 from, Vector3 to, float seconds, bool deadZone) {
    // Without a head nothing turns and the dead zone does not change either. A turn still running
    // is stopped first, so that two tweens do not drive the same head.
    if (!head) return;
    Tweens::Kill(head);
    head->SetEulerAngles(from);
    Ref<BossController> self = this;
    DORotate(head, to, seconds).OnComplete([self, deadZone] {
        if (self) self->EnableDeadZone(deadZone);
    });
}

void BossController::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    switch (current) {
        case GameState::Init: {
            elapsed = 0;
            process = 0;
            waveCount = -1;
            isKillTime = false;
            Init();
            isTimeOut = false;
            GameConfig* config = DataManager::GameConfig();
            currentTime = totalTime * (config ? config->gameTimeScale() : 1.0f);
            // Set to the starting second, so Update posts no OnTimeUpdate for it: a 60 s round
            // first posts 59.
            lastTimeOut = (int)currentTime;
            EnableDeadZone(false);
            victims.clear();
            break;
        }
        case GameState::Ready:
            break;
        case GameState::Play: {
            // A resume after a pause may come without its flag.
            const bool resume = data.has_value() ? std::any_cast<bool>(data) : last == GameState::Pause;
            if (!resume) {
                if (!schedules.empty()) {
                    fsm->Initialize(schedules.front().get());
                } else {
                    RoundOutcome::Win(3.0f, this);
                }
            } else {
                // The machine is not restarted on a resume, so the phase in progress is kept, but
                // catches from before the pause are dropped.
                EnableDeadZone(false);
                victims.clear();
            }
            break;
        }
        case GameState::Complete:
            EnableDeadZone(false);
            fsm->Clear();
            break;
        default:
            ShowViewRange(false);
            break;
    }
}

void BossController::Update() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    Unit::Update();
    if (isTimeOut) return;
    // Entered once per round, as `isTimeOut` makes later updates return above. The state made here
    // is outside the chain and gets no OnDone, so no phase follows it.
    if (elapsed >= currentTime) {
        soliderIndex = 0;
        elapsedToPerKill = totalTimeToKill = 0;
        isTimeOut = true;
        timeOutState_ =
            std::make_unique<RedLightFiniteState>(this, fsm.get(), headTf.get(), 10.0f, audioOnnRedLight.get());
        fsm->ChangeState(timeOutState_.get());
        EventDispatcherExtension::PostEvent(EventID::OnTimeUpdate, 0);
        EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    }
    const int s = (int)Mathf::Floor(currentTime - elapsed);
    if (s != lastTimeOut) {
        lastTimeOut = s;
        EventDispatcherExtension::PostEvent(EventID::OnTimeUpdate, s);
    }
    elapsed += Time::deltaTime;
    process = currentTime > 0 ? elapsed / currentTime : 1.0f;
}

void BossController::LateUpdate() {
    if (!isKillTime && !isTimeOut) return;
    EventDispatcherExtension::PostEvent(EventID::OnKillTimeUpdate, elapsedToKill);
    elapsedToKill += Time::deltaTime;
    elapsedToPerKill += Time::deltaTime;
    if (victims.empty()) return;
    // totalTimeToKill sums the drawn gaps, not real time. With timeReady 2 the limit is 1.75, and
    // as a gap is at most 0.2 s, at least nine shots (9 x 0.2 = 1.8) come before the rest follow
    // one per frame. The timers also run while `victims` is empty, so a late catch may be shot
    // without a further wait.
    if (elapsedToPerKill >= intervalToKill || totalTimeToKill >= timeReady - 0.25f) Shoot();
}

void BossController::Shoot() {
    Ref<GameObject> victim = victims.front();
    victims.erase(victims.begin());
    // The index moves on even past an empty guard slot; that victim still gets the OnAttack
    // message, only without a guard firing.
    if (soliderIndex < (int)soliders.size() && soliders[soliderIndex] && victim)
        soliders[soliderIndex]->Fire(victim.get());
    soliderIndex += 1;
    auto msg = std::make_shared<MessageAttack>();
    msg->source = gameObject;
    msg->attacker = gameObject;
    msg->victim = victim;
    msg->delayToDeath = 0.25f;
    msg->forceDeath = isTimeOut;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    elapsedToPerKill = 0;
    intervalToKill = Random::Range(0.0f, 0.2f);
    totalTimeToKill += intervalToKill;
}

void BossController::OnDeadZoneHandle(const std::any& obj) {
    GameObject* gamer = std::any_cast<GameObject*>(obj);
    // With nextTargetForSniper 1, wave 0 marks one gamer, wave 1 two, and from wave 4 on the clamp
    // holds the quota at five. Gamers caught beyond it, or after the time-out, go to the guards'
    // list below.
    if (isSniperMode && !isTimeOut &&
        countTargetForSniper < Mathf::Clamp(nextTargetForSniper * waveCount + 1, 1, 5)) {
        countTargetForSniper += 1;
        auto msg = std::make_shared<MessageAttack>();
        msg->attacker = viewRange;
        msg->victim = gamer;
        EventDispatcherExtension::PostEvent(EventID::OnSniperTarget, msg);
        return;
    }
    if (std::find(victims.begin(), victims.end(), gamer) == victims.end()) victims.emplace_back(gamer);
}

// Reaching safety cancels a guard's shot that is still waiting. Sniper marks are not touched, as
// AimController keeps those in its own list.
void BossController::OnSafeZoneEnterHandle(const std::any& obj) {
    GameObject* gamer = std::any_cast<GameObject*>(obj);
    auto it = std::find(victims.begin(), victims.end(), gamer);
    if (it != victims.end()) victims.erase(it);
}

void BossController::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (msg && msg->eventID == EventID::OnUITimeBuff) {
        // Only the clock grows, not the schedule, so `process` drops back: at 30 of 60 s, 20 extra
        // seconds would take it from 0.5 to 0.375. After the time-out the extra time has no
        // effect, because Update returns before it reads the clock.
        GameConfig* config = DataManager::GameConfig();
        currentTime += config ? config->buffTimeExtra : GameConfig{}.buffTimeExtra;
    }
}
