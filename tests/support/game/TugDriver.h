#pragma once
// Plays the tug of war through the input layer: a finger taps the middle of the screen (over the field, clear of
// the buff buttons) in the frame where the meter's needle points into the zone of the wanted result, so the tap
// reads that zone. The n-th tap wants plan[n] (the last entry again once the plan is used up); an empty plan
// never taps. Step() once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "minigames/tug/PowerSliderController.h"

namespace testing_support {

class TugDriver {
public:
    std::vector<int> plan{10};  // the results to tap for: 10, 5, 2, 1 or 0
    int taps = 0;

    int Want() const { return plan.empty() ? -1 : plan[std::min<size_t>(taps, plan.size() - 1)]; }

    // The needle's angle as a tap reads it, folded to -180..180.
    static float NeedleAngle(const PowerSliderController& meter) {
        float a = meter.pointTf ? meter.pointTf->localEulerAngles().z : 0.0f;
        return a > 180 ? a - 360 : a;
    }
    static int ResultOf(float angle) { return PowerSliderController::Multiplier(angle); }
    void Step(const PowerSliderController* meter) {
        const int want = Want();
        if (!meter || want < 0 || !meter->isActive || GameStateManager::CurrentState() != GameState::Play) return;
        // Safely inside the zone: a tap lands where the needle was drawn in this frame.
        const float a = NeedleAngle(*meter);
        if (ResultOf(a) != want || ResultOf(a + (a < 0 ? -1.0f : 1.0f)) != want) return;
        if (want != 10 && ResultOf(a - (a < 0 ? -1.0f : 1.0f)) != want) return;
        Tap();
    }
    void Tap() {
        char s[96];
        const float t = engine::Time::unscaledTime;
        std::snprintf(s, sizeof s, "%.4f down 270 560\n%.4f up 270 560\n", t, t + 0.05f);
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(s, error)) << error;
        ++taps;
    }
};

}  // namespace testing_support
