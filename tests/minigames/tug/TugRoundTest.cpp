// Whole tug-of-war rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random
// source, taps through the input layer timed from the power meter's needle.
#include <gtest/gtest.h>

#include <any>
#include <vector>

#include "core/GameStateManager.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/tug/GamerTug.h"
#include "minigames/tug/PlayerTug.h"
#include "minigames/tug/PowerSliderController.h"
#include "minigames/tug/TugManager.h"
#include "scenes/rounds/TugOfWarScene.h"
#include "support/BusWatcher.h"
#include "support/game/TugRoundFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class TugRound : public testing_support::TugRoundTest {};

int Standing(TugManager* ref, int team) {
    int n = 0;
    for (auto& g : ref->allGamers) n += g && g->teamIndex == team && !g->isDead;
    return n;
}

TEST_F(TugRound, APerfectTapYanksTheRedTeamIntoTheDropAndTheGuardsFinishTheRest) {
    StartRound();
    ASSERT_EQ(Standing(ref, 0), 10) << "nine green bots and the user";
    ASSERT_EQ(Standing(ref, 1), 10);
    BusWatcher bus({EventID::OnPowerSilderResult, EventID::OnFall, EventID::OnDeath});
    driver.plan = {10};
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any&) { states.push_back(s); };
    GameStateManager::OnStateChanged += rec;
    ASSERT_TRUE(PlayUntil(IsState(GameState::WaitComplete), 10));
    EXPECT_EQ(driver.taps, 1) << "one tap was enough";
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageTug>>(EventID::OnPowerSilderResult)->result, 10);
    EXPECT_LT(ref->transform->position().z, -ref->distanceWin);
    EXPECT_GE(bus.Count(EventID::OnFall), 5) << "the front of the red line went over the edge";
    for (auto& p : bus.posts) {
        if (p.id == (int)EventID::OnFall) {
            EXPECT_EQ(dynamic_cast<BaseGamer*>(std::any_cast<Component*>(p.payload))->teamIndex, 1);
        }
    }
    // The core's own Complete may come while the guards still shoot: the executions go on to the last.
    ASSERT_TRUE(RunUntil([&] { return Is(GameState::Complete) && Standing(ref, 1) == 0; }, 12))
        << "every red gamer was shot or fell";
    GameStateManager::OnStateChanged -= rec;
    EXPECT_EQ(Standing(ref, 0), 10) << "the green team stands";
    for (GameState s : states) EXPECT_NE(s, GameState::WaitGameOver);
    EXPECT_FALSE(player->isFalling);
}

TEST_F(TugRound, WithoutATapTheRopeDriftsTheUserOverTheEdgeAndTheGreenTeamIsExecutedWithoutAContinue) {
    StartRound();
    BusWatcher bus({EventID::OnFall, EventID::OnDeath});
    driver.plan = {};
    std::any wait, over;
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::WaitGameOver) wait = d;
        if (s == GameState::GameOver) over = d;
    };
    GameStateManager::OnStateChanged += rec;
    ASSERT_TRUE(PlayUntil(IsState(GameState::WaitGameOver), 8));
    EXPECT_TRUE(player->isFalling) << "the user was dragged off the edge";
    EXPECT_GT(ref->transform->position().z, 1.0f);
    EXPECT_LE(ref->transform->position().z, ref->distanceWin);
    EXPECT_GT(ref->speed, 0.75f) << "the green falls sped the drift";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 12));
    GameStateManager::OnStateChanged -= rec;
    EXPECT_FALSE(wait.has_value()) << "WaitGameOver carries no data";
    ASSERT_TRUE(over.has_value());
    EXPECT_TRUE(std::any_cast<bool>(over)) << "a tug loss offers no continue";
    EXPECT_EQ(Standing(ref, 0), 0);
    EXPECT_EQ(Standing(ref, 1), 10);
}

// At the clock's end the side of the rope decides: taps of x0 hold the rope where it is (each stops the drift for
// the rope's 0.75 s, and the meter is tapped again as soon as it is re-armed), so a first pull of x2 keeps it on
// the green half, and a second of drift before the first tap leaves it on the red half.
TEST_F(TugRound, AtTheClocksEndTheSideOfTheRopeDecides) {
    struct Case {
        float drift;  // seconds of play before the first tap
        std::vector<int> plan;
        bool win;
    } cases[] = {{0, {2, 0}, true}, {1, {0}, false}};
    for (const Case& c : cases) {
        StartRound(9);
        Seconds(c.drift);
        driver = {};
        driver.plan = c.plan;
        std::any over;
        GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
            if (s == GameState::GameOver) over = d;
        };
        GameStateManager::OnStateChanged += rec;
        ASSERT_TRUE(PlayUntil([] { return !Is(GameState::Play); }, 12));
        EXPECT_TRUE(TimeCoundownBase::IsRunOut()) << "decided by the clock";
        EXPECT_EQ(Is(GameState::WaitComplete), c.win);
        EXPECT_EQ(ref->transform->position().z <= 0, c.win);
        EXPECT_LT(std::abs(ref->transform->position().z), ref->distanceWin);
        EXPECT_GT(driver.taps, 3);
        ASSERT_TRUE(RunUntil([&] { return Is(c.win ? GameState::Complete : GameState::GameOver) &&
                                          Standing(ref, c.win ? 1 : 0) == 0; }, 12));
        GameStateManager::OnStateChanged -= rec;
        if (!c.win) {
            EXPECT_TRUE(std::any_cast<bool>(over)) << "no continue";
        }
        EXPECT_EQ(Standing(ref, c.win ? 0 : 1), 10) << "the winners stand";
        TearDown();
        SetUp();
    }
}

// The golden state: after 6 s of play tapping x1, x2 and then x0 from the seeded start, every gamer's place and
// fate, the rope and its drift speed match the values recorded when the round was last changed on purpose.
// Record a new value only for a change meant to alter how a round plays.
TEST_F(TugRound, GoldenStateAfterSixSecondsOfPlay) {
    StartRound();
    driver.plan = {1, 2, 0};
    PlayUntil([] { return false; }, 6);
    const uint64_t h = Mix(Mix(GamersHash(), ref->transform->position().z), ref->speed);
    EXPECT_EQ(h, 15020775944278570600ull) << "the round plays differently from the same seed and input";
}

}  // namespace
