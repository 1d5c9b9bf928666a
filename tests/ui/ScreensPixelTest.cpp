// The toast, the loading overlay and the message box drawn for real (SDL offscreen driver) and captured.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "scenes/UIScreens.h"
#include "support/EngineFixture.h"
#include "ui/PopupMes.h"
#include "ui/UILoadGame.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

std::shared_ptr<Texture2D> Capture(const std::string& name) {
    std::string path = ::testing::TempDir() + name;
    ScreenCapture::CaptureScreenshot(path);
    Engine::Frame();
    return Texture2D::LoadFromFile(path);
}

}  // namespace

TEST(ScreensPixel, ToastLoadingAndMessageBoxAreDrawn) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(LogLevel::Warning);
    Engine::Init(EngineConfig{});
    WindowSettings::width = 270;
    WindowSettings::height = 480;
    InstallInputModule(false);
    Tweens::Install();  // the screens animate
    UISystem::Install(false);
    Log::SetConsole(false);
    bool gpu = InstallRenderModule(false);
    Log::SetConsole(true);
    WindowSettings::width = 540;
    WindowSettings::height = 960;
    if (!gpu) {
        Engine::Shutdown();
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    }
    testing_support::LogCapture log;
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    BuildUIScreens(ui);
    Engine::Frame();
    UILoadGame::Init(true);
    UILoadGame::Process(0, 1, 0.5f, "");
    UIToast::ShowError("Something is wrong. Please try it later!");
    for (int i = 0; i < 40; ++i) Engine::Frame();

    auto shot = Capture("screens_loading.png");
    ASSERT_TRUE(shot);
    auto px = [&](const std::shared_ptr<Texture2D>& img, float x, float y) {  // canvas units
        return img->GetPixel((int)(x / 4), (int)(y / 4));
    };
    Color fill = px(shot, 300, 870), track = px(shot, 850, 870), icon = px(shot, 100, 1730),
          banner = px(shot, 900, 1780), back = px(shot, 540, 200);
    EXPECT_GT(fill.r, 0.8f) << "the bar's filled half: " << fill.ToString();
    EXPECT_LT(fill.g, 0.5f) << fill.ToString();
    EXPECT_LT(track.r, 0.5f) << "the empty half: " << track.ToString();
    EXPECT_GT(icon.r, icon.g + 0.4f) << "the error icon: " << icon.ToString();
    EXPECT_LT(banner.r + banner.g + banner.b, 0.8f) << "the banner: " << banner.ToString();
    EXPECT_GT(back.b, back.g) << "the overlay's purple: " << back.ToString();

    PopupMes::Show("Quit", "Do you really want to quit?", "No", nullptr, "", nullptr, nullptr, true);
    for (int i = 0; i < 40; ++i) Engine::Frame();
    auto box = Capture("screens_box.png");
    ASSERT_TRUE(box);
    Color header = px(box, 130, 1300), paper = px(box, 540, 700), confirm = px(box, 400, 560);
    EXPECT_GT(header.r, 0.7f) << "the pink header: " << header.ToString();
    EXPECT_GT(paper.r + paper.g + paper.b, 2.7f) << "the panel: " << paper.ToString();
    EXPECT_GT(confirm.g, confirm.r + 0.3f) << "the lone confirm button in the middle: " << confirm.ToString();
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    Engine::Shutdown();
}
