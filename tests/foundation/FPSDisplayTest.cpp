// The frame-rate counter over its ring buffer and half-second periods, and the display's two digits and colours.
#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "foundation/FPSDisplay.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// An engine whose frames each last `frameTime` seconds.
class Fps : public ::testing::Test {
protected:
    // Each test calls this itself, not through SetUp, because the frame time differs. It must run
    // before Display, which creates objects in the engine.
    void Start(float frameTime) {
        EngineConfig config;
        config.manualClock = true;
        config.manualFrameTime = frameTime;
        Engine::Init(config);
        InstallEngineModules(true);
    }
    void TearDown() override {
        // Shuts down only an engine that was started, so a test that ends before Start can still
        // be torn down.
        if (Engine::Initialized()) Engine::Shutdown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Frame();
    }
    // A counter and a display with four labels; `coloring` as given.
    FPSDisplay* Display(std::vector<FPSDisplay::FPSColor> coloring, bool updateColor, int frameRange = 60) {
        GameObject* go = GameObject::Create("FPS");
        // The scope stays open until the function returns. The labels take their first colours at
        // creation, yet the label pointers and the bands are assigned only after AddComponent.
        ConstructionScope scope(go);
        go->AddComponent<Plovis::FPSCounter>()->frameRange = frameRange;
        auto* d = go->AddComponent<FPSDisplay>();
        // Loops over the addresses of the four label pointers, so each pass fills one field of the
        // display. Grey marks a label as untouched in the colour checks.
        for (Text** label : {&d->highestFPSLabel, &d->averageFPSLabel, &d->lowestFPSLabel, &d->currentFPSLabel}) {
            *label = CreateUIObject("Label", go->transform)->AddComponent<Text>();
            (*label)->SetColor(Color::gray());
        }
        d->coloring = std::move(coloring);
        d->updateColor = updateColor;
        return d;
    }
};

TEST_F(Fps, ThirtyTwoFramesASecondReadThirtyTwoOnceTheBufferIsFull) {
    Start(1.0f / 32);  // exact in binary: 1 / frame time is 32, not 31.99
    FPSDisplay* d = Display({}, false);
    Plovis::FPSCounter* c = d->fpsCounter;
    ASSERT_NE(c, nullptr);
    // Fills only 10 of the 60 entries. The lowest is therefore 0, and the average is 320 / 60,
    // which integer division cuts to 5.
    Frames(10);
    EXPECT_EQ(c->HighestFPS(), 32);
    EXPECT_EQ(c->LowestFPS(), 0) << "the buffer's unfilled entries count";
    EXPECT_EQ(c->AverageFPS(), 32 * 10 / 60);
    // Together 70 frames have run, more than the 60 entries, so no unfilled entry is left to pull
    // the figures down.
    Frames(60);
    EXPECT_EQ(c->AverageFPS(), 32);
    EXPECT_EQ(c->LowestFPS(), 32);
    // Half a second holds 16 frames of 1/32 s, and doubled that is 32. One frame more or less at
    // the edge of a period changes the result by 2.
    EXPECT_NEAR(c->CurentFPS(), 32, 2) << "frames in the last half second, doubled";
    EXPECT_EQ(d->averageFPSLabel->text(), "32");
    EXPECT_EQ(d->currentFPSLabel->text(), std::to_string(c->CurentFPS()));
}

// A frame that carries no time (the first after a resume) counts as 0 rather than dividing by zero.
TEST_F(Fps, FramesWithoutTimeReadZero) {
    Start(0);
    FPSDisplay* d = Display({}, false);
    Frames(5);
    EXPECT_EQ(d->fpsCounter->HighestFPS(), 0);
    EXPECT_EQ(d->highestFPSLabel->text(), "00");
}

TEST_F(Fps, ABufferOfNothingHoldsOneFrame) {
    Start(1.0f / 32);
    FPSDisplay* d = Display({}, false, 0);
    Frames(2);
    EXPECT_EQ(d->fpsCounter->frameRange, 1);
    EXPECT_EQ(d->fpsCounter->fpsBuffer.size(), 1u);
    // The single entry is overwritten by each frame. An unfilled second entry would make the
    // lowest 0.
    EXPECT_EQ(d->fpsCounter->LowestFPS(), 32);
}

TEST_F(Fps, TwoDigitsClampedAndTheFirstBandReachedColours) {
    Start(1.0f / 60);
    const Color good = Color::green(), fair = Color::yellow(), poor = Color::red();
    // Bands go from the highest threshold down. 120 reaches all three and takes the first, 45
    // misses 50 but reaches 30, and 7 reaches none.
    FPSDisplay* d = Display({{good, 50}, {fair, 30}, {poor, 10}}, true);
    Text* label = d->currentFPSLabel;
    const struct {
        int fps;
        const char* text;
        Color color;
    } cases[] = {{120, "99", good},
                 {45, "45", fair},
                 {7, "07", Color::gray()},
                 {0, "00", Color::gray()},
                 {-5, "00", Color::gray()}};
    for (const auto& c : cases) {
        // Needed before each case: when no band is reached the label keeps its colour, which would
        // otherwise be that of the previous case.
        label->SetColor(Color::gray());
        d->Display(label, c.fps);
        EXPECT_EQ(label->text(), c.text) << c.fps;
        EXPECT_EQ(label->color(), c.color) << c.fps << ": no band reached leaves the colour";
    }
    // The last case left the label grey, and 60 would reach the first band, so a label that is
    // still grey shows that the flag alone stopped the colouring.
    d->updateColor = false;
    d->Display(label, 60);
    EXPECT_EQ(label->color(), Color::gray()) << "colours only with updateColor";
}

TEST_F(Fps, FourBandsColourTheLabelsAtCreationThreeLeaveThem) {
    Start(1.0f / 60);
    FPSDisplay* three = Display({{Color::red(), 0}, {Color::green(), 0}, {Color::blue(), 0}}, false);
    EXPECT_EQ(three->highestFPSLabel->color(), Color::gray());
    // updateColor is false and no frame runs, so these colours come from creation. The bands go to
    // the labels in the order highest, average, lowest, current.
    FPSDisplay* four = Display({{Color::red(), 0}, {Color::green(), 0}, {Color::blue(), 0}, {Color::cyan(), 0}}, false);
    EXPECT_EQ(four->highestFPSLabel->color(), Color::red());
    EXPECT_EQ(four->averageFPSLabel->color(), Color::green());
    EXPECT_EQ(four->lowestFPSLabel->color(), Color::blue());
    EXPECT_EQ(four->currentFPSLabel->color(), Color::cyan());
}

}  // namespace
