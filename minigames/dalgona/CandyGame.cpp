/*
 * Runs the executions of the candy round: stray bots late in the clock, the whole crowd at the
 * time-out, and the user after a loss. Each goes through Execute, which marks the victim as
 * targeted and leaves the count, the death and any follow-up to a callback run at the shot. A loss
 * reaches ShootUserLater through the state change, or through KillAll once the bots are dealt
 * with, and its callback asks for GameOver.
 */
#include "minigames/dalgona/CandyGame.h"

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "ui/UICountDownBase.h"

using namespace engine;

void CandyGame::Start() {
    if (solider) solider->queueShots = true;
    ShowCount();
}

void CandyGame::OnEnable() {
    GameStateManager::OnStateChanged += {this, &CandyGame::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &CandyGame::OnTimeCoundownChanged};
}

void CandyGame::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &CandyGame::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &CandyGame::OnTimeCoundownChanged};
    // Cancels a user shot still waiting in ShootUserLater.
    Tweens::Kill(this);
    killingAll_ = false;
}

void CandyGame::ShowCount() const { UICountDownBase::SetTotalPlayer(totalPlayer); }

// A victim's isDeath stays false until the shot lands; this list keeps the bot pickers from
// choosing it twice meanwhile.
bool CandyGame::IsTargeted(const PlayerBase* victim) const {
    return std::any_of(targeted_.begin(), targeted_.end(), [victim](const auto& t) { return t.get() == victim; });
}

void CandyGame::Execute(PlayerBase* victim, std::function<void()> then) {
    if (!victim) {
        // With no victim the follow-up still runs, so a round without a user figure can reach
        // GameOver.
        if (then) then();
        return;
    }
    targeted_.emplace_back(victim);
    Ref<CandyGame> self = this;
    Ref<PlayerBase> target = victim;
    auto land = [self, target, then = std::move(then)](Transform*) {
        if (!self) return;
        auto& list = self->targeted_;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& t) { return !t || t == target; }),
                   list.end());
        // Each victim counts once, whatever was asked of the guard.
        if (target && !target->isDeath) {
            self->totalPlayer -= 1;
            target->Death(self->solider ? self->solider->transform : nullptr);
            self->ShowCount();
        }
        // Runs even if the victim was already dead or gone, since GameOver may hang on it.
        if (then) then();
    };
    if (solider)
        solider->Fire(victim->gameObject, std::move(land));
    else
        land(nullptr);
}

void CandyGame::OnTimeCoundownChanged(int countDown, int, float) {
    if (countDown < 1) {
        if (!killingAll_ && GameStateManager::CurrentState() == GameState::Play) StartCoroutine(KillAll());
        return;
    }
    if (countDown > 29) return;
    // The draw covers 0 to 19 whatever the crowd's size: with 15 bots, a draw of 15 to 19 shoots
    // nobody.
    const int r = Random::Range(0, 20);
    if (r >= (int)gamers.size()) return;
    PlayerBase* bot = gamers[r].get();
    if (bot && !bot->isDeath && !IsTargeted(bot)) Execute(bot);
}

Routine CandyGame::KillAll() {
    if (GameStateManager::CurrentState() != GameState::Play) co_return;
    // Set before Lose, so that the WaitGameOver handler finds it and does not schedule a user shot
    // of its own.
    killingAll_ = true;
    // The time-out decides the round before the first shot: no cut, win or second loss can follow it.
    if (!RoundOutcome::Lose(true, true, -1, this)) {
        killingAll_ = false;
        co_return;
    }
    for (size_t i = 0; i < gamers.size(); ++i) {
        PlayerBase* bot = gamers[i].get();
        // Tested on each turn, because a bot's state can change during the waits between shots.
        if (!bot || bot->isDeath || IsTargeted(bot)) continue;
        Execute(bot);
        co_await WaitForSeconds(Random::Range(0.25f, 1.0f));
    }
    killingAll_ = false;
    ShootUserLater(true);
}

void CandyGame::ShootUserLater(bool noContinue) {
    Ref<CandyGame> self = this;
    Tweens::DelayedCall(
        userShotDelay,
        [self, noContinue] {
            // Checked after the delay: if the round no longer counts as lost, the user is spared.
            if (!self || !RoundOutcome::Lost()) return;
            self->Execute(self->player.get(), [noContinue] {
                // The shot may have waited in the guard's queue, so the state is checked again
                // before ending the round.
                if (GameStateManager::CurrentState() != GameState::WaitGameOver) return;
                if (noContinue)
                    GameStateManager::GameOver(true);
                else
                    GameStateManager::GameOver();
            });
        },
        true)
        .SetTarget(this);
}

void CandyGame::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::WaitComplete:
            if (player) player->Victory(solider ? solider->transform->position() : Vector3::zero(), 1.0f);
            break;
        case GameState::WaitGameOver:
            // The time-out's execution shoots the user itself, after the bots.
            if (!killingAll_) ShootUserLater(false);
            break;
        case GameState::RebornContinue:
            // The revived user stands up again and is one of the players left again.
            if (player && player->isDeath) {
                player->Reborn();
                // Gives back the one taken in Execute: 16 falls to 15 at the shot and returns to
                // 16. A user revived before being shot was never subtracted, hence the isDeath
                // test.
                totalPlayer += 1;
            }
            ShowCount();
            break;
        default:
            ShowCount();
            break;
    }
}
