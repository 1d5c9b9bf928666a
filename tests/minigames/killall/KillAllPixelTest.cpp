// The kill-all hall drawn for real (SDL offscreen driver) while a hunt runs, and captured with the gun in the user's
// hand: the court, the crowd, the user's weapon and the round display must all be on screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "foundation/EventDispatcher.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/weapons/WeaponGO.h"
#include "minigames/killall/PlayerKillAll.h"
#include "scenes/rounds/KillAllScene.h"
#include "support/Offscreen.h"
#include "support/game/KillAllDriver.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

bool Court(Color c) { return c.g > c.r + 0.15f && c.b > c.r + 0.1f && c.g > 0.5f; }

TEST(KillAllPixel, TheHuntShowsTheCourtTheCrowdTheGunInHandAndTheDisplay) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    KillAllScene::Register(91);
    SceneManager::LoadScene(KillAllScene::SceneName, LoadSceneMode::Additive);
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frame.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    PlayerKillAll* user = FindObjectOfType<PlayerKillAll>();
    ASSERT_NE(user, nullptr);
    GameStateManager::Init();
    for (int i = 0; i < 60 * 12 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    EventDispatcherExtension::PostEvent(EventID::OnUIKillGunBuff, EventID::OnUIKillGunBuff);
    testing_support::KillAllDriver driver;
    for (int i = 0; i < 60 * 3; ++i) {
        driver.Step(user);
        Engine::Frame();
    }
    ASSERT_TRUE(user->isGun);
    ASSERT_GT(driver.attacks, 0) << "a hunt, not a walk";
    cam->SetEnabled(true);
    Engine::Frame();
    auto shot = testing_support::CaptureFrame("killall_round.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    int court = 0, other = 0;
    for (int y = h / 10; y < h * 8 / 10; y += 2)
        for (int x = 0; x < w * 3 / 4; x += 2) Court(shot->GetPixel(x, y)) ? ++court : ++other;
    EXPECT_GT(court, other) << "mostly court";
    EXPECT_GT(other, 300) << "figures, furniture and marks on it";
    // The clock's dark pill at the top middle.
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << pill.ToString();
    // The gun in the user's hand: its grey metal around the hand's place on the screen.
    WeaponGO* gun = user->weapon->weaponGO.get();
    ASSERT_TRUE(gun && gun->weaponId == WeaponId::Ak);
    const Vector3 s = cam->WorldToScreenPoint(gun->model->transform->position());
    const float k = w / (float)Screen::width();
    int metal = 0;
    for (int y = (int)(s.y * k) - 8; y <= (int)(s.y * k) + 8; ++y)
        for (int x = (int)(s.x * k) - 8; x <= (int)(s.x * k) + 8; ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const Color c = shot->GetPixel(x, y);
            // Grey steel, shaded or under the stick's pale ring: no hue, not white.
            const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            metal += hi - lo < 0.1f && c.r + c.g + c.b < 1.6f;
        }
    EXPECT_GT(metal, 6) << "the gun at " << s.ToString();
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace
