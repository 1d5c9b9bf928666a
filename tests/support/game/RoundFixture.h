#pragma once
// One round scene loaded directly, without the splash, the start-up flow or the menu: the main scene's managers,
// services and screens (BuildMainServices), a fresh data folder and the seeded 1/60 s clock, and the round loaded
// behind the loading screen as its card loads it (LoadGame, then Init when the bar is full). Mini-games' round
// tests use it; the whole-game flow from the menu stays in tests/e2e.
//
//   class MyRound : public testing_support::RoundTest {};
//   TEST_F(MyRound, Wins) { LoadRound("3_Battle_RedGreen"); StartPlay(); ... RunUntil(IsState(WaitComplete), 60); }
#include <cstdint>
#include <functional>
#include <string>

#include "core/GameState.h"
#include "foundation/QualityManager.h"
#include "support/game/GameFixture.h"

namespace testing_support {

class RoundTest : public GameTest {
protected:
    void SetUp() override;
    // Loads the main scene's managers, services and screens alone (no round), until the save has loaded.
    void LoadMain();
    // Loads the round `sceneId` at `quality` (Low: 11 bots) and runs until its Init. `beforeInit` runs once the
    // scene is built and before Init, to tune it (a shorter clock, fewer hunters). The round's cameras are switched
    // off unless `cameras`: headless, nothing is looked at, so no figure is skinned.
    void LoadRound(const std::string& sceneId, Quality quality = Quality::Low,
                   const std::function<void()>& beforeInit = {}, bool cameras = false);
    // Runs until the countdown is over and the round is in Play.
    void StartPlay(float seconds = 15);
    static bool Is(GameState s);
    static std::function<bool()> IsState(GameState s) {
        return [s] { return Is(s); };
    }

    // A hash of where every gamer is and how it fared, for golden determinism tests (millimetres).
    static uint64_t GamersHash(uint64_t seed = 1469598103934665603ull);
    static uint64_t Mix(uint64_t h, double v);
};

}  // namespace testing_support
