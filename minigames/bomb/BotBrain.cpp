/*
 * Runs a small behaviour machine on top of the inherited walking and knock-back code. Update
 * watches the current behaviour for its end or for danger, SetBotActive records the next one, and
 * ActiveChanged turns it into a destination or a stand timer. ActiveChanged runs on a real change
 * only, so a restart of the same behaviour has to pass through None first.
 */
#include "minigames/bomb/BotBrain.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "minigames/bomb/BombGameplayManager.h"

using namespace engine;

namespace PlovisMiniGame {

void BotBrain::SetBotActive(BotActiveState value) {
    _lastActive = _botActive;
    _botActive = value;
    if (value != _lastActive) ActiveChanged(value);
}

// The upper bound is exclusive: the draw is 1, 2 or 3, and None never comes up.
BotBrain::BotActiveState BotBrain::RandomAction() { return (BotActiveState)Random::Range(1, 4); }

void BotBrain::StartRun() { SetBotActive(RandomAction()); }

void BotBrain::SetRandomAction() {
    const BotActiveState s = RandomAction();
    // Without the step through None, drawing Run during Run would count as no change: the bot
    // would keep its reached destination and get no new one.
    if (s == _botActive) SetBotActive(BotActiveState::None);
    SetBotActive(s);
}

void BotBrain::ActiveChanged(BotActiveState value) {
    switch (value) {
        case BotActiveState::Run:
        case BotActiveState::RunRandom:
            MoveTo(BombGameplayManager::GetRunPosition(value == BotActiveState::Run));
            break;
        case BotActiveState::Idle:
            idleTimeLeft = idleTime;
            break;
        default:
            break;
    }
}

void BotBrain::Update() {
    // Out of play nothing is decided; a knock-back owns the body until it has died down.
    if (IsOutOfPlay(currentState) || currentState == PlayerState::Backwards) return;
    // A missing or disabled agent counts as not arrived, so its distance is not read then.
    const bool arrived = agent && agent->enabled() && agent->remainingDistance() <= agent->stoppingDistance;
    switch (_botActive) {
        case BotActiveState::Idle:
            if (idleTimeLeft > 0)
                idleTimeLeft -= Time::deltaTime;
            else
                SetRandomAction();
            SetState(PlayerState::Idle);
            break;
        case BotActiveState::RunRandom:
            if (arrived) {
                SetRandomAction();
            } else if (!BombGameplayManager::WithInTheBorder(transform->position())) {
                SetBotActive(BotActiveState::None);
                SetBotActive(BotActiveState::Run);
            }
            break;
        case BotActiveState::Run:
            if (arrived) {
                SetRandomAction();
            } else if (!BombGameplayManager::IsSafeArea(transform->position())) {
                SetBotActive(BotActiveState::None);
                SetBotActive(BotActiveState::RunRandom);
            }
            break;
        default:
            break;
    }
}

}  // namespace PlovisMiniGame
