/*
 * Follows a round through the shared static state: the time scale on pause, the delayed
 * confirmation of a win, the counts kept per round, and the debug log with its panel. The flow
 * tests create just the two managers they need, while the statistics tests launch the game and
 * wait until its start-up has settled. States are requested through GameStateManager, and the
 * tests then read what its listeners did to the clock, the user data and the analytics events.
 */
#include <gtest/gtest.h>

#include "core/DataManager.h"
#include "core/DebugMode.h"
#include "core/GameCoreManager.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "engine/platform/Preferences.h"
#include "services/FirebaseHelper.h"
#include "support/game/GameFixture.h"

using namespace engine;

namespace {

class CoreFlow : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto* go = GameObject::Create("Core");
        go->AddComponent<GameStateManager>();
        go->AddComponent<GameCoreManager>();
        Frames(1);
    }
};

TEST_F(CoreFlow, PauseSavesTheTimeScaleAndPlayRestoresIt) {
    GameStateManager::Play();
    // Pause remembers 0.25 and sets 0, the next Play puts 0.25 back, and Idle drops it for 1. A
    // value set during play therefore lasts through a pause but not into the next round.
    Time::timeScale = 0.25f;
    GameStateManager::Pause();
    EXPECT_EQ(Time::timeScale, 0.0f);
    GameStateManager::Play();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.25f);
    GameStateManager::Idle();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f) << "Idle always resets it";
}

TEST_F(CoreFlow, WinIsConfirmedAfterTwoSecondsOfGameTimeOnly) {
    GameStateManager::WaitComplete();
    // The two waits stop on either side of the two-second delay, at 1.9 and 2.1 seconds.
    Seconds(1.9f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    Seconds(0.2f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Complete);

    GameStateManager::Play();
    GameStateManager::WaitComplete();
    Time::timeScale = 0;
    Seconds(5);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete) << "time scale 0 holds it";
    Time::timeScale = 1;
    // The confirmation is still pending here. When its time comes it finds a state other than
    // WaitComplete and must leave it alone.
    GameStateManager::Restart();
    Seconds(3);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Restart) << "moved on: the delayed call does nothing";
}

class Statistics : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Launch();
        RunUntil([] { return DataManager::UserData() != nullptr; });
        // Start-up makes state changes of its own. Beginning a round before it has left LoadMain
        // would mix those changes with the ones being counted.
        RunUntil([] { return GameStateManager::CurrentState() != GameState::LoadMain &&
                             GameStateManager::CurrentState() != GameState::None; });
    }
    // Confirms the result directly instead of waiting for the delay. Ending in Idle also means
    // that a win confirmation still pending finds another state and does nothing.
    void Round(bool win) {
        GameStateManager::Play(false);
        if (win) {
            GameStateManager::WaitComplete();
            GameStateManager::Complete();
        } else {
            GameStateManager::WaitGameOver();
            GameStateManager::GameOver();
        }
        GameStateManager::Idle();
    }
};

TEST_F(Statistics, StreaksMoveTogetherAndAWinEarns500) {
    UserData* u = DataManager::UserData();
    Round(true);
    Round(true);
    EXPECT_EQ(u->WinStreak(), 2);
    // Two wins at 500 each. The loss that follows clears the win streak, and the next win clears
    // the lose streak, so the two are never above zero together.
    EXPECT_EQ(GameStatisticsManager::cashEarn, 1000);
    Round(false);
    EXPECT_EQ(u->WinStreak(), 0);
    EXPECT_EQ(u->LoseStreak(), 1);
    Round(true);
    EXPECT_EQ(u->WinStreak(), 1);
    EXPECT_EQ(u->LoseStreak(), 0);
    EXPECT_EQ(u->TotalWin(), 3);
    EXPECT_EQ(u->level, 3);
}

TEST_F(Statistics, ARoundLostAfterARevivePlaysTwiceAndStateEventsNameTheScene) {
    auto scene = DataManager::CurrentScene();
    ASSERT_TRUE(scene);
    // Launching may already have changed the counters, so the checks compare with these starting
    // values instead of fixed numbers.
    int count = scene->count;
    int64_t plays = DataManager::UserData()->TotalPlay();
    GameStateManager::Play(false);
    GameStateManager::WaitGameOver();
    GameStateManager::RebornContinue();
    GameStateManager::Ready(true);
    GameStateManager::Play(true);
    GameStateManager::WaitGameOver();
    GameStateManager::GameOver(true);
    // The first play and the revived one both count, although they belong to one round, so each
    // counter rises by 2.
    EXPECT_EQ(scene->count, count + 2);
    EXPECT_EQ(DataManager::UserData()->TotalPlay(), plays + 2);
    Frames(1);
    auto events = AnalyticsEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "gameover"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), FirebaseHelper::EventName("GameOver_" + scene->id)), events.end());
}

class Debug : public testing_support::GameTest {};

TEST_F(Debug, LogKeepsTheNewestEntriesAndErrorsAddSeparators) {
    auto* d = GameObject::Create("DebugMode")->AddComponent<DebugMode>();
    for (int i = 0; i < 20; ++i) DebugMode::Log("line " + std::to_string(i));
    EXPECT_EQ(DebugMode::events.size(), 20u);
    DebugMode::Log("normal");
    EXPECT_EQ(DebugMode::events.size(), 20u);
    DebugMode::LogError("bad");
    // The log was full at 20, so a normal entry pushes out the oldest one. An error brings
    // separator lines with it, and the list is allowed to grow by two.
    EXPECT_EQ(DebugMode::events.size(), 22u);
    DebugMode::Log("again");
    EXPECT_EQ(DebugMode::events.size(), 22u);
    // The newest entry comes first: "again" is at 0, a separator at 1 and the error at 2.
    EXPECT_NE(DebugMode::events[2].find("[ERROR] - bad"), std::string::npos);
    // Nine calls are not enough; the tenth switches the mode on.
    for (int i = 0; i < 9; ++i) d->ShowDebugMode();
    EXPECT_FALSE(DebugMode::IsDebugMode());
    d->ShowDebugMode();
    EXPECT_TRUE(DebugMode::IsDebugMode());
    d->ShowLogPanel(false);
    EXPECT_TRUE(DebugMode::events.empty());
}

}  // namespace

#include "scenes/screens/DebugPanel.h"

namespace {

class DebugPanelTest : public testing_support::GameTest {};

TEST_F(DebugPanelTest, TenTapsSwitchTheModeOnAndTheToggleFollowsAndSaves) {
    DebugMode* d = BuildDebugPanel(nullptr);
    Frames(1);
    ASSERT_TRUE(d->buttonDebugModeButton && d->debugModeToggle);
    // Goes through the button's own click event, so the wiring made by the panel builder is tested
    // along with the count of ten.
    for (int i = 0; i < 10; ++i) d->buttonDebugModeButton->onClick.Invoke();
    EXPECT_TRUE(DebugMode::IsDebugMode());
    EXPECT_TRUE(d->debugModeToggle->isOn());
    EXPECT_TRUE(d->debugGroup[0]->activeSelf());
    EXPECT_EQ(engine::Preferences::GetInt(d->gameObject->name, 0), 1);
    // The link works both ways: the taps moved the toggle above, and now the toggle has to switch
    // the mode off and hide the group.
    d->debugModeToggle->SetIsOn(false);
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_FALSE(d->debugGroup[0]->activeSelf());
}

}  // namespace
