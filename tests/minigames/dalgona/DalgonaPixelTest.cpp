// The candy round drawn for real (SDL offscreen driver) while the needle cuts, and captured: the caramel candy
// with its pressed shape over the dark tray, the needle over it and the round display must all be on screen.
#include <gtest/gtest.h>

#include <string>

#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/dalgona/CandyCase.h"
#include "minigames/dalgona/CandyGame.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/DalgonaManager.h"
#include "scenes/rounds/DalgonaScene.h"
#include "support/Offscreen.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

bool Caramel(Color c) { return c.r > 0.75f && c.g > 0.45f && c.g < 0.85f && c.b < 0.45f; }
bool Grip(Color c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; }

TEST(DalgonaPixel, TheNeedleOnTheCandyWithTheDisplay) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    DalgonaScene::Register(90);
    SceneManager::LoadScene(DalgonaScene::SceneName, LoadSceneMode::Additive);
    Engine::Frame();
    CandyGame* game = GameObject::FindObjectOfType<CandyGame>();
    auto* manager = GameObject::FindObjectOfType<DalgonaManager>();
    ASSERT_TRUE(game && game->player && manager);
    game->player->Wear(Prefab::Find(CharacterLooks()[0].prefab));  // no save here: the user wears the first look
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frame.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    GameStateManager::Init();
    for (int i = 0; i < 90 && GameStateManager::CurrentState() != GameState::Ready; ++i) Engine::Frame();
    manager->candyCaseList[1]->Select();
    for (int i = 0; i < 120 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    // Pressed and pushed up and right a little: the tip down on the candy, a few segments cut.
    char script[128];
    const double t = Time::unscaledTime;
    std::snprintf(script, sizeof script, "%.3f down 270 300\n%.3f move 286 318\n", t + 0.01, t + 0.05);
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
    for (int i = 0; i < 30; ++i) Engine::Frame();
    cam->SetEnabled(true);
    Engine::Frame();
    auto shot = testing_support::CaptureFrame("dalgona_needle.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    int caramel = 0, grip = 0;
    for (int y = h / 4; y < h * 3 / 4; y += 2)
        for (int x = w / 8; x < w * 7 / 8; x += 2) {
            const Color c = shot->GetPixel(x, y);
            caramel += Caramel(c);
            grip += Grip(c);
        }
    EXPECT_GT(caramel, 2500) << "the candy fills the middle of the screen";
    EXPECT_GT(grip, 8) << "the needle's red grip over it";
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << "the clock's dark pill: " << pill.ToString();
    Engine::Shutdown();
}

}  // namespace
