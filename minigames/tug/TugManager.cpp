/*
 * Runs a rope-pulling round between two teams by moving one transform along z and reading the
 * result from its position. Game state changes drive the flow: Init spawns the teams through
 * DOInitGamer, Ready starts the count, and Play lets Update drift the rope. Meter results, falls,
 * buffs and the clock arrive as events that change either the position or speed, the drift's
 * target. They meet in GameDone, which acts only in Play and hands the losing team to DoKillGamer.
 * That routine works from allGamers, so gamers must have announced themselves through OnInit
 * first.
 */
#include "minigames/tug/TugManager.h"

#include <cmath>
#include <typeinfo>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/tug/PlayerTug.h"
#include "minigames/tug/TugGamerBase.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

// The payload must hold exactly a Component*, because any_cast does not convert between pointer
// types. A wrong payload type throws bad_any_cast, which is itself a bad_cast, so both failures
// reach a caller as the same family of exception.
BaseGamer* AsGamer(const std::any& obj) {
    auto* gamer = dynamic_cast<BaseGamer*>(std::any_cast<Component*>(obj));
    if (!gamer) throw std::bad_cast();
    return gamer;
}

// A null pointer or a gamer that is not a TugGamerBase counts as not falling, since the cast then
// yields null.
bool IsFalling(const BaseGamer* g) {
    auto* tug = dynamic_cast<const TugGamerBase*>(g);
    return tug && tug->isFalling;
}

}  // namespace

void TugManager::Awake() { tf = transform; }

void TugManager::OnEnable() {
    // Registrations here and removals in OnDisable form matching pairs; a handler added to one
    // needs its partner in the other, or it stays subscribed after the object is disabled.
    EventDispatcherExtension::RegisterListener(EventID::OnPowerSilderResult, {this, &TugManager::OnPowerSilderResultHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnFall, {this, &TugManager::OnFallHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnInit, {this, &TugManager::OnInitHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &TugManager::OnBuffActiveHandle});
    GameStateManager::OnStateChanged += {this, &TugManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &TugManager::OnTimeCoundownChanged};
    if (ropeGo) ropeGo->SetActive(false);
    if (flagGo) flagGo->SetActive(false);
    allGamers.clear();
    AddModelsNotInUse(charPrefabs);
}

void TugManager::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnPowerSilderResult, {this, &TugManager::OnPowerSilderResultHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnFall, {this, &TugManager::OnFallHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnInit, {this, &TugManager::OnInitHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &TugManager::OnBuffActiveHandle});
    GameStateManager::OnStateChanged -= {this, &TugManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &TugManager::OnTimeCoundownChanged};
    // Ends a pull still under way, whose completion callback holds a raw this and would otherwise
    // call OnPullDone on a disabled manager.
    Tweens::Kill(transform);
}

void TugManager::OnGameStateChanged(GameState current, GameState last, const std::any&) {
    if (current == GameState::Init) {
        currentSpeed = 0;
        // Fixed here so that later changes to speed do not alter the step: a speed of 0.75 gives
        // 0.075 per fall or buff.
        speedReduce = speed * 0.1f;
        if (teamGreenTf)
            StartCoroutine(DOInitGamer(0, greenTotal, teamGreenTf->position() + Vector3(0, 0, -1) * 0.75f,
                                       Vector3(0, 0, -1), teamGreenTf.get(), {}));
        // Only the red routine carries a completion callback, so the rope, the flag and the Ready
        // request all depend on the red anchor being set.
        if (teamRedTf)
            StartCoroutine(DOInitGamer(1, redTotal, teamRedTf->position(), Vector3(0, 0, 1), teamRedTf.get(), [this] {
                if (ropeGo) ropeGo->SetActive(true);
                if (flagGo) flagGo->SetActive(true);
                GameStateManager::Ready(false);
            }));
    } else if (current == GameState::Ready) {
        StartCoroutine(DOStartCountDown());
    } else if (current == GameState::Play && last != GameState::Pause) {
        // A resume during a pull leaves the pull to end it.
        isMoving = true;
    }
}

void TugManager::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || !isMoving) return;
    Vector3 p = tf->position();
    // The rope moves with the speed from the previous frame, and the easing follows. With a target
    // of 0.75 and frames of 0.02 s, currentSpeed goes 0, 0.015, 0.0297, closing 2 % of the
    // remaining gap per frame.
    p.z += currentSpeed * Time::deltaTime;
    tf->SetPosition(p);
    if (p.z > distanceWin) GameDone(false);
    currentSpeed = Mathf::Lerp(currentSpeed, speed, Time::deltaTime);
}

void TugManager::OnPowerSilderResultHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageTug>>(obj);
    if (!msg) return;
    // A positive result moves towards green, which is -z: from z 0.5, a result of 0.8 at
    // distancePerPull 1 gives a target of -0.3.
    const float target = tf->position().z - distancePerPull * msg->result;
    // Stops the drift before the tween starts, because both write the same position.
    isMoving = false;
    SoundManager::Play("sfx_rope_pull");
    // A new pull replaces a running one. Its target was measured from where the rope is now, so
    // the rest of the interrupted travel is dropped.
    Tweens::Kill(tf);
    DOMoveZ(tf, target, pullTime).OnComplete([this] { OnPullDone(); });
}

void TugManager::OnPullDone() {
    if (std::fabs(tf->position().z) > distanceWin) GameDone(true);
    // The drift resumes at the currentSpeed it had before the pull, since Update returned early
    // and did not ease it meanwhile.
    isMoving = true;
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderActive, std::any{});
}

