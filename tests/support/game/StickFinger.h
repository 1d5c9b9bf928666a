#pragma once
// A finger on the stick, through the input layer, as the drivers of the running rounds use it: Steer lands it
// (when it is not down yet) at the same point and pushes it along a world direction on the deck; Release lifts it.
// Each script replaces the one before, so the landing and the first move go in one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace testing_support {

class StickFinger {
public:
    bool down = false;

    // `dir`: a horizontal unit direction in the world (x right, z up the screen).
    void Steer(engine::Vector3 dir) {
        const float t = engine::Time::unscaledTime;
        char s[128];
        std::snprintf(s, sizeof s, "%s%.3f move %.0f %.0f\n", down ? "" : Landing(t).c_str(), t + 0.001f,
                      270 + dir.x * 150, 300 + dir.z * 150);
        down = true;
        Script(s);
    }
    void Release() {
        if (!down) return;
        down = false;
        char s[64];
        std::snprintf(s, sizeof s, "%.3f up 270 300\n", engine::Time::unscaledTime);
        Script(s);
    }

private:
    static std::string Landing(float t) {
        char s[48];
        std::snprintf(s, sizeof s, "%.3f down 270 300\n", t);
        return s;
    }
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
};

}  // namespace testing_support
