// The marbles round drawn for real (SDL offscreen driver) at the quick last frame of a flick with the preview on,
// and again without the preview: the white path runs up the sand from the marble towards the hole only in the
// first, the yellow aim arrow shows in both, the round display sits over the yard.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/marbles/MarbleGame.h"
#include "scenes/rounds/MarblesScene.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "support/game/MarblesDriver.h"
#include "ui/UILoadGame.h"

using namespace engine;
using testing_support::MarblesDriver;

namespace {

bool PathWhite(Color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.9f; }
bool ArrowYellow(Color c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.35f; }

struct Counts {
    int path = 0, arrow = 0;
};

// The middle band of the board, between the marble and the hole, and the strip just above the marble.
Counts Count(const Texture2D& shot) {
    const int w = shot.width(), h = shot.height();
    Counts n;
    for (int y = h * 35 / 100; y < h * 60 / 100; ++y)
        for (int x = w * 35 / 100; x < w * 65 / 100; ++x) n.path += PathWhite(shot.GetPixel(x, y));
    for (int y = h * 8 / 100; y < h * 30 / 100; ++y)
        for (int x = w * 30 / 100; x < w * 70 / 100; ++x) n.arrow += ArrowYellow(shot.GetPixel(x, y));
    return n;
}

TEST(MarblesPixel, TheFlickShowsItsArrowAndThePreviewItsPath) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    MarblesScene::Register(91);
    SceneManager::LoadScene(MarblesScene::SceneName, LoadSceneMode::Additive);
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frames.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    MarbleGame* game = GameObject::FindObjectOfType<MarbleGame>();
    ASSERT_NE(game, nullptr);
    GameStateManager::Init();
    for (int i = 0; i < 60 * 6 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);

    const Vector3 hole = MarblesScene::HoleCentre(), from = MarblesScene::LauncherCentre();
    const float yaw = MarblesDriver::YawTo(from.x, from.z, hole.x, hole.z);
    auto capture = [&](const char* name) {
        MarblesDriver::Swing(yaw, 0.224f);
        for (int i = 0; i < MarblesDriver::FlickFrames() - 1; ++i) Engine::Frame();
        cam->SetEnabled(true);
        ScreenCapture::CaptureScreenshot(::testing::TempDir() + name);
        Engine::Frame();  // the quick frame, drawn
        cam->SetEnabled(false);
        MarblesDriver::Release();
        Engine::Frame();
        Engine::Frame();
        auto shot = Texture2D::LoadFromFile(::testing::TempDir() + name);
        EXPECT_TRUE(shot);
        return shot ? Count(*shot) : Counts{};
    };
    game->SetPrediction(true);
    const Counts on = capture("marbles_preview.png");
    game->SetPrediction(false);
    const Counts off = capture("marbles_no_preview.png");

    EXPECT_GT(on.path, 200) << "the preview's line up the board";
    EXPECT_LT(off.path, on.path / 5) << "no line without the preview";
    EXPECT_GT(on.arrow, 300) << "the aim arrow";
    EXPECT_GT(off.arrow, 300);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "a held flick throws nothing";
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace
