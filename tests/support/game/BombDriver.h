#pragma once
// Plays the bomb arena through the input layer as a player would: the finger goes down low on the screen and drags
// towards where the user's gamer should run (screen up is +z, right is +x; a 150-point drag is full speed), moves
// with the gamer's heading and lifts when the gamer is there. Call Step() once a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"
#include "minigames/bomb/PlayerBomb.h"

namespace testing_support {

class BombDriver {
public:
    engine::Vector3 target;  // where the user's gamer should be
    bool hasTarget = false;
    float arrive = 0.35f;  // metres from the target counted as there

    void GoTo(engine::Vector3 point) {
        target = point;
        hasTarget = true;
    }
    void Stop() { hasTarget = false; }

    void Step(PlovisMiniGame::PlayerBomb* user) {
        if (!user || !hasTarget || GameStateManager::CurrentState() != GameState::Play) {
            Release();
            return;
        }
        engine::Vector3 d = target - user->transform->position();
        d.y = 0;
        if (d.magnitude() < arrive) {
            Release();
            return;
        }
        const engine::Vector3 n = d.normalized();
        const float x = kAnchorX + n.x * kReach, y = kAnchorY + n.z * kReach;
        const float t = engine::Time::unscaledTime;
        char s[128];
        if (!down_) {
            std::snprintf(s, sizeof s, "%.3f down %.0f %.0f\n%.3f move %.0f %.0f\n", t, kAnchorX, kAnchorY, t + 0.02f,
                          x, y);
            down_ = true;
        } else if (std::abs(x - lastX_) + std::abs(y - lastY_) > 4) {
            std::snprintf(s, sizeof s, "%.3f move %.0f %.0f\n", t, x, y);
        } else {
            return;
        }
        lastX_ = x;
        lastY_ = y;
        Script(s);
    }

    void Release() {
        if (!down_) return;
        down_ = false;
        char s[64];
        std::snprintf(s, sizeof s, "%.3f up %.0f %.0f\n", engine::Time::unscaledTime, lastX_, lastY_);
        Script(s);
    }

private:
    static constexpr float kAnchorX = 270, kAnchorY = 300, kReach = 150;
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
    bool down_ = false;
    float lastX_ = 0, lastY_ = 0;
};

}  // namespace testing_support
