/*
 * Referees the field as a chain of timed phases: wait, green, red, and again. Init draws the
 * lengths and links each state to the next through HandOver, which draws a new safe set after a
 * red phase and starts the routine that reveals or arms the tiles. validPlanes ties these
 * together: InitValidPlanes fills it, both routines read it tile by tile, and the gamers read it
 * through the static accessors. Init has to come before Play, which starts the first phase. Apart
 * from this chain, each reported death makes one guard fire at the victim.
 */
#include "minigames/rightchoice/RCPlaneManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"

using namespace engine;

namespace {
constexpr int kFieldTiles = 9;        // the safe set is drawn from indexes 0 to 8, whatever the field holds
constexpr float kScheduleSpan = 300;  // seconds of phases drawn at Init
// The accessors return references, so the list for the case without a manager has to outlive the
// call.
const std::vector<Ref<RCPlaneController>> kNoPlanes;
}  // namespace

const std::vector<Ref<RCPlaneController>>& RCPlaneManager::ValidPlanes() {
    return instance ? instance->validPlanes : kNoPlanes;
}

const std::vector<Ref<RCPlaneController>>& RCPlaneManager::AllPlanes() {
    return instance ? instance->planes : kNoPlanes;
}

void RCPlaneManager::Awake() {
    Character::Awake();
    instance = this;
}

void RCPlaneManager::OnDestroy() {
    // Only the manager in charge clears the pointer; one that has already been replaced must not
    // wipe out its successor.
    if (instance.get() == this) instance.reset();
}

void RCPlaneManager::OnEnable() {
    Character::OnEnable();
    // Late: the bodies are counted (the display, the user's gamer) before the guard turns to them.
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &RCPlaneManager::OnDeathHandle},
                                               DispatcherType::Late);
    GameStateManager::OnStateChanged += {this, &RCPlaneManager::OnGameStateChanged};
}

void RCPlaneManager::OnDisable() {
    Character::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &RCPlaneManager::OnDeathHandle});
    GameStateManager::OnStateChanged -= {this, &RCPlaneManager::OnGameStateChanged};
}

void RCPlaneManager::Init() {
    Character::Init();
    scheduleTimes.clear();
    schedules.clear();
    float total = 0;
    // The factor of a phase: 2 - 0.25 n (at least 1), n the entries drawn before it.
    auto factor = [this] { return Mathf::Max(2 - 0.25f * (float)scheduleTimes.size(), 1.0f); };
    // At least one round is drawn. Rounds of 20 s each would end the loop after 15, giving 45
    // states. The lengths must add up to more than zero, or the total would never reach the span.
    do {
        const float ready = timeReady;
        scheduleTimes.push_back(ready);
        // The ready entry is already in the list, so the first green has n = 1 and factor 1.75,
        // and the first red n = 2 and factor 1.5. From the second round on (n = 4 and more) the
        // factor is 1.
        const float green = Random::Range(timeGreenLightMin, timeGreenLightMax) * factor();
        scheduleTimes.push_back(green);
        const float red = Random::Range(timeRedLightMin, timeRedLightMax) * factor();
        scheduleTimes.push_back(red);
        total += ready + green + red;
    } while (total < kScheduleSpan);
    for (size_t i = 0; i + 2 < scheduleTimes.size(); i += 3) {
        schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), scheduleTimes[i]));
        // Green and red are built without a doll here and serve as timers; HandOver tells the
        // phases apart by their types.
        schedules.push_back(std::make_unique<GreenLightFiniteState>(this, fsm.get(), scheduleTimes[i + 1]));
        schedules.push_back(std::make_unique<RedLightFiniteState>(this, fsm.get(), scheduleTimes[i + 2]));
    }
    if (schedules.empty()) throw std::runtime_error("RCPlane schedule is empty!");
    fsm->Clear();
    // The last state gets no OnDone, so the chain ends there instead of starting over. The raw
    // pointers hold as long as schedules is not rebuilt.
    for (size_t i = 0; i + 1 < schedules.size(); ++i) {
        FiniteState* curr = schedules[i].get();
        FiniteState* next = schedules[i + 1].get();
        curr->OnDone = [this, curr, next] { HandOver(curr, next); };
    }
}

void RCPlaneManager::HandOver(FiniteState* curr, FiniteState* next) {
    // The end of red puts the tiles back to normal and draws the next set, so the ready phase runs
    // on a harmless field and the coming green reveals the new choice.
    if (dynamic_cast<RedLightFiniteState*>(curr)) InitValidPlanes();
    if (dynamic_cast<GreenLightFiniteState*>(next))
        StartCoroutine(CaculateValidPlanes());
    else if (dynamic_cast<RedLightFiniteState*>(next))
        StartCoroutine(ActiveValidPlanes());
    fsm->ChangeState(next);
}

