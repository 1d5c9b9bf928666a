/*
 * Runs a marbles round by reacting to game states, finger events, the clock and the frame update.
 * Init leads through a delayed call to GameReady, and that through another to Play, while a revive
 * enters at Reborn. Finger events fill shootDir and shootPower, which go to the launcher.
 * CheckBoard and the clock handler both end in the KillAll coroutine, and TakeHold ends in a win.
 * InputOpen is the gate they share: once isCompleted or isGameOver is set, no second result can
 * start from here.
 */
#include "minigames/marbles/MarbleGame.h"

#include <algorithm>

#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tween.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/marbles/PlayerMarble.h"
#include "minigames/marbles/PredictionManager.h"
#include "ui/UICountDownBase.h"

using namespace engine;

namespace {
constexpr float kRestSpeed = 0.05f;  // below this a marble lies still
constexpr float kMinPower = 0.1f;    // a weaker release throws nothing
}  // namespace

void MarbleGame::OnEnable() {
    GameStateManager::OnStateChanged += {this, &MarbleGame::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &MarbleGame::OnTimeCoundownChanged};
    Input::OnFingerDown += {this, &MarbleGame::OnFingerDown};
    Input::OnFingerUpdate += {this, &MarbleGame::OnFingerUpdate};
    Input::OnFingerUp += {this, &MarbleGame::OnFingerUp};
}

void MarbleGame::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &MarbleGame::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &MarbleGame::OnTimeCoundownChanged};
    Input::OnFingerDown -= {this, &MarbleGame::OnFingerDown};
    Input::OnFingerUpdate -= {this, &MarbleGame::OnFingerUpdate};
    Input::OnFingerUp -= {this, &MarbleGame::OnFingerUp};
    // Drops the delayed Ready and Play calls, which carry this object as their target, so neither
    // fires after the referee is switched off.
    Tweens::Kill(this);
    executing_ = false;
}

void MarbleGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Init) InitGame();
    if (current == GameState::RebornContinue) Reborn();
}

// ---- the round ----

void MarbleGame::InitGame() {
    if (player) player->Init();
    // The call runs readyDelay seconds later, so it holds a Ref and tests it first; the referee
    // may be gone by then.
    Ref<MarbleGame> self = this;
    Tweens::DelayedCall(
        readyDelay,
        [self] {
            if (self) self->GameReady();
        },
        true)
        .SetTarget(this);
}

void MarbleGame::GameReady() {
    GameStateManager::Ready();
    currentReborn = 0;
    isCompleted = isGameOver = false;
    delayCheck = 0.5f;
    // The crowd's real size replaces the editor's totalPlayer before the count is first shown.
    totalPlayer = (int)gamers.size();
    ShowCount();
    // The hand is empty here because InitGame ran the launcher's Init, which clears it; otherwise
    // TakeMarble would place nothing.
    if (player) player->TakeMarble();
    Tweens::DelayedCall(
        playDelay, [] { GameStateManager::Play(); }, true)
        .SetTarget(this);
}

void MarbleGame::Reborn() {
    // A revive during the execution (the development key) ends it where it stands.
    StopAllCoroutines();
    executing_ = false;
    GameStateManager::Ready(true);
    DebugMode::Log("Reborn");
    EndDrag();
    // This sets the count and does not add to it. With rebornMarbles 3 and an empty hand,
    // TakeMarble below puts one in hand and leaves 2 to place. totalPlayer is not touched, so
    // those already shot stay counted out.
    if (player) player->SetCurrentMarbles(rebornMarbles);
    isCompleted = isGameOver = false;
    delayCheck = 0.5f;
    currentReborn = rebornMarbles;
    if (player) player->TakeMarble();
    Tweens::DelayedCall(
        playDelay, [] { GameStateManager::Play(); }, true)
        .SetTarget(this);
}

