#pragma once
// Flicks marbles through the input layer as a player would: the finger lands low on the screen, drags slowly along
// the aim for a few frames (too slow to throw) and lifts in a last quick frame whose travel sets the power
// (travel / maxDrag). A drag upwards aims straight down the board; `yaw` turns it (degrees, right positive).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace testing_support {

struct MarblesDriver {
    static constexpr int kDragFrames = 6;  // frames of slow drag before the release frame
    static constexpr float kDragStep = 6;  // screen pixels a frame while aiming

    // Starts a flick at the next frame; it lifts FlickFrames() frames later.
    static void Flick(float yaw, float power, float maxDrag = 500) { Run(Script(yaw, power, maxDrag, true)); }
    // The same flick held at its quick last frame (no release): the arrow and the preview show that throw. A
    // Release() after it throws nothing, since the finger has stopped.
    static void Swing(float yaw, float power, float maxDrag = 500) { Run(Script(yaw, power, maxDrag, false)); }
    static void Release() {
        char s[64];
        std::snprintf(s, sizeof s, "%.4f up %.1f %.1f\n", engine::Time::unscaledTime + 0.5 / 60, x_, y_);
        Run(s);
    }
    static constexpr int FlickFrames() { return kDragFrames + 2; }

    // The yaw that aims from `from` at `to` on the board (x right, z down the board).
    static float YawTo(float fromX, float fromZ, float toX, float toZ) {
        return std::atan2(toX - fromX, toZ - fromZ) * 57.29578f;
    }

private:
    static inline float x_ = 270, y_ = 200;

    static std::string Script(float yaw, float power, float maxDrag, bool release) {
        // Script pixels are of a 540 x 960 screen; the power counts the real screen's.
        const float toScript = 540.0f / (float)engine::Screen::width();
        const float rad = yaw / 57.29578f;
        const float dx = std::sin(rad), dy = std::cos(rad);
        const double t = engine::Time::unscaledTime;
        std::string s;
        char line[96];
        float x = 270, y = 200;
        int frame = 1;
        auto at = [&](int f) { return t + (f - 0.5) / 60.0; };
        std::snprintf(line, sizeof line, "%.4f down %.2f %.2f\n", at(frame++), x, y);
        s += line;
        for (int i = 0; i < kDragFrames; ++i) {
            x += dx * kDragStep, y += dy * kDragStep;
            std::snprintf(line, sizeof line, "%.4f move %.2f %.2f\n", at(frame++), x, y);
            s += line;
        }
        const float travel = power * maxDrag * toScript;
        x += dx * travel, y += dy * travel;
        x_ = x, y_ = y;
        std::snprintf(line, sizeof line, "%.4f %s %.2f %.2f\n", at(frame), release ? "up" : "move", x, y);
        return s + line;
    }
    static void Run(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
};

}  // namespace testing_support
