/*
 * Runs a turn order over team numbers and announces it on the event bus. Update times the current
 * turn and calls FinishTurn when it is spent; that starts DoTurnEnd, which waits, finds the next
 * team not in `deads` and opens its turn. Deaths and clock reports are only recorded, to be
 * consulted later.
 */
#include "gameplay/round/TurnBaseManager.h"

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"

using namespace engine;

void TurnBaseManager::OnEnable() {
    GameStateManager::OnStateChanged += {this, &TurnBaseManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &TurnBaseManager::OnTimeCoundownChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &TurnBaseManager::OnDeathHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTurnFinish, {this, &TurnBaseManager::OnTurnFinishHandle});
}

void TurnBaseManager::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &TurnBaseManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &TurnBaseManager::OnTimeCoundownChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &TurnBaseManager::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTurnFinish, {this, &TurnBaseManager::OnTurnFinishHandle});
}

void TurnBaseManager::OnGameStateChanged(GameState current, GameState, const std::any& data) {
    // Only a fresh round's Play (flag false); a resume without data and a revive keep the turns.
    if (current != GameState::Play || !data.has_value() || std::any_cast<bool>(data)) return;
    deads.clear();
    inDelay = false;
    elapsed = 0;
    currentTeam = 0;
    isTimeOut = false;
    totalTeam = GamerManager::TotalPlayer + 1;
    EventDispatcherExtension::PostEvent(EventID::OnTurnStart, 0);
}

void TurnBaseManager::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || inDelay || isTimeOut) return;
    if (elapsed >= turnInterval) {
        FinishTurn();
        return;
    }
    // The fraction left, not the one spent: 2.5 s into a 10 s turn posts 0.75.
    EventDispatcherExtension::PostEvent(EventID::OnTurnProcess,
                                        Mathf::Clamp01((turnInterval - elapsed) / turnInterval));
    elapsed += Time::deltaTime;
}

void TurnBaseManager::FinishTurn() {
    // Update posts only while `elapsed` is below `turnInterval`, so this post is what brings
    // listeners down to exactly 0.
    EventDispatcherExtension::PostEvent(EventID::OnTurnProcess, 0.0f);
    EventDispatcherExtension::PostEvent(EventID::OnTurnEnd, currentTeam);
    elapsed = 0;
    StartCoroutine(DoTurnEnd());
}

Routine TurnBaseManager::DoTurnEnd() {
    // Keeps Update idle during the pause; it stays true if the search below opens no turn.
    inDelay = true;
    co_await WaitForSeconds(turnDelay);
    // The loop overwrites `currentTeam`, so the steps are counted from a copy.
    const int start = currentTeam;
    // Runs up to and including `totalTeam`, so the last candidate is the team that just played:
    // with 3 teams and start 1 the order is 2, 0, 1. A sole survivor therefore gets the turn
    // again.
    for (int i = 1; i <= totalTeam; ++i) {
        const int t = (start + i) % totalTeam;
        currentTeam = t;
        if (std::find(deads.begin(), deads.end(), t) != deads.end()) continue;
        // Tested after the wait, since the clock may run out during the pause.
        if (isTimeOut) co_return;
        inDelay = false;
        EventDispatcherExtension::PostEvent(EventID::OnTurnStart, t);
        co_return;
    }
}

void TurnBaseManager::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim) return;
    // A victim without a BaseGamer is ignored. A number may be added twice, which the search
    // tolerates, and a death does not itself end the running turn.
    if (BaseGamer* gamer = msg->victim->GetComponent<BaseGamer>()) deads.push_back(gamer->teamIndex);
}

void TurnBaseManager::OnTimeCoundownChanged(int countDown, int, float) {
    // When the clock lands exactly on its total the count is 0, so only IsRunOut() tells the
    // run-out.
    if (countDown < 0 || TimeCoundownBase::IsRunOut()) isTimeOut = true;
}
