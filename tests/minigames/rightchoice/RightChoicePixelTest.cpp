// The right-choice round drawn for real (SDL offscreen driver) once the tiles of the first wave are revealed, and
// captured: the safe tiles green, the wrong ones red, the crowd on them and the round display over the hall.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "foundation/EventDispatcher.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/rounds/RightChoiceScene.h"
#include "support/BusWatcher.h"
#include "support/EngineFixture.h"
#include "support/Offscreen.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

bool SafeGreen(Color c) { return c.g > 0.55f && c.g > c.r + 0.25f && c.g > c.b + 0.15f; }
bool WrongRed(Color c) { return c.r > 0.55f && c.r > c.g + 0.35f && c.r > c.b + 0.3f; }

TEST(RightChoicePixel, TheRevealedTilesShowSafeGreenAndWrongRedUnderTheCrowd) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    RightChoiceScene::Register(91);
    SceneManager::LoadScene(RightChoiceScene::SceneName, LoadSceneMode::Additive);
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frame.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    testing_support::BusWatcher bus({EventID::OnChoiceResult});
    GameStateManager::Init();
    for (int i = 0; i < 60 * 12 && bus.Count(EventID::OnChoiceResult) == 0; ++i) Engine::Frame();
    ASSERT_EQ(bus.Count(EventID::OnChoiceResult), 1) << "the first wave's tiles are revealed";
    cam->SetEnabled(true);
    Engine::Frame();
    auto shot = testing_support::CaptureFrame("rightchoice_revealed.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    int green = 0, red = 0;
    for (int y = h / 10; y < h * 7 / 10; y += 2)
        for (int x = 0; x < w; x += 2) {
            const Color c = shot->GetPixel(x, y);
            green += SafeGreen(c);
            red += WrongRed(c);
        }
    // Four safe tiles and five wrong ones, each a large patch under the gamers standing on it.
    EXPECT_GT(green, 400) << "safe tiles";
    EXPECT_GT(red, 400) << "wrong tiles";
    EXPECT_EQ(RCPlaneManager::ValidPlanes().size(), 4u);
    // The clock's dark pill at the top middle.
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << pill.ToString();
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace
