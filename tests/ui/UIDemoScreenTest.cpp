// The widget test screen drawn for real (SDL offscreen driver) and captured, as CI's screenshot of the UI.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "scenes/demos/UIDemo.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST(UIDemoScreen, RendersEveryWidgetWithoutErrors) {
    // The last argument of 0 keeps a driver already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(LogLevel::Warning);
    Engine::Init(EngineConfig{});
    // The render module is installed at a quarter of the 1080 x 1920 canvas, which is why the
    // pixel lookup below divides by 4.
    WindowSettings::width = 270;
    WindowSettings::height = 480;
    InstallInputModule(false);
    UISystem::Install(false);
    // The console is muted just for this attempt, which can fail on a machine without OpenGL 3.3.
    Log::SetConsole(false);
    bool gpu = InstallRenderModule(false);
    Log::SetConsole(true);
    WindowSettings::width = 540;
    WindowSettings::height = 960;
    if (!gpu) {
        // The engine is already running here and the skip leaves the test, so it has to be shut
        // down first.
        Engine::Shutdown();
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    testing_support::LogCapture log;
    BuildUIDemo();
    for (int i = 0; i < 10; ++i) Engine::Frame();
    std::string path = ::testing::TempDir() + "ui_demo.png";
    ScreenCapture::CaptureScreenshot(path);
    // One more frame runs after the screenshot request before the file is loaded.
    Engine::Frame();
    auto img = Texture2D::LoadFromFile(path);
    ASSERT_TRUE(img);
    // Guards against a nearly empty screen: at least six draw commands are expected.
    EXPECT_GT(UISystem::drawList().commands.size(), 5u);
    auto px = [&](float x, float y) { return img->GetPixel((int)(x / 4), (int)(y / 4)); };  // canvas units
    Color play = px(310, 870), shop = px(770, 870), sky = px(20, 1900);
    EXPECT_GT(play.g, 0.5f) << play.ToString();
    EXPECT_GT(play.g, play.r + 0.3f) << play.ToString();
    EXPECT_GT(shop.r, 0.8f) << shop.ToString();
    EXPECT_LT(shop.b, 0.4f) << shop.ToString();
    EXPECT_GT(sky.b, sky.g) << sky.ToString();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    Engine::Shutdown();
}
