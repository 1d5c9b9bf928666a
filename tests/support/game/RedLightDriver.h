#pragma once
// Plays red light / green light through the input layer as a careful player would: the finger goes down low on
// the screen and drags up (the stick points down the field, +z) when a green phase begins, and lifts as soon as
// it ends. Call Step() once a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GreenLightFiniteState.h"

namespace testing_support {

class RedLightDriver {
public:
    bool fingerDown = false;

    static bool Green() {
        BossController* boss = BossController::instance.get();
        return boss && dynamic_cast<GreenLightFiniteState*>(boss->CurrentState());
    }
    void Press() {
        if (fingerDown) return;
        fingerDown = true;
        char s[96];
        const float t = engine::Time::unscaledTime;
        std::snprintf(s, sizeof s, "%.3f down 270 300\n%.3f move 270 450\n", t, t + 0.02f);
        Script(s);
    }
    void Release() {
        if (!fingerDown) return;
        fingerDown = false;
        char s[64];
        std::snprintf(s, sizeof s, "%.3f up 270 450\n", engine::Time::unscaledTime);
        Script(s);
    }
    void Step() {
        if (Green() && GameStateManager::CurrentState() == GameState::Play)
            Press();
        else
            Release();
    }

private:
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
};

}  // namespace testing_support
