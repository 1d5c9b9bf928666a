// The tug of war drawn for real (SDL offscreen driver) while it runs: the two platforms in the teams' colours over
// the drop, the teams on the rope and the power meter; then the pull after a tap in the meter's centre, with the
// needle stopped upright.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "minigames/tug/PowerSliderController.h"
#include "minigames/tug/TugManager.h"
#include "scenes/rounds/TugOfWarScene.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "support/game/OffscreenRound.h"
#include "support/game/TugDriver.h"

using namespace engine;

namespace {

bool Green(Color c) { return c.g > c.r + 0.25f && c.g > c.b + 0.1f; }
bool Red(Color c) { return c.r > c.g + 0.35f && c.r > c.b + 0.3f; }
bool White(Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }

// The needle's pixels: along it from the hub to its tip, and where it would be turned 20 degrees either way.
struct NeedleLook {
    int along = 0, aside = 0;
};
NeedleLook LookAtNeedle(const Texture2D& shot, const Camera& cam, const PowerSliderController& meter) {
    const Transform* hub = meter.pointTf->parent();
    const float scale = shot.width() / (float)cam.pixelWidth();
    auto pixel = [&](Vector3 local) {
        const Vector3 p = cam.WorldToScreenPoint(hub->TransformPoint(local)) * scale;
        return shot.GetPixel((int)std::lround(p.x), (int)std::lround(p.y));
    };
    NeedleLook look;
    for (float r = 0.06f; r < 0.22f; r += 0.02f) {
        look.along += White(pixel(Vector3(0, r, -0.01f)));
        for (float a : {-20.0f, 20.0f})
            look.aside += White(pixel(Quaternion::Euler(0, 0, a) * Vector3(0, r, -0.01f)));
    }
    return look;
}

TEST(TugPixel, TheTeamsOnTheRopeOverTheDropAndThePull) {
    testing_support::OffscreenRound round;
    if (!round.Start(270, 480, TugOfWarScene::Register, TugOfWarScene::SceneName, 91))
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    Camera* cam = round.camera;
    ASSERT_NE(cam, nullptr) << "the round never reached Play";
    cam->SetEnabled(true);
    Engine::Frame();
    auto wide = testing_support::CaptureFrame("tug_round.png");
    ASSERT_TRUE(wide);
    cam->SetEnabled(false);
    const int w = wide->width(), h = wide->height();
    int green = 0, red = 0;
    for (int y = h / 3; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            green += Green(wide->GetPixel(x, y));
            red += Red(wide->GetPixel(x, y));
        }
    EXPECT_GT(green, 100) << "the green platform's trim and the meter's centre";
    EXPECT_GT(red, 100) << "the red platform's trim and the meter's edges";

    auto* meter = GameObject::FindObjectOfType<PowerSliderController>();
    ASSERT_NE(meter, nullptr);
    testing_support::TugDriver driver;
    driver.plan = {10};
    for (int i = 0; i < 60 * 6 && driver.taps == 0; ++i) {
        driver.Step(meter);
        Engine::Frame();
    }
    ASSERT_EQ(driver.taps, 1);
    for (int i = 0; i < 20; ++i) Engine::Frame();
    ASSERT_FALSE(meter->isActive) << "stopped by the tap while the rope moves";
    cam->SetEnabled(true);
    Engine::Frame();
    auto pull = testing_support::CaptureFrame("tug_round_pull.png");
    ASSERT_TRUE(pull);
    const NeedleLook needle = LookAtNeedle(*pull, *cam, *meter);
    EXPECT_GE(needle.along, 6) << "the needle stands upright in the centre zone";
    EXPECT_EQ(needle.aside, 0);
}

}  // namespace