void MarbleGame::SetPrediction(bool b) {
    isPrediction = b;
    // DisablePrediction takes the opposite sense, hence the negation. The wish is kept in
    // isPrediction even when the scene has no preview.
    if (PredictionManager* preview = PredictionManager::instace.get()) preview->DisablePrediction(!b);
}

void MarbleGame::ShowCount() const { UICountDownBase::SetTotalPlayer(totalPlayer); }

// ---- input ----

bool MarbleGame::InputOpen() const {
    const GameState s = GameStateManager::CurrentState();
    return (s == GameState::Ready || s == GameState::Play) && !RoundOutcome::Decided() && !isCompleted && !isGameOver;
}

void MarbleGame::EndDrag() {
    isTouch = false;
    // Release, win, loss and revive all come through here, so no drag outlives the state it began
    // in.
    finger_ = -1;
    if (PredictionManager* preview = PredictionManager::instace.get()) preview->HidePrediction(true);
}

void MarbleGame::OnFingerDown(Finger* f) {
    if (isTouch || !InputOpen()) return;
    finger_ = f->index;
    startPos = f->screenPosition;
    shootDir = Vector2::zero();
    // A tap that brings no update keeps power 0, so its release stays under kMinPower and throws
    // nothing.
    shootPower = 0;
    isTouch = true;
    if (PredictionManager* preview = PredictionManager::instace.get()) preview->HidePrediction(false);
}

void MarbleGame::OnFingerUpdate(Finger* f) {
    if (!isTouch || f->index != finger_ || !InputOpen()) return;
    shootDir = f->screenPosition - startPos;
    // The power is the finger's speed at this moment, not the length of the drag.
    shootPower = Mathf::Clamp01(f->screenDelta().magnitude() / maxDrag);
    if (player) player->UpdateDirection(shootDir.normalized(), shootPower, isPrediction);
}

void MarbleGame::OnFingerUp(Finger* f) {
    // Lifting another finger changes nothing. When the drag's own finger lifts after input has
    // closed, the throw is skipped but the drag is still ended below.
    if (!isTouch || f->index != finger_) return;
    if (player && InputOpen()) {
        if (shootPower > kMinPower)
            player->Push(shootDir, shootPower);
        else
            player->ResetDirection();
    }
    EndDrag();
}

// ---- win and loss ----

void MarbleGame::TakeHold(GameObject* marble) {
    if (!marble || !player || !InputOpen()) return;
    auto* body = marble->GetComponent<Rigidbody>();
    // Only a thrown marble of the round counts (not the preview's copy, not the one in hand).
    const auto& thrown = player->marblesOnGame;
    if (!body ||
        std::find_if(thrown.begin(), thrown.end(), [body](const auto& m) { return m.get() == body; }) == thrown.end())
        return;
    // A marble still rolling through the hole is not a win yet. The scene repeats the call, so the
    // test passes once the speed drops below 0.05.
    if (body->speed() >= kRestSpeed) return;
    // Set before the win is reported, so a repeated call for the same marble stops at InputOpen.
    isCompleted = true;
    EndDrag();
    RoundOutcome::Win(completeDelay, this);
}

void MarbleGame::Update() {
    if (DebugMode::DevKeyDown(KeyCode::R)) Reborn();
    if (DebugMode::DevKeyDown(KeyCode::P)) SetPrediction(!isPrediction);
    CheckBoard();
}

void MarbleGame::CheckBoard() {
    if (!player || player->marblesOnGame.empty() || !InputOpen()) return;
    int resting = 0;
    for (const auto& m : player->marblesOnGame) {
        if (m && m->speed() >= kRestSpeed) {
            // One moving marble restarts the whole wait, so the half second has to be unbroken.
            delayCheck = 0.5f;
        } else {
            ++resting;  // a marble gone from the board lies nowhere and moves no more
        }
    }
    // Every marble of the round: those thrown, none in hand or on its way, none left to place.
    if (resting != (int)player->marblesOnGame.size() || !player->IsSpent()) return;
    // Counts down one frame at a time. With frames of 0.2 s, 0.5 goes to 0.3, 0.1 and -0.1, and
    // the fourth still frame starts the loss.
    if (delayCheck >= 0) {
        delayCheck -= Time::deltaTime;
        return;
    }
    StartCoroutine(KillAll(!TimeCoundownBase::IsCanReborn(0.8f)));
}

