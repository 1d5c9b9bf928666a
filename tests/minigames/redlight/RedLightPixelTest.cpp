// The red-light round drawn for real (SDL offscreen driver) while it runs, and captured: sky, field, doll, crowd
// and the round display must all be on screen.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "foundation/QualityManager.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/PlayerRedGreen.h"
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

namespace {

// The red-light field alone on the offscreen engine, its camera off until a frame is wanted.
struct OffscreenRound {
    BossController* boss = nullptr;
    PlayerRedGreen* player = nullptr;
    Camera* cam = nullptr;
    bool Start() {
        if (!testing_support::StartOffscreenEngine(270, 480)) return false;
        QualityManager::SetQuality(Quality::Low);
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameLayers::NameGameLayers();
        UILoadGame::Hide();
        RedLightScene::Register(90);
        SceneManager::LoadScene(RedLightScene::SceneName, LoadSceneMode::Additive);
        boss = FindObjectOfType<BossController>();
        player = FindObjectOfType<PlayerRedGreen>();
        cam = Camera::main();
        if (cam) cam->SetEnabled(false);
        GameStateManager::Init();
        return boss && player && cam;
    }
    ~OffscreenRound() {
        QualityManager::SetQuality(Quality::Unknown);
        Engine::Shutdown();
    }
};

bool Flash(Color c) { return c.r > 0.9f && c.g > 0.7f && c.b < 0.65f; }

// Caught moving on red: the guard's shot at the user is seen, its muzzle flash and its streak bright against the
// field.
TEST(RedLightPixel, AShotAtTheUserShowsItsFlashAndStreak) {
    OffscreenRound round;
    if (!round.Start()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    testing_support::RedLightDriver driver;
    for (int i = 0; i < 60 * 12 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    driver.Press();  // and keep running through the red light
    auto streakOn = [&] {
        for (auto& g : round.boss->soliders)
            if (g && g->tracer && g->tracer->gameObject->activeSelf()) return true;
        return false;
    };
    bool aimed = false;
    for (int i = 0; i < 60 * 25 && !streakOn(); ++i) {
        if (!aimed)
            for (auto& g : round.boss->soliders) aimed = aimed || (g && g->IsPending());
        round.cam->SetEnabled(aimed);  // draw only the frames around the shot
        Engine::Frame();
    }
    ASSERT_TRUE(streakOn()) << "a guard shot the runner";
    auto shot = testing_support::CaptureFrame("redlight_shot.png");
    ASSERT_TRUE(shot);
    int bright = 0;
    for (int y = 0; y < shot->height(); ++y)
        for (int x = 0; x < shot->width(); ++x) bright += Flash(shot->GetPixel(x, y));
    EXPECT_GT(bright, 25) << "the flash and the streak stand out";
}

// A win: during the seconds before the result the camera frames the runner's victory from close by.
TEST(RedLightPixel, TheWinIsFramedCloseOnTheRunner) {
    OffscreenRound round;
    if (!round.Start()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    testing_support::RedLightDriver driver;
    for (int i = 0; i < 60 * 70 && GameStateManager::CurrentState() != GameState::WaitComplete; ++i) {
        driver.Step();
        Engine::Frame();
    }
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::WaitComplete);
    round.cam->SetEnabled(true);
    for (int i = 0; i < 90; ++i) Engine::Frame();  // 1.5 s of the 2 before the result
    auto shot = testing_support::CaptureFrame("redlight_win.png");
    ASSERT_TRUE(shot);
    // The runner fills the middle of the picture: few sand or sky pixels there.
    int figure = 0, all = 0;
    for (int y = shot->height() / 4; y < shot->height() * 3 / 4; y += 2)
        for (int x = shot->width() / 3; x < shot->width() * 2 / 3; x += 2) {
            const Color c = shot->GetPixel(x, y);
            ++all;
            figure += !Sky(c) && !Sand(c);
        }
    EXPECT_GT(figure * 3, all) << "the runner is big in the middle";
    const Vector3 toCam = round.cam->transform->position() - round.player->transform->position();
    EXPECT_LT(toCam.magnitude(), 6.0f) << "the camera came close";
}

}  // namespace

