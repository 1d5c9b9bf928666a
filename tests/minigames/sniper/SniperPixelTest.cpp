// The sniper round drawn for real (SDL offscreen driver) while it runs: the field through the rifle, then zoomed
// through the scope on a marked target.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "minigames/redlight/AimController.h"
#include "scenes/rounds/SniperScene.h"
#include "support/Offscreen.h"
#include "support/game/OffscreenRound.h"
#include "support/game/SniperDriver.h"

using namespace engine;

namespace {

bool Sand(Color c) { return c.r > c.b + 0.2f && c.g > c.b + 0.1f && c.r > 0.6f; }
bool Dark(Color c) { return c.r + c.g + c.b < 0.2f; }
bool Marked(Color c) { return c.r > 0.8f && c.g < 0.3f && c.b < 0.3f; }

TEST(SniperPixel, TheFieldThroughTheRifleAndAMarkedTargetInTheScope) {
    testing_support::OffscreenRound round;
    if (!round.Start(270, 480, SniperScene::Register, SniperScene::SceneName, 91))
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    Camera* cam = round.camera;
    ASSERT_NE(cam, nullptr) << "the round never reached Play";
    Engine::Frame();
    cam->SetEnabled(true);
    Engine::Frame();
    auto wide = testing_support::CaptureFrame("sniper_round.png");
    ASSERT_TRUE(wide);
    const int w = wide->width(), h = wide->height();
    int sand = 0;
    for (int y = h / 10; y < h / 2; y += 2)
        for (int x = 0; x < w; x += 2) sand += Sand(wide->GetPixel(x, y));
    EXPECT_GT(sand, w * h / 20) << "the field fills the lower view";
    cam->SetEnabled(false);

    // Play until the scope is on a marked target, zoomed.
    AimController* aim = AimController::instance.get();
    ASSERT_NE(aim, nullptr);
    testing_support::SniperDriver driver;
    bool onTarget = false;
    for (int i = 0; i < 60 * 20 && !onTarget; ++i) {
        driver.Step();
        Engine::Frame();
        onTarget = aim->aimStatus == AimStatus::Aimed && !aim->victims.empty() && driver.shots == 0 &&
                   aim->gameCamera->fieldOfView < aim->fovAtAim + 0.5f;
    }
    ASSERT_TRUE(onTarget) << "no target came into the scope";
    cam->SetEnabled(true);
    Engine::Frame();
    auto scope = testing_support::CaptureFrame("sniper_round_aimed.png");
    ASSERT_TRUE(scope);
    // Below the lens, clear of the display and the red light's edge glow.
    EXPECT_TRUE(Dark(scope->GetPixel(w / 2, h / 6))) << "the scope's black beyond the lens";
    EXPECT_TRUE(Dark(scope->GetPixel(w / 4, h / 5)));
    int marked = 0;
    for (int y = h / 2 - 60; y < h / 2 + 60; ++y)
        for (int x = w / 2 - 60; x < w / 2 + 60; ++x) marked += Marked(scope->GetPixel(x, y));
    EXPECT_GT(marked, 20) << "the marked target glows red in the lens";
}

}  // namespace