void MarbleGame::OnTimeCoundownChanged(int countDown, int, float process) {
    if (countDown <= 0) {
        // Play is asked for separately because InputOpen also accepts Ready.
        if (GameStateManager::CurrentState() == GameState::Play && InputOpen()) StartCoroutine(KillAll(true));
        return;
    }
    if (process <= 0.5f) return;
    const int r = Random::Range(0, 20);
    // With 16 gamers a draw of 16 or more shoots nobody, and neither does a draw of someone dead
    // or already targeted; there is no second draw. So some ticks of the second half pass without
    // a shot.
    if (r >= (int)gamers.size()) return;
    PlayerBase* gamer = gamers[r].get();
    if (gamer && !gamer->isDeath && !IsTargeted(gamer)) Execute(gamer);
}

Routine MarbleGame::KillAll(bool canReborn) {
    // Closes InputOpen before anything else, so neither TakeHold nor CheckBoard can decide the
    // round while this coroutine is suspended.
    isGameOver = true;
    EndDrag();
    // When Lose returns false the coroutine ends here: nobody is shot and no GameOver is
    // requested.
    if (!RoundOutcome::Lose(canReborn, canReborn, -1, this)) co_return;
    executing_ = true;
    for (size_t i = 0; i < gamers.size(); ++i) {
        PlayerBase* gamer = gamers[i].get();
        // Someone the clock's shot is already on its way to is passed over. Skipped gamers cost no
        // pause, as the wait below follows a shot only.
        if (!gamer || gamer->isDeath || IsTargeted(gamer)) continue;
        Execute(gamer);
        co_await WaitForSeconds(Random::Range(0.25f, 1.0f));
    }
    // The last shots land before the result covers the field (a guard that never fires is not waited for long).
    const float giveUp = Time::unscaledTime + 3.0f;
    co_await WaitUntil([this, giveUp] { return targeted_.empty() || Time::unscaledTime > giveUp; });
    executing_ = false;
    // The state may have changed during the waits, so GameOver is requested only if the round is
    // still waiting for it.
    if (GameStateManager::CurrentState() == GameState::WaitGameOver) GameStateManager::GameOver(canReborn);
}

// ---- shots ----

bool MarbleGame::IsTargeted(const PlayerBase* victim) const {
    return std::any_of(targeted_.begin(), targeted_.end(), [victim](const auto& t) { return t.get() == victim; });
}

void MarbleGame::Execute(PlayerBase* victim) {
    // Listed before the shot is asked for, so IsTargeted holds back a second one while this is
    // pending. It must also come before land, which runs at once when there is no guard and takes
    // the entry out again.
    targeted_.emplace_back(victim);
    SoliderController* guard = nullptr;
    if (!soliders.empty()) guard = soliders[Random::Range(0, (int)soliders.size())].get();
    Ref<MarbleGame> self = this;
    Ref<PlayerBase> target = victim;
    Ref<SoliderController> shooter = guard;
    auto land = [self, target, shooter](Transform*) {
        if (!self) return;
        auto& list = self->targeted_;
        // Entries whose gamer no longer exists go too; left in, they would keep KillAll waiting
        // until its 3 s limit.
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& t) { return !t || t == target; }),
                   list.end());
        // A victim that died in the meantime is not counted a second time, yet its entry has
        // already been removed above.
        if (!target || target->isDeath) return;
        self->totalPlayer -= 1;
        target->Death(shooter ? shooter->transform : nullptr);
        self->ShowCount();
    };
    if (guard)
        guard->Fire(victim->gameObject, std::move(land));
    else
        land(nullptr);
}
