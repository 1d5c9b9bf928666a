// The overlay ad in a real window (SDL's offscreen driver): drawn above the game, with its close button.
// Skipped only when no OpenGL 3.3 context can be made on this machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PersistentData.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "sdk/AdNetworkB.h"
#include "sdk/AdOverlay.h"
#include "sdk/Services.h"

using namespace engine;

namespace {

// Renders a plain red scene offscreen and compares pixels of three screenshots, taken before,
// during and after a rewarded ad. The fixture opens a small 180 by 320 window, which the fixed
// pixel coordinates in the test depend on, and gives each run its own temporary data folder that
// also receives the screenshots. Brightness is judged by weighted luma, in which the red
// background comes to about 0.34.
float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class AdOverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetLevel(LogLevel::Warning);
        Engine::Init(EngineConfig{});
        WindowSettings::width = 180;
        WindowSettings::height = 320;
        Log::SetConsole(false);
        InstallEngineModules(false);
        Log::SetConsole(true);
        // The small size is needed only while the modules are installed; the settings are static,
        // so they are put back for whatever runs later in this process.
        WindowSettings::width = 540;
        WindowSettings::height = 960;
        dir_ = (std::filesystem::temp_directory_path() / "elimination-sdk-window-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so dir_ holds the real folder name only
        // after this call.
        ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
        PersistentData::Init(dir_);
    }
    void TearDown() override {
        Engine::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::shared_ptr<Texture2D> Shot(const std::string& name) {
        const std::string path = dir_ + "/" + name;
        ScreenCapture::CaptureScreenshot(path);
        // The capture is only requested above; a frame has to run before the file can be loaded.
        Engine::Frame();
        return Texture2D::LoadFromFile(path);
    }
    void Seconds(float s) {
        const float end = Time::unscaledTime + s;
        while (Time::unscaledTime < end) Engine::Frame();
    }
    std::string dir_;
};

TEST_F(AdOverlayWindowTest, RewardedAdCoversTheGameWithACloseButton) {
    if (!RenderPipeline::hasDevice()) GTEST_SKIP() << "no OpenGL 3.3 context here (SDL offscreen/EGL unavailable)";
    GameObject* camGo = GameObject::Create("Camera");
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.9f, 0.1f, 0.1f, 1);

    sdk::ServiceSettings settings;
    // Without jitter the fixed waits below are long enough on every run.
    settings.latencyJitter = 0;
    sdk::Services::Start();
    sdk::Services::SaveSettings(settings);
    sdk::Services::SetPresenter(sdk::MakeAdOverlayPresenter());
    sdk::AdNetworkB& b = sdk::Services::NetworkB();
    b.SetSdkKey("k");
    b.InitializeSdk();
    Seconds(2);
    b.LoadRewardedAd("unit");
    Seconds(2.5f);
    ASSERT_TRUE(b.IsRewardedAdReady("unit"));

    auto before = Shot("before.png");
    ASSERT_TRUE(before);
    EXPECT_GT(before->GetPixel(90, 160).r, 0.8f);  // the game's red

    b.ShowRewardedAd("unit", "reborn");
    Seconds(0.5f);
    ASSERT_NE(sdk::AdOverlay::Current(), nullptr);
    auto during = Shot("during.png");
    ASSERT_TRUE(during);
    // The bare background has a luma of 0.3 * 0.9 + 0.59 * 0.1 + 0.11 * 0.1 = 0.34, so a value
    // under 0.15 cannot be the uncovered game.
    EXPECT_LT(Luma(during->GetPixel(90, 40)), 0.15f);  // the backdrop covers the game
    EXPECT_LT(during->GetPixel(20, 160).r, 0.2f);
    // The close button: a light disc near the top-right corner (origin bottom-left).
    float brightest = 0;
    // Searches the whole corner for its brightest pixel, so small layout shifts of the button do
    // not matter; the 0.7 asked for is twice the background's luma.
    for (int y = 280; y < 316; ++y)
        for (int x = 140; x < 178; ++x) brightest = std::max(brightest, Luma(during->GetPixel(x, y)));
    EXPECT_GT(brightest, 0.7f);

    sdk::AdOverlay::Current()->Close();
    Seconds(0.2f);
    auto after = Shot("after.png");
    ASSERT_TRUE(after);
    EXPECT_GT(after->GetPixel(90, 160).r, 0.8f);
}

}  // namespace
