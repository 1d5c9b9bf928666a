/*
 * Checks the loading screen through its static calls: Init and Show open it, Process moves the bar
 * and the labels, Hide and DoRollBack close it, and the game states Restart and Idle open or close
 * it too. The progress is the static currentProcess, which outlives a screen, so Init has to reset
 * it. Process maps a value from 0 to 1 onto the range given by its first two arguments, while a
 * value of -1 means one small fixed step forward. The screen also decides whether the render
 * pipeline treats the 3D scene as covered.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/render/RenderPipeline.h"
#include "tests/ui/ScreensFixture.h"

using namespace engine;

namespace {

class Loading : public testing_support::ScreensTest {
protected:
    std::string Percent() const { return load->percentLabel->text(); }
    // The text of the status label. The animation state is UILoadGame::Status.
    std::string Status() const { return load->statusLabel->text(); }
    float Bar() const { return load->processSlider->value(); }
};

TEST_F(Loading, InitResetsAndSlidesInThenRunsItsCallback) {
    // Plays the part of progress left by an earlier load, to prove that Init clears it.
    UILoadGame::currentProcess = 0.7f;
    int done = 0;
    UILoadGame::Init(true, [&] { ++done; });
    EXPECT_EQ(UILoadGame::currentProcess, 0.0f);
    EXPECT_EQ(Percent(), "0");
    EXPECT_EQ(Status(), "");
    EXPECT_TRUE(UILoadGame::IsAnimation());
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(done, 1);
    UILoadGame::Init(false, [&] { ++done; });
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(done, 2);
}

// The core's pacing: eight steps of "Loading... please wait", then plain steps until the bar is full.
TEST_F(Loading, CreepsByOneEightiethAndStopsWritingThePercentAtOneHundred) {
    UILoadGame::Init(true);
    int steps = 0;
    // One step is 1/80 = 0.0125, so 0.1 is reached after 8 steps and the label reads 10.
    while (UILoadGame::currentProcess < 0.1f) {
        UILoadGame::Process(0, 1, -1, "Loading... please wait");
        ++steps;
    }
    EXPECT_EQ(steps, 8);
    EXPECT_EQ(Status(), "Loading... please wait");
    EXPECT_EQ(Percent(), "10");
    while (UILoadGame::currentProcess < 1.0f) {
        UILoadGame::Process(0, 1, -1, "");
        ++steps;
    }
    // 80 steps of 0.0125 in float arithmetic land a hair under 1, so the bar needs one more.
    EXPECT_GE(steps, 80);
    EXPECT_LE(steps, 81);
    EXPECT_EQ(Status(), "Processing... please wait!");
    EXPECT_EQ(Percent(), "99") << "100 is never written";
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    // Twenty more steps add 0.25 to a value already at 1 or above. The bar stays full and the
    // label stays at 99.
    for (int i = 0; i < 20; ++i) UILoadGame::Process(0, 1, -1, "");
    EXPECT_GT(UILoadGame::currentProcess, 1.2f) << "not clamped";
    EXPECT_EQ(Percent(), "99");
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

TEST_F(Loading, SetValuesMapTheRangeAndNegativeChangesNothingOnScreen) {
    // 0.2 + 0.5 * (0.6 - 0.2) = 0.4, which the label shows as 40.
    UILoadGame::Process(0.2f, 0.6f, 0.5f, "Half");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, 0.4f);
    EXPECT_EQ(Percent(), "40");
    UILoadGame::Process(0, 1, 1, "");
    EXPECT_EQ(Percent(), "40") << "a full bar keeps the previous label";
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    // -1 + 0.5 * (0 - -1) = -0.5. The stored progress takes the value, but the text and the bar
    // stay. The status still has the standard line that the empty text of the call before put
    // there.
    UILoadGame::Process(-1, 0, 0.5f, "Ignored");
    EXPECT_FLOAT_EQ(UILoadGame::currentProcess, -0.5f);
    EXPECT_EQ(Status(), "Processing... please wait!");
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
}

TEST_F(Loading, ShowRunsItsCallbackOnlyWhenItShows) {
    int done = 0;
    UILoadGame::Show([&] { ++done; });
    Seconds(0.5f);
    // The screen is already up, so this callback is dropped and does not run later either.
    UILoadGame::Show([&] { ++done; });
    Seconds(0.5f);
    EXPECT_EQ(done, 1);
}

// Only a fully shown screen hides the 3D view: not while it fades in, not from the first frame of its fade out,
// and never after the screen itself is gone.
TEST_F(Loading, CoversTheSceneOnlyWhileFullyShown) {
    EXPECT_FALSE(RenderPipeline::sceneCovered());
    UILoadGame::Init(true);
    Frames(1);
    EXPECT_FALSE(RenderPipeline::sceneCovered()) << "still fading in";
    Seconds(0.5f);
    EXPECT_TRUE(RenderPipeline::sceneCovered());
    UILoadGame::Hide();
    EXPECT_FALSE(RenderPipeline::sceneCovered()) << "the scene shows through the fade out";
    Seconds(0.5f);
    EXPECT_FALSE(RenderPipeline::sceneCovered());

    UILoadGame::Init(true);
    Seconds(0.5f);
    ASSERT_TRUE(RenderPipeline::sceneCovered());
    load->gameObject->SetActive(false);
    EXPECT_FALSE(RenderPipeline::sceneCovered()) << "a disabled screen covers nothing";
    load->gameObject->SetActive(true);
    UILoadGame::Init(true);
    Seconds(0.5f);
    ASSERT_TRUE(RenderPipeline::sceneCovered());
    Object::DestroyImmediate(load->gameObject);
    EXPECT_FALSE(RenderPipeline::sceneCovered());
}

TEST_F(Loading, RestartShowsARepeatedRestartHidesAndIdleCountsOnlyAfterAResult) {
    GameStateManager* states = root->AddComponent<GameStateManager>();
    (void)states;
    GameStateManager::Restart();
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(load->lastGameState, GameState::Restart);
    GameStateManager::Play();
    // The same request works both ways: the first Restart opens the screen, this one closes it.
    GameStateManager::Restart();
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
    GameStateManager::Idle();
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide) << "Idle after a restart is not counted";
    GameStateManager::GameOver();
    GameStateManager::Idle();
    Seconds(0.5f);
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(load->lastGameState, GameState::Idle);
}

TEST_F(Loading, RollBackStepsDownShowsTheOvershootAndHidesBeforeItsAction) {
    UILoadGame::Init(true);
    Seconds(0.5f);
    // 0.055 reads as 5. The walk down goes past 0, where the label reads "!?" for a moment.
    UILoadGame::Process(0, 1, 0.055f, "");
    int done = 0;
    std::vector<std::string> labels;
    load->StartCoroutine(UILoadGame::DoRollBack([&] { ++done; }, true, "Back"));
    // The label is read before each frame to catch the steps on the way. The limit of 20 ends the
    // loop if the action does not run.
    for (int i = 0; i < 20 && done == 0; ++i) {
        labels.push_back(Percent());
        Frames(1);
    }
    Seconds(0.5f);
    EXPECT_EQ(labels.front(), "5");
    EXPECT_NE(std::find(labels.begin(), labels.end(), "!?"), labels.end()) << "the step below 0";
    EXPECT_EQ(Status(), "Back");
    EXPECT_EQ(UILoadGame::Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(done, 1);
}

}  // namespace
