#pragma once
// The tug-of-war round loaded directly (RoundTest), its referee, meter and user's gamer found, and a driver that
// taps the meter through the input layer.
#include <functional>
#include <vector>

#include "core/GameState.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/tug/PlayerTug.h"
#include "minigames/tug/PowerSliderController.h"
#include "minigames/tug/TugManager.h"
#include "scenes/rounds/TugOfWarScene.h"
#include "support/game/RoundFixture.h"
#include "support/game/TugDriver.h"

namespace testing_support {

class TugRoundTest : public RoundTest {
protected:
    TugManager* ref = nullptr;
    PowerSliderController* meter = nullptr;
    PlayerTug* player = nullptr;
    TugDriver driver;
    std::vector<GameState> states;

    // Loads the round and runs to Play; a `clockSeconds` above 0 shortens the round clock before its Init.
    void StartRound(float clockSeconds = 0) {
        LoadRound(TugOfWarScene::SceneName, Quality::Low, [&] {
            ref = engine::FindObjectOfType<TugManager>();
            meter = engine::FindObjectOfType<PowerSliderController>();
            player = engine::FindObjectOfType<PlayerTug>();
            ASSERT_TRUE(ref && meter && player);
            if (clockSeconds > 0)
                if (auto* clock = engine::FindObjectOfType<TimeCoundownBase>()) clock->totalTime = clockSeconds;
        });
        StartPlay();
    }
    // Taps by the driver's plan until `done` or `seconds` pass.
    bool PlayUntil(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                driver.Step(meter);
                return done();
            },
            seconds);
    }
};

}  // namespace testing_support