void TugManager::OnFallHandle(const std::any& obj) {
    BaseGamer* gamer = AsGamer(obj);
    // Only the target changes, and Update eases currentSpeed after it. From 0.75, a green fall
    // gives 0.825 and a red one 0.675; enough reductions turn the target negative, which drifts
    // the rope towards green.
    speed += gamer->teamIndex == 0 ? speedReduce : -speedReduce;
    if (dynamic_cast<PlayerTug*>(gamer)) GameDone(false);
}

void TugManager::OnInitHandle(const std::any& obj) {
    BaseGamer* gamer = AsGamer(obj);
    // A repeated announcement is dropped, so DoKillGamer does not visit the same gamer twice.
    for (auto& g : allGamers)
        if (g.get() == gamer) return;
    allGamers.emplace_back(gamer);
}

void TugManager::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg || msg->eventID != EventID::OnUITugReduceBuff) return;
    speed -= speedReduce;
    for (auto& g : allGamers)
        if (g && g->teamIndex == 1 && !g->isDead && !g->isVictory && !IsFalling(g.get())) {
            Shoot(g.get());
            return;
        }
}

void TugManager::OnTimeCoundownChanged(int countDown, int, float) {
    // The run-out frame may report 0 when the clock lands on its total exactly; from then on it reports 0.
    if (countDown < 0 || TimeCoundownBase::IsRunOut()) GameDone(tf->position().z <= 0);
}

void TugManager::GameDone(bool isWin) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // No data with either request; a lost tug offers no continue (GameOver(true) after the executions).
    const bool decided = isWin ? RoundOutcome::Win(-1, this) : RoundOutcome::Lose(std::any{}, true, -1, this);
    // The executions start only for the call whose request returned true. A win passes team 1
    // (red), a loss team 0 (green).
    if (decided) StartCoroutine(DoKillGamer(isWin ? 1 : 0));
}

void TugManager::Shoot(BaseGamer* gamer) {
    std::vector<SoliderController*> guards;
    // Empty references are filtered out first, so the random pick lands on an existing guard.
    for (auto& s : soliders)
        if (s) guards.push_back(s.get());
    if (guards.empty()) {
        gamer->Die(nullptr, 0.25f, true);
        return;
    }
    SoliderController* guard = guards[Random::Range(0, (int)guards.size())];
    // The callback runs when the shot lands, by which time the victim or the guard may be gone, so
    // it captures references and tests the victim before using it.
    Ref<BaseGamer> victim = gamer;
    Ref<GameObject> shooter = guard->gameObject;
    guard->Fire(gamer->gameObject, [victim, shooter](Transform*) {
        if (victim) victim->Die(shooter.get(), 0.25f, true);
    });
}

Routine TugManager::DOInitGamer(int team, int total, Vector3 begin, Vector3 dir, Transform* parent,
                                std::function<void()> onDone) {
    while (UILoadGame::Status() == UIAnimStatus::IsShow) co_await nullptr;
    const bool templateInactive = gamerPrefab && !gamerPrefab->activeSelf();
    const Quaternion facing = Quaternion::Euler(0, team == 0 ? 0.0f : 180.0f, 0);
    for (int i = 0; i < total; ++i) {
        if (GameStateManager::CurrentState() == GameState::Play) co_return;
        // With the pause capped at 1/total, a team of any size appears in about a second at most;
        // for 9 gamers each pause is at most 0.11 s.
        const float pause = Random::Range(0.0f, 1.0f / total);
        const float side = i % 2 == 1 ? 1.0f : -1.0f;
        // For green, i = 3 stands 0.75 + 3.75 = 4.5 behind the anchor and 0.25 to the +x side.
        const Vector3 at = begin + dir * (1.25f * i) + Vector3(1, 0, 0) * (0.25f * side);
        GameObject* copy = gamerPrefab ? Instantiate(gamerPrefab.get(), at, facing, parent) : nullptr;
        if (copy) {
            if (templateInactive) copy->SetActive(true);
            // Integer division picks the middle: 9 / 2 = 4, the fifth green gamer, takes the
            // user's model.
            const Prefab* model =
                team == 0 && i == total / 2 ? CurrentCharacterModel() : RandomCharacterModel(charPrefabs);
            for (Component* c : copy->components())
                if (IBot* bot = dynamic_cast<IBot*>(c)) {
                    bot->SetTeam(team);
                    bot->InitModel(model, nullptr);
                    break;
                }
        }
        co_await WaitForSeconds(pause);
    }
    if (onDone) onDone();
}

Routine TugManager::DOStartCountDown() { return GamerManager::DOStartCountDown(); }

Routine TugManager::DoKillGamer(int team) {
    std::vector<Ref<BaseGamer>> victims;
    // Loops by index because the routine suspends inside the loop, and an announcement arriving
    // meanwhile may grow allGamers and invalidate iterators.
    for (size_t i = 0; i < allGamers.size(); ++i) {
        BaseGamer* g = allGamers[i].get();
        if (!g || g->teamIndex != team || g->isDead || g->isVictory) continue;
        victims.emplace_back(g);
        Shoot(g);
        co_await WaitForSeconds(Random::Range(0.25f, 0.5f));
    }
    // Shots still on their way land first; a guard that never fires cannot hold the round open.
    float waited = 0;
    auto standing = [&victims] {
        for (auto& v : victims)
            if (v && !v->isDead && !v->isVictory) return true;
        return false;
    };
    while (standing() && waited < shotTimeout) {
        co_await nullptr;
        waited += Time::deltaTime;
    }
    // Brings down anyone still standing when the wait ran out; references whose gamer has been
    // destroyed are skipped.
    for (auto& v : victims)
        if (v) v->Die(nullptr, 0.25f, true);
    co_await WaitForSeconds(0.5f);
    if (team == 1)
        GameStateManager::Complete();
    else
        GameStateManager::GameOver(true);
}
