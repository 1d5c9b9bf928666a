// The glass bridge drawn for real (SDL offscreen driver) while a fake pane shatters: the shards fly where the
// drop showed before, over the dark hall, with the round display on top.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "foundation/EventDispatcher.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/glass/GlassManager.h"
#include "scenes/rounds/GlassBridgeScene.h"
#include "support/Offscreen.h"
#include "ui/UILoadGame.h"

using namespace engine;

namespace {

float Brightness(const Texture2D& shot, int cx, int cy) {
    float best = 0;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const Color c = shot.GetPixel(x, y);
            best = std::max(best, (c.r + c.g + c.b) / 3);
        }
    return best;
}

TEST(GlassPixel, AFakePaneShattersIntoShardsOverTheDrop) {
    if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    QualityManager::SetQuality(Quality::Low);
    GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
    GameLayers::NameGameLayers();
    UILoadGame::Hide();
    GlassBridgeScene::Register(91);
    SceneManager::LoadScene(GlassBridgeScene::SceneName, LoadSceneMode::Additive);
    // The round runs undrawn (llvmpipe is slow) and the camera comes on for the captured frames.
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    cam->SetEnabled(false);
    GameStateManager::Init();
    for (int i = 0; i < 60 * 12 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Play);
    GlassManager* board = GlassManager::instance.get();
    ASSERT_TRUE(board);
    int row = 0;
    while (row < GlassBridgeScene::Rows && board->fakeGrasses[row]->isBreaked) ++row;
    ASSERT_LT(row, GlassBridgeScene::Rows);
    GrassFakeController* fake = board->fakeGrasses[row].get();

    cam->SetEnabled(true);
    Engine::Frame();
    auto before = testing_support::CaptureFrame("glass_before.png");
    ASSERT_TRUE(before);
    EventDispatcherExtension::PostEvent(EventID::OnUIHelpBuff, EventID::OnUIHelpBuff);  // breaks the lowest whole pane
    ASSERT_TRUE(fake->isBreaked);
    for (int i = 0; i < 24; ++i) Engine::Frame();
    // The shards furthest from where the pane lay, on the screen.
    std::vector<Vector3> marks;
    for (auto& s : fake->breakManager->breakObjs)
        if (s && s->isBreaking) marks.push_back(cam->WorldToScreenPoint(s->transform->position()));
    auto shot = testing_support::CaptureFrame("glass_shatter.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    ASSERT_EQ(marks.size(), fake->breakManager->breakObjs.size()) << "every shard thrown";

    // The dark hall above the bridge, the clock's dark pill at the top middle.
    const Color hall = shot->GetPixel(6, h * 74 / 100);
    EXPECT_LT(hall.r + hall.g + hall.b, 0.6f) << hall.ToString();
    EXPECT_GT(hall.b, hall.r) << hall.ToString();
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << pill.ToString();
    // Where shards fly the picture lightened: pale glass over the drop and the dark hall.
    const float sx = (float)w / cam->pixelWidth(), sy = (float)h / cam->pixelHeight();
    int lit = 0, onScreen = 0;
    for (const Vector3& m : marks) {
        const int x = (int)(m.x * sx), y = (int)(m.y * sy);
        if (m.z <= 0 || x < 3 || y < 3 || x >= w - 3 || y >= h - 3) continue;
        ++onScreen;
        lit += Brightness(*shot, x, y) > Brightness(*before, x, y) + 0.05f;
    }
    EXPECT_GE(onScreen, 8) << "the burst is in view";
    EXPECT_GE(lit * 2, onScreen) << lit << " of " << onScreen << " shards show";
    QualityManager::SetQuality(Quality::Unknown);
    Engine::Shutdown();
}

}  // namespace
