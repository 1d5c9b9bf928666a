/*
 * Judges an arena round from deaths, rule-zone breaches and the clock. Deaths lower the count of
 * living gamers, and the player's own death loses the round. A breach makes the guard shoot the
 * offender, whose death then comes back through the same death event. Update looks for the win,
 * while the clock handler looks for the loss on time.
 */
#include "minigames/arena/ArenaReferee.h"

#include "core/GameStateManager.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/arena/PlayerArena.h"
#include "ui/UICountDownBase.h"

using namespace engine;

void ArenaReferee::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &ArenaReferee::OnDeathHandle},
                                               DispatcherType::Late);
    EventDispatcherExtension::RegisterListener(EventID::OnSniperTarget, {this, &ArenaReferee::OnRuleZoneHandle});
    TimeCoundownBase::OnTimeCoundownChanged += {this, &ArenaReferee::OnClock};
}

void ArenaReferee::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &ArenaReferee::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnSniperTarget, {this, &ArenaReferee::OnRuleZoneHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &ArenaReferee::OnClock};
}

void ArenaReferee::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // The display is refreshed only when the manager reports that it counted this death.
    if (GamerManager::CountDeath(msg ? msg->victim.get() : nullptr))
        UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    if (msg && player && msg->victim.get() == player->gameObject) Lose();
}

void ArenaReferee::OnRuleZoneHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim || !guard) return;
    Ref<GameObject> victim = msg->victim;
    Ref<GameObject> shooter = guard->gameObject;
    // The shot's callback can run later than this handler, so it holds its own copies of both
    // references and tests the victim again before posting the attack.
    guard->Fire(victim.get(), [victim, shooter](Transform*) {
        if (!victim) return;
        auto shot = std::make_shared<MessageAttack>();
        shot->source = shooter;
        shot->attacker = shooter;
        shot->victim = victim;
        shot->forceDeath = true;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, shot);
    });
}

void ArenaReferee::OnClock(int countDown, int, float) {
    // Ticks outside play are ignored, so a clock event during another game state cannot lose the
    // round.
    if (GameStateManager::CurrentState() == GameState::Play && (countDown < 0 || TimeCoundownBase::IsRunOut())) Lose();
}

void ArenaReferee::Lose() {
    RoundOutcome::Lose(false, false, gameOverDelay);
}

void ArenaReferee::Update() {
    // Once the outcome is decided this returns early, so a win is not declared again each frame.
    if (RoundOutcome::Decided() || !player || GameStateManager::CurrentState() != GameState::Play) return;
    // With a count of 1 and the player alive, the player is the last one standing and wins. With
    // the same count and the player dead, somebody else is left and no win is given.
    if (player->isVictory || (GamerManager::TotalPlayer <= 1 && !player->isDead)) RoundOutcome::Win();
}