void RCPlaneManager::InitValidPlanes() {
    // A shuffle by a fresh random id per index; the first totalPlanes are safe.
    std::vector<std::pair<std::string, int>> keyed;
    keyed.reserve(allPlaneIndexes.size());
    // Sorting by random keys shuffles the indexes: keys b, c, a for tiles 0, 1, 2 give the order
    // 2, 0, 1, and with totalPlanes 2 the tiles 2 and 0 are safe.
    for (int i : allPlaneIndexes) keyed.emplace_back(Random::NewGuid(), i);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    validPlaneIndexes.clear();
    for (int k = 0; k < totalPlanes && k < (int)keyed.size(); ++k) validPlaneIndexes.push_back(keyed[k].second);
    // Lowered after the draw, for the next wave: a start of 4 gives 4, 3, 2, 1 and then 1 safe
    // tile per wave.
    totalPlanes = std::max(totalPlanes - 1, 1);
    validPlanes.clear();
    for (int i = 0; i < (int)planes.size(); ++i) {
        RCPlaneController* plane = planes[i].get();
        if (!plane) continue;
        plane->Caculate(RCPlaneType::Normal);
        plane->Active(RCPlaneType::Normal);
        // Going by field index puts validPlanes in field order, not in the order drawn. A drawn
        // index beyond the field matches no tile, so fewer tiles than drawn may be safe.
        if (std::find(validPlaneIndexes.begin(), validPlaneIndexes.end(), i) != validPlaneIndexes.end())
            validPlanes.emplace_back(plane);
    }
}

bool RCPlaneManager::IsValid(const RCPlaneController* plane) const {
    return std::any_of(validPlanes.begin(), validPlanes.end(), [plane](const auto& p) { return p.get() == plane; });
}

// Tile i goes i steps after the routine starts, on the game clock: waits chained one after another would each
// end on a later frame and drift.
Routine RCPlaneManager::CaculateValidPlanes() {
    wrongPlanes.clear();
    const float start = Time::time;
    // By index: a tile destroyed while the routine waits is skipped.
    for (size_t i = 0; i < planes.size(); ++i) {
        if (RCPlaneController* plane = planes[i].get()) {
            if (IsValid(plane)) {
                plane->Caculate(RCPlaneType::Correct);
            } else {
                plane->Caculate(RCPlaneType::Wrong);
                wrongPlanes.emplace_back(plane);
            }
        }
        // This stands outside the check, so an empty entry still takes its step. With 9 entries
        // and a revealStep of 0.1 the result goes out about 0.9 s after the start.
        co_await StepAfter(start, (int)i + 1);
    }
    // The bots choose only now, after the whole field has been shown.
    EventDispatcherExtension::PostEvent(EventID::OnChoiceResult);
}

Routine RCPlaneManager::ActiveValidPlanes() {
    const float start = Time::time;
    for (size_t i = 0; i < planes.size(); ++i) {
        if (RCPlaneController* plane = planes[i].get())
            plane->Active(IsValid(plane) ? RCPlaneType::Correct : RCPlaneType::Wrong);
        co_await StepAfter(start, (int)i + 1);
    }
}

WaitUntil RCPlaneManager::StepAfter(float start, int steps) const {
    // With start 10, revealStep 0.1 and 3 steps this gives 10.2999: a frame that misses 10.3 by a
    // rounding error still counts. The lambda copies the value because it is used after this call
    // has returned.
    const float at = start + steps * revealStep - 1e-4f;
    return WaitUntil([at] { return Time::time >= at; });
}

void RCPlaneManager::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    switch (current) {
        case GameState::Init:
            allPlaneIndexes.clear();
            for (int i = 0; i < kFieldTiles; ++i) allPlaneIndexes.push_back(i);
            validPlaneIndexes.clear();
            wrongPlanes.clear();
            // InitValidPlanes lowers the count at each draw, so a new round has to restore it.
            totalPlanes = startTotalPlanes;
            Init();
            break;
        case GameState::Play: {
            // A resume after a pause may come without its flag.
            const bool resume = data.has_value() ? std::any_cast<bool>(data) : last == GameState::Pause;
            // Going on would draw another safe set and restart the schedule from its first phase.
            if (resume) break;
            // HandOver draws a set only after a red phase, so the first wave needs its own draw
            // here.
            InitValidPlanes();
            if (!schedules.empty()) fsm->Initialize(schedules.front().get());
            break;
        }
        case GameState::WaitGameOver:
        case GameState::WaitComplete:
            // The round is decided: with the machine cleared, no further phase follows.
            fsm->Clear();
            break;
        default:
            break;
    }
}

void RCPlaneManager::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim) return;
    // Without a guard the death stands all the same; nobody turns to shoot.
    std::vector<SoliderController*> guards;
    // Empty entries are left out before the draw, so the guards present share the chance evenly
    // and the pick is not null.
    for (auto& s : soliders)
        if (s) guards.push_back(s.get());
    if (guards.empty()) return;
    guards[Random::Range(0, (int)guards.size())]->Fire(msg->victim.get());
}
