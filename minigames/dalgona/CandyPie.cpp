/*
 * Turns detector reports into the candy round's result: outer pieces coming out add up to a win, a
 * cut in the inner shape breaks the candy and loses. InitDetect binds the detectors at Start. Both
 * results are requested by one-second tweens targeted at this object, so Continue can cancel a
 * pending one with a single Kill before it leads the round back to Play.
 */
#include "minigames/dalgona/CandyPie.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "minigames/dalgona/CutDetector.h"
#include "minigames/dalgona/OutDetector.h"

using namespace engine;

void CandyPie::Start() { InitDetect(); }

void CandyPie::OnEnable() {
    GameStateManager::OnStateChanged += {this, &CandyPie::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &CandyPie::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &CandyPie::OnBuffDeActiveHandle});
}

void CandyPie::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &CandyPie::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &CandyPie::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &CandyPie::OnBuffDeActiveHandle});
}

void CandyPie::InitDetect() {
    for (auto& d : inDetectList) {
        if (!d) continue;
        d->OnCuted += {this, &CandyPie::OnCutInPiece};
        // A time of 0 snaps the segment to its rest pose and arms it immediately, without a glide.
        d->ResetDetect(0);
    }
    for (auto& o : outDetectList)
        if (o) o->OnCompleted += {this, &CandyPie::OnCompleOutPiece};
    totalOutPiece = 0;
    isBroken = false;
}

void CandyPie::Update() {
    if (DebugMode::DevKeyDown(KeyCode::R)) Continue();
}

void CandyPie::OnCompleOutPiece() {
    totalOutPiece += 1;
    SoundManager::Play("sfx_candy_cut");
    // Equality, unlike the >= in IsCut, keeps a report beyond the total from scheduling a second
    // win.
    if (totalOutPiece != (int)outDetectList.size()) return;
    Ref<CandyPie> self = this;
    Tweens::DelayedCall(
        1.0f, [self] { RoundOutcome::Win(2.5f, self.get()); }, true)
        .SetTarget(this);
}

void CandyPie::OnCutInPiece() {
    // A shape already cut free, or one already broken, breaks no further.
    if (isBroken || IsCut()) return;
    // Every segment reports to this handler, so the flag lets only the first cut start a loss.
    isBroken = true;
    SoundManager::Play("sfx_candy_break");
    for (auto& o : outDetectList)
        if (o && !o->isCompleted) o->ActivePhysic(true);
    // ActivePhysic leaves the detect colliders as they are; a later cut reported by another
    // segment is turned away by isBroken.
    for (auto& d : inDetectList)
        if (d) d->ActivePhysic(true);
    Tweens::DelayedCall(
        1.0f, [] { RoundOutcome::Lose(std::any(), false, -1); }, true)
        .SetTarget(this);
}

bool CandyPie::FreeRandomPiece() {
    std::vector<std::pair<float, OutDetector*>> order;
    for (auto& o : outDetectList)
        if (o) order.emplace_back(Random::Range(0.0f, 1.0f), o.get());
    // Sorting by random keys shuffles the pieces: keys 0.7, 0.2, 0.5 give second, third, first. If
    // the second is already out, the third is freed.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [key, piece] : order)
        if (!piece->isCompleted) {
            piece->SetComplete();
            return true;
        }
    return false;
}

void CandyPie::OnBuffActiveHandle(const std::any& obj) {
    // The payload must hold exactly this pointer type; any_cast throws on anything else.
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg || msg->eventID != EventID::OnUIHelpBuff) return;
    if (FreeRandomPiece()) FreeRandomPiece();
}

void CandyPie::Continue() {
    // The time is never 0, so each segment glides back and arms itself only when its own glide
    // ends.
    for (auto& d : inDetectList)
        if (d) d->ResetDetect(Random::Range(0.25f, 1.0f));
    // Finished pieces stay out and stay counted: with 3 of 5 out, the revived user needs 2 more.
    for (auto& o : outDetectList)
        if (o && !o->isCompleted) o->ResetDetect(Random::Range(0.25f, 1.0f));
    isBroken = false;
    Tweens::Kill(this);  // a break's pending loss belongs to the round before the revive
    GameStateManager::Ready();
    // Must follow the Kill above, which would cancel this tween too, as both use the same target.
    Tweens::DelayedCall(
        1.0f,
        [] {
            // If the round has left Ready during the second, Play is not forced on it.
            if (GameStateManager::CurrentState() == GameState::Ready) GameStateManager::Play();
        },
        true)
        .SetTarget(this);
}

void CandyPie::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::RebornContinue) Continue();
}
