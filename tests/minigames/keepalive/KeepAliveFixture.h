#pragma once
// The keep-alive deck loaded directly (its 15 throwers at every level), headless on the seeded 1/60 s clock, with
// what the keep-alive tests reach for: the user, the clock, the bots, and ways to hold and place gamers, to report
// range entries, to strike and to switch buffs.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

#include "core/GameStateManager.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/keepalive/GamerKeepAlive.h"
#include "minigames/keepalive/PlayerKeepAlive.h"
#include "scenes/rounds/KeepAliveScene.h"
#include "support/game/RoundFixture.h"

namespace keepalive_test {

class KeepAliveTest : public testing_support::RoundTest {
protected:
    PlayerKeepAlive* user = nullptr;
    TimeCoundownBase* clock = nullptr;
    std::vector<std::pair<GameState, std::any>> states;  // every state change from the start of play
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any& d) {
        states.emplace_back(s, d);
    };

    void StartRound() {
        LoadRound(KeepAliveScene::SceneName, Quality::Low, [&] {
            user = PlayerKeepAlive::instance.get();
            clock = engine::FindObjectOfType<TimeCoundownBase>();
            ASSERT_TRUE(user && clock);
        });
        StartPlay();
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        RoundTest::TearDown();
    }
    int Count(GameState s) const {
        return (int)std::count_if(states.begin(), states.end(), [s](const auto& e) { return e.first == s; });
    }
    std::any Data(GameState s) const {
        for (size_t i = states.size(); i-- > 0;)
            if (states[i].first == s) return states[i].second;
        return {};
    }

    static std::vector<GamerKeepAlive*> Bots(bool living = true) {
        std::vector<GamerKeepAlive*> out;
        for (auto* b : engine::GameObject::FindObjectsOfType<GamerKeepAlive>())
            if (!living || !b->isDead) out.push_back(b);
        return out;
    }
    // Takes a living bot off its agent and out of the round's motion, standing at `at`, its range and sensor off.
    static void Hold(GamerKeepAlive* bot, engine::Vector3 at) {
        if (bot->agent) bot->agent->SetEnabled(false);
        if (bot->attackRange) bot->attackRange->SetActive(false);
        bot->fsm->Clear();
        bot->transform->SetPosition(at);
        if (bot->rigid) {
            bot->rigid->SetKinematic(true);
            bot->rigid->SetPosition(at);
        }
    }
    // Every bot held in a row far behind the deck, so only what a test sets up happens on it.
    void HoldAll() {
        int i = 0;
        for (auto* b : Bots()) Hold(b, engine::Vector3(-14.0f + 2 * i++, 0, 30));
    }
    // Puts the user at `at`, facing +z, standing still.
    void Place(engine::Vector3 at) {
        user->transform->SetPosition(at);
        user->transform->SetEulerAngles(engine::Vector3::zero());
        user->rigid->SetPosition(at);
        user->rigid->SetVelocity(engine::Vector3::zero());
    }
    // What a range sensor of `owner` reports when `victim` enters (or leaves) it.
    static void Range(engine::GameObject* owner, engine::GameObject* victim, bool enter = true) {
        auto msg = std::make_shared<MessageAttackRange>();
        msg->source = owner;
        msg->victim = victim;
        EventDispatcherExtension::PostEvent(enter ? EventID::OnAttackInRange : EventID::OnAttackOutRange, msg);
    }
    // A blow on `victim`, as a projectile posts it.
    static void Strike(engine::GameObject* victim, engine::GameObject* attacker, bool forced = false, float delay = 0) {
        auto msg = std::make_shared<MessageAttack>();
        msg->attacker = attacker;
        msg->victim = victim;
        msg->forceDeath = forced;
        msg->delayToDeath = delay;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    }
    // A buff's start or end as the buff manager announces it.
    static void Buff(EventID buff, bool on) {
        auto msg = std::make_shared<MessageBuff>();
        msg->eventID = buff;
        EventDispatcherExtension::PostEvent(on ? EventID::OnBuffActive : EventID::OnBuffDeActive, msg);
    }
    static void Tap() { InputManager::OnTouchUp.Invoke(); }
};

}  // namespace keepalive_test
