/*
 * Advances a round clock while the game is in Play or `startAt` and publishes its count through a
 * static event. State changes and buff messages alter `totalTime`; Update compares it with
 * `elapsed` and hands new counts to Report, which notifies listeners and plays the sounds.
 */
#include "gameplay/round/TimeCoundownBase.h"

#include <cmath>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/audio/SoundManager.h"

using namespace engine;

void TimeCoundownBase::OnEnable() {
    // The static flag outlives the scene, so a fresh clock overwrites what the former one left,
    // while a re-enabled clock that has run out stays run out.
    runOut_ = isTimeOut;
    GameStateManager::OnStateChanged += {this, &TimeCoundownBase::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &TimeCoundownBase::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive,
                                               {this, &TimeCoundownBase::OnBuffDeActiveHandle});
    if (!OnTimeCoundownChanged.Empty()) OnTimeCoundownChanged.Invoke((int)totalTime, (int)totalTime, process);
}

void TimeCoundownBase::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &TimeCoundownBase::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &TimeCoundownBase::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &TimeCoundownBase::OnBuffDeActiveHandle});
}

void TimeCoundownBase::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Play) return;
    if (current == GameState::Init) {
        GameConfig* config = DataManager::GameConfig();
        totalTime *= config ? config->gameTimeScale() : 1.0f;
    }
    if (warningImage) warningImage->SetActive(false);
}

void TimeCoundownBase::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg || msg->eventID != EventID::OnUITimeBuff) return;
    GameConfig* config = DataManager::GameConfig();
    // `isTimeOut` is not cleared here, so a buff that arrives after the run-out does not restart
    // the clock.
    totalTime += config ? config->buffTimeExtra : GameConfig{}.buffTimeExtra;
}

void TimeCoundownBase::Report(int countDown) {
    lastTimeOut = countDown;
    OnTimeCoundownChanged.Invoke(countDown, (int)totalTime, process);
    if (countDown == 11) {
        SoundManager::Play("sfx_ten_to_one");
        if (warningImage) warningImage->SetActive(true);
    } else if (countDown <= 10) {
        // Count 10 plays sfx_timer_0 and 9 plays sfx_timer_1. Testing != 0 also covers the run-out
        // count -1, since -1 % 2 is -1 in C++.
        SoundManager::Play(countDown % 2 != 0 ? "sfx_timer_1" : "sfx_timer_0");
    }
}

void TimeCoundownBase::Update() {
    const GameState state = GameStateManager::CurrentState();
    if (state != GameState::Play && state != startAt) return;
    if (!isTimeOut) {
        bool runsOutNow = false;
        if (totalTime <= elapsed) {
            // Both flags are set before Report, so listeners called from it already see IsRunOut()
            // true.
            isTimeOut = runOut_ = true;
            runsOutNow = true;
        }
        // Floor rather than a plain cast: with 60 s total and 60.02 elapsed the count is -1, where
        // truncation would give 0.
        const int countDown = (int)std::floor(totalTime - elapsed);
        process = Mathf::Clamp01(elapsed / (totalTime > 0 ? totalTime : 1.0f));
        // The run-out frame reports even when its count repeats the last one (elapsed landing on the total).
        if (countDown != lastTimeOut || runsOutNow) Report(countDown);
        // Added after the report, so the first frame of a 60 s round shows 60, not 59.
        elapsed += Time::deltaTime;
    } else if (state == GameState::Play) {
        OnTimeCoundownChanged.Invoke(0, (int)totalTime, 1.0f);
    }
}
