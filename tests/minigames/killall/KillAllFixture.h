#pragma once
// The kill-all hall loaded directly at the low level (11 bots), headless on the seeded 1/60 s clock, with what the
// kill-all tests reach for: the user, the clock, the bots, and ways to place gamers and to strike.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/killall/GamerKillAll.h"
#include "minigames/killall/PlayerKillAll.h"
#include "scenes/rounds/KillAllScene.h"
#include "support/game/RoundFixture.h"

namespace killall_test {

class KillAllTest : public testing_support::RoundTest {
protected:
    PlayerKillAll* user = nullptr;
    TimeCoundownBase* clock = nullptr;
    std::vector<GameState> states;  // every state change from the start of play
    std::any waitData, overData;    // what WaitGameOver and GameOver carried
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any& d) {
        states.push_back(s);
        if (s == GameState::WaitGameOver) waitData = d;
        if (s == GameState::GameOver) overData = d;
    };

    // `roundSeconds` sets the clock before its Init.
    void StartRound(float roundSeconds = KillAllScene::RoundSeconds) {
        LoadRound(KillAllScene::SceneName, Quality::Low, [&] {
            user = engine::FindObjectOfType<PlayerKillAll>();
            clock = engine::FindObjectOfType<TimeCoundownBase>();
            ASSERT_TRUE(user && clock);
            clock->totalTime = roundSeconds;
        });
        StartPlay();
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        RoundTest::TearDown();
    }
    int Count(GameState s) const { return (int)std::count(states.begin(), states.end(), s); }

    static std::vector<GamerKillAll*> Bots(bool living = true) {
        std::vector<GamerKillAll*> out;
        for (auto* b : engine::GameObject::FindObjectsOfType<GamerKillAll>())
            if (!living || !b->isDead) out.push_back(b);
        return out;
    }
    // A blow of the user's on `victim` (it dies a frame later).
    void Strike(engine::GameObject* victim, bool forced = false, float delay = 0) {
        auto msg = std::make_shared<MessageAttack>();
        msg->attacker = user->gameObject;
        msg->victim = victim;
        msg->forceDeath = forced;
        msg->delayToDeath = delay;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    }
    // Kills bots until `left` are alive.
    void KillUntil(int left) {
        auto bots = Bots();
        for (size_t i = left; i < bots.size(); ++i) Strike(bots[i]->gameObject);
        Frames(3);
    }
    // Takes a living bot off its agent and stands it at `at` (it stays in play, only no longer walks).
    static void Hold(GamerKillAll* bot, engine::Vector3 at) {
        if (bot->agent) bot->agent->SetEnabled(false);
        bot->fsm->Clear();
        bot->transform->SetPosition(at);
        if (bot->rigid) {
            bot->rigid->SetPosition(at);
            bot->rigid->SetVelocity(engine::Vector3::zero());
        }
    }
    // Puts the user at `at`, facing +z, standing still.
    void Place(engine::Vector3 at) {
        user->transform->SetPosition(at);
        user->transform->SetEulerAngles(engine::Vector3::zero());
        user->rigid->SetPosition(at);
        user->rigid->SetVelocity(engine::Vector3::zero());
    }
    // A buff's start or end as the buff manager announces it.
    static void Buff(EventID buff, bool on) {
        auto msg = std::make_shared<MessageBuff>();
        msg->eventID = buff;
        EventDispatcherExtension::PostEvent(on ? EventID::OnBuffActive : EventID::OnBuffDeActive, msg);
    }
    static void Tap() { InputManager::OnTouchUp.Invoke(); }
};

}  // namespace killall_test
