#pragma once
// Test fixture: a fresh engine on the manual clock (1/60 s per frame), seeded randomness.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs n frames.
    void Frames(int n);
    // Runs frames until `seconds` of unscaled (game-clock) time have passed.
    void Seconds(float seconds);
    // Runs frames until `done` holds, for at most `seconds` of unscaled time; whether it held. Every fixture's
    // RunUntil is this one: the bound is always seconds, never frames.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f);

    // Set before SetUp to draw for real into an offscreen window of this size (pixel tests of whole screens);
    // `drawn` says whether a GL context could be made (the engine runs headless otherwise: skip the test).
    int offscreenWidth = 0, offscreenHeight = 0;
    bool drawn = false;
};

// Records error and warning lines while it lives; tests assert on them.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    std::vector<std::string> lines;

private:
    int sink_;
};

}  // namespace testing_support
