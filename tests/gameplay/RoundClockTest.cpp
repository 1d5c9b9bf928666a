/*
 * Tests the round's countdown: what it reports, when it runs, and what lengthens it. The clock
 * publishes count, total and progress through a static delegate, which the fixture records as
 * tuples. Control comes from the game state: tests make a clock, switch state and step frames,
 * then compare the recorded reports or the clock's own fields. Elapsed time grows in Ready and
 * Play and stands still in Init and Pause.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "core/DataManager.h"
#include "engine/EngineModules.h"
#include "engine/core/Time.h"
#include "foundation/Messages.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "support/game/QuietSound.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

using Report = std::tuple<int, int, float>;

class RoundClock : public gameplay_test::GameplayTest {
protected:
    std::vector<Report> reports;
    // The delegate list is static and this recorder captures the fixture, so TearDown must remove
    // it or later reports would reach a destroyed object.
    TimeCoundownBase::TimeCoundownDelegate recorder = [this](int c, int t, float p) { reports.emplace_back(c, t, p); };
    TimeCoundownBase* clock = nullptr;

    void SetUp() override {
        GameplayTest::SetUp();
        TimeCoundownBase::OnTimeCoundownChanged += recorder;
    }
    void TearDown() override {
        TimeCoundownBase::OnTimeCoundownChanged -= recorder;
        GameplayTest::TearDown();
    }
    TimeCoundownBase* MakeClock(float total) {
        GameObject* go = GameObject::Create("Clock");
        ConstructionScope scope(go);
        clock = go->AddComponent<TimeCoundownBase>();
        clock->totalTime = total;
        return clock;
    }
    std::vector<int> Counts() const {
        std::vector<int> out;
        for (auto& r : reports) out.push_back(std::get<0>(r));
        return out;
    }
};

TEST_F(RoundClock, ReportsOncePerWholeSecondThenEveryPlayFrameAfterTheRunOut) {
    MakeClock(3);
    // Drops whatever was reported while the clock was being made, so that index 0 is the first
    // report after Play starts.
    reports.clear();
    GameStateManager::Play(false);
    Seconds(3.5f);
    // 3 on the first frame, 2, 1, 0, then the run-out frame (about -1); then (0, 3, 1) every frame.
    std::vector<int> counts = Counts();
    ASSERT_GE(counts.size(), 6u);
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 4), (std::vector<int>{3, 2, 1, 0}));
    // Only bounded, not fixed: this frame lands slightly past the total, and how far depends on
    // the frame step.
    EXPECT_LE(counts[4], 0) << "the run-out frame";
    EXPECT_FLOAT_EQ(std::get<2>(reports[4]), 1.0f);
    const Report& after = reports.back();
    EXPECT_EQ(after, Report(0, 3, 1.0f));
    EXPECT_TRUE(TimeCoundownBase::IsRunOut());
    const size_t n = reports.size();
    Frames(3);
    EXPECT_EQ(reports.size(), n + 3);
    GameStateManager::Pause();
    Frames(3);
    EXPECT_EQ(reports.size(), n + 3) << "after the run-out only Play frames report";
}

TEST_F(RoundClock, RunOutIsSignalledWhenElapsedLandsExactlyOnTheTotal) {
    // 0.25 s steps add up exactly: the run-out frame counts 0 again, after the 0 of the frame before.
    Engine::Shutdown();
    // The engine is restarted because 0.25 is exact in binary, so four steps sum to exactly 1.0,
    // which steps of a sixtieth need not do. The restart also means that a new state manager has
    // to be created.
    EngineConfig config;
    config.manualFrameTime = 0.25f;
    config.seed = 1;
    Engine::Init(config);
    InstallEngineModules(true);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    MakeClock(1);
    reports.clear();
    GameStateManager::Play(false);
    Frames(8);  // elapsed 0, 0.25, 0.5, 0.75, then 1.0 == total
    EXPECT_TRUE(clock->isTimeOut);
    EXPECT_TRUE(TimeCoundownBase::IsRunOut());
    ASSERT_GE(reports.size(), 3u);
    const std::vector<int> counts = Counts();
    // With a total of 1 the count is 1 at elapsed 0 and 0 at 0.25, where 0.75 is left and rounds
    // down. The frames at 0.5 and 0.75 stay silent because the count has not changed. At 1.0 the
    // count is still 0, but the run-out is reported all the same.
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 3), (std::vector<int>{1, 0, 0}))
        << "the run-out frame reports though its count repeats";
    EXPECT_FLOAT_EQ(std::get<2>(reports[2]), 1.0f);
}

TEST_F(RoundClock, RunsInReadyFreezesInPauseAndIgnoresOtherStates) {
    MakeClock(60);
    GameStateManager::Init();
    Frames(30);
    EXPECT_FLOAT_EQ(clock->elapsed, 0.0f);
    GameStateManager::Ready(false);
    Frames(30);
    // Thirty frames of a sixtieth of a second make 0.5 s.
    EXPECT_NEAR(clock->elapsed, 0.5f, 1e-3f) << "the default startAt runs the clock during the count-in";
    GameStateManager::Play(false);
    Frames(30);
    GameStateManager::Pause();
    const float frozen = clock->elapsed;
    Frames(30);
    EXPECT_FLOAT_EQ(clock->elapsed, frozen);
    EXPECT_NEAR(TimeCoundownBase::process, frozen / 60.0f, 1e-3f);
    // About 1 s of 60 has gone, a progress near 0.017. That is below the limit of 0.5 but beyond
    // 0.001, so only the first limit still allows a revive.
    EXPECT_TRUE(TimeCoundownBase::IsCanReborn(0.5f));
    EXPECT_FALSE(TimeCoundownBase::IsCanReborn(0.001f));
}

TEST_F(RoundClock, ConfiguredTimeScaleAppliesAtEveryInitAndTheTimeBuffAddsConfiguredSeconds) {
    GameObject* dm = GameObject::Create("DataManager");
    ConfigAsset config;
    config.gameConfig.SetGameTimeScale(1.5f);
    {
        ConstructionScope scope(dm);
        DataManager* d = dm->AddComponent<DataManager>();
        d->configAsset = &config;
        d->loadOnStart = false;
    }
    MakeClock(60);
    GameStateManager::Init();
    // Init multiplies the current total, not the original one: 60 x 1.5 = 90, then 90 x 1.5 = 135
    // at the second Init. The buff's 20 s is added afterwards without scaling, which gives 155.
    EXPECT_FLOAT_EQ(clock->totalTime, 90.0f);
    GameStateManager::Ready(false);
    GameStateManager::Init();
    EXPECT_FLOAT_EQ(clock->totalTime, 135.0f) << "two Inits without a new scene multiply twice";
    auto buff = std::make_shared<MessageBuff>();
    buff->eventID = EventID::OnUITimeBuff;
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive, buff);
    EXPECT_FLOAT_EQ(clock->totalTime, 155.0f) << "buffTimeExtra defaults to 20 s";
    // The outer event is the same for both buffs; the id inside the message decides whether time
    // is added.
    buff->eventID = EventID::OnUISpeedBuff;
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive, buff);
    EXPECT_FLOAT_EQ(clock->totalTime, 155.0f);
    DataManager::ResetStaticsForTests();
}

TEST_F(RoundClock, ZeroLengthRoundRunsOutOnItsFirstFrame) {
    MakeClock(0);
    reports.clear();
    GameStateManager::Play(false);
    // Elapsed 0 already meets a total of 0. Progress must come out as 1 here, though elapsed over
    // total would be 0 / 0.
    Frames(1);
    EXPECT_TRUE(clock->isTimeOut);
    ASSERT_EQ(reports.size(), 1u);
    Frames(2);
    EXPECT_EQ(reports.back(), Report(0, 0, 1.0f));
}

TEST_F(RoundClock, LastSecondsShowTheWarningAndTickAlternately) {
    SoundManager* sound = testing_support::AddQuietSoundManager("Sound");
    MakeClock(12);
    GameObject* warning = GameObject::Create("Warning");
    clock->warningImage = warning;
    GameStateManager::Play(false);
    // Hidden after Play has started, so that the clock itself has to show it when the first sound
    // plays.
    warning->SetActive(false);
    std::vector<std::string> played;
    for (int i = 0; i < 60 * 13; ++i) {
        // Cleared before each frame so that a sound is collected once, in the frame that plays it.
        // Thirteen seconds of frames cover the 12 s clock and its run-out.
        SoundManager::lastPlayed.clear();
        Frames(1);
        if (!SoundManager::lastPlayed.empty()) played.push_back(SoundManager::lastPlayed);
        if (played.size() == 1) {
            EXPECT_TRUE(warning->activeSelf());
        }
    }
    ASSERT_GE(played.size(), 12u);
    EXPECT_EQ(played[0], "sfx_ten_to_one");
    // After the opening sound, entry k belongs to count 11 - k. Even counts play timer_0 and odd
    // ones timer_1, so entry 1 is count 10 and entry 11 is count 0.
    EXPECT_EQ(played[1], "sfx_timer_0");   // 10
    EXPECT_EQ(played[2], "sfx_timer_1");   // 9
    EXPECT_EQ(played[11], "sfx_timer_0");  // 0
    GameStateManager::Pause();
    EXPECT_FALSE(warning->activeSelf()) << "hidden on any state but Play";
    Object::DestroyImmediate(sound->gameObject);
}

}  // namespace
