#pragma once
// Plays kill-all through the input layer as a hunter would: the finger goes down mid-screen and drags towards the
// nearest living bot (screen up is +z, right is +x), and lifts, which attacks, once that bot is within `reach`
// metres; then it goes down again. Call Step() once a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/killall/PlayerKillAll.h"

namespace testing_support {

class KillAllDriver {
public:
    float reach = 4.0f;  // metres: the finger lifts (an attack) with the prey this close
    bool fingerDown = false;
    int attacks = 0;
    float lastSteer = -1;  // the stick is re-aimed ten times a second
    float pause = 0.3f;    // seconds the finger stays up after an attack, as a hand would
    float liftedAt = -1;

    // The living bot nearest to `from` on the ground plane, or none.
    static BaseGamer* NearestLivingBot(engine::Vector3 from, float* distance = nullptr) {
        BaseGamer* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (auto& g : GamerManager::gamerList) {
            BaseGamer* b = g ? g->GetComponent<BaseGamer>() : nullptr;
            if (!b || b->isDead) continue;
            engine::Vector3 d = b->transform->position() - from;
            d.y = 0;
            if (d.magnitude() < bestD) bestD = d.magnitude(), best = b;
        }
        if (distance) *distance = bestD;
        return best;
    }

    void Step(PlayerKillAll* user) {
        if (GameStateManager::CurrentState() != GameState::Play || !user || user->isDead) {
            Lift(false);
            return;
        }
        const engine::Vector3 at = user->transform->position();
        float d = 0;
        BaseGamer* prey = NearestLivingBot(at, &d);
        if (!prey) {
            Lift(false);
            return;
        }
        if (d < reach && fingerDown) {
            Lift(true);
            return;
        }
        if (!fingerDown && engine::Time::unscaledTime - liftedAt < pause) return;
        if (fingerDown && engine::Time::unscaledTime - lastSteer < 0.1f) return;
        engine::Vector3 dir = prey->transform->position() - at;
        dir.y = 0;
        Steer(dir.normalized());
    }

    // Holds the stick full in `dir` (a ground direction), the finger going down first when it is up.
    void Steer(engine::Vector3 dir) {
        const float t = engine::Time::unscaledTime;
        lastSteer = t;
        char s[128];
        if (!fingerDown) {
            fingerDown = true;
            std::snprintf(s, sizeof s, "%.3f down 270 480\n%.3f move %.1f %.1f\n", t, t + 0.02f, 270 + dir.x * 150,
                          480 + dir.z * 150);
        } else {
            std::snprintf(s, sizeof s, "%.3f move %.1f %.1f\n", t, 270 + dir.x * 150, 480 + dir.z * 150);
        }
        Script(s);
    }
    // Lifts the finger (counted as an attack when asked).
    void Lift(bool attack) {
        if (!fingerDown) return;
        fingerDown = false;
        attacks += attack;
        liftedAt = engine::Time::unscaledTime;
        char s[64];
        std::snprintf(s, sizeof s, "%.3f up 270 480\n", engine::Time::unscaledTime);
        Script(s);
    }

private:
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
};

}  // namespace testing_support
