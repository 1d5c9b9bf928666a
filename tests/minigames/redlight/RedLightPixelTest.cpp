// The red-light round drawn for real (SDL offscreen driver) while it runs, and captured: sky, field, doll, crowd
// and the round display must all be on screen.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "scenes/rounds/RedLightScene.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "support/game/RedLightDriver.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

bool Sky(Color c) { return c.b > c.r + 0.15f && c.b > 0.7f; }
bool Sand(Color c) { return c.r > c.b + 0.2f && c.g > c.b + 0.1f && c.r > 0.6f; }

TEST(RedLightPixel, TheRoundInProgressShowsTheFieldTheDollTheCrowdAndTheDisplay) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    RedLightScene::Register(90);
    SceneManager::LoadScene(RedLightScene::SceneName, LoadSceneMode::Additive);
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frames.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    GameStateManager::Init();
    testing_support::RedLightDriver driver;
    for (int i = 0; i < 60 * 12 && !(GameStateManager::CurrentState() == GameState::Play && driver.Green()); ++i)
        Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    for (int i = 0; i < 60; ++i) {
        driver.Step();
        Engine::Frame();
    }
    cam->SetEnabled(true);
    Engine::Frame();
    auto shot = testing_support::CaptureFrame("redlight_round.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    // Rows from the bottom: the field fills the lower half, the sky the top corners beside the display.
    EXPECT_TRUE(Sky(shot->GetPixel(w - 4, h - 4))) << shot->GetPixel(w - 4, h - 4).ToString();
    EXPECT_TRUE(Sand(shot->GetPixel(w / 2, h * 45 / 100))) << shot->GetPixel(w / 2, h * 45 / 100).ToString();
    int figures = 0, sand = 0;
    for (int y = h / 20; y < h / 2; y += 2)
        for (int x = 0; x < w * 3 / 4; x += 2) {  // left of the buff buttons
            const Color c = shot->GetPixel(x, y);
            Sand(c) ? ++sand : ++figures;
        }
    EXPECT_GT(sand, figures) << "mostly field";
    EXPECT_GT(figures, 300) << "runners on it";
    // The clock's dark pill at the top middle and the doll's orange dress down the field.
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << pill.ToString();
    int dress = 0;
    for (int y = h * 55 / 100; y < h * 80 / 100; ++y)
        for (int x = w * 40 / 100; x < w * 60 / 100; ++x) {
            const Color c = shot->GetPixel(x, y);
            dress += c.r > 0.85f && c.g > 0.35f && c.g < 0.65f && c.b < 0.3f;
        }
    EXPECT_GT(dress, 10) << "the doll at the far end";
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace
