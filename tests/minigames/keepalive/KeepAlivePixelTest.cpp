// The keep-alive round drawn for real (SDL offscreen driver) a moment after a bot has let its weapon fly, and
// captured: the deck over the sea, the user's yellow range ring among the bots' red ones, the thrown weapon in the
// air and the round display over it all.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/weapons/Projectile.h"
#include "scenes/rounds/KeepAliveScene.h"
#include "support/BusWatcher.h"
#include "support/Offscreen.h"
#include "support/game/OffscreenRound.h"

using namespace engine;

namespace {

bool RingYellow(Color c) { return c.r > 0.8f && c.g > 0.65f && c.b < 0.35f; }
bool RingRed(Color c) { return c.r > 0.75f && c.g < 0.55f && c.b < 0.6f && c.r > c.g + 0.3f; }
bool Sea(Color c) { return c.b > 0.45f && c.b > c.r + 0.25f; }

TEST(KeepAlivePixel, ThrowsFlyOverTheDeckAmongTheRangeRings) {
    testing_support::OffscreenRound round;
    if (!round.Start(270, 480, KeepAliveScene::Register, KeepAliveScene::SceneName, 92))
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    ASSERT_TRUE(round.camera) << "the round never reached Play";
    testing_support::BusWatcher bus({EventID::OnFire});
    for (int i = 0; i < 60 * 10 && bus.Count(EventID::OnFire) == 0; ++i) Engine::Frame();
    ASSERT_GT(bus.Count(EventID::OnFire), 0) << "a bot has thrown";
    for (int i = 0; i < 8; ++i) Engine::Frame();
    int flying = 0;
    for (Projectile* p : GameObject::FindObjectsOfType<Projectile>()) flying += p->isActiveAndEnabled();
    EXPECT_GT(flying, 0) << "a weapon in the air";
    round.camera->SetEnabled(true);
    Engine::Frame();
    auto shot = testing_support::CaptureFrame("keepalive_throw.png");
    ASSERT_TRUE(shot);
    const int w = shot->width(), h = shot->height();
    int yellow = 0, red = 0, sea = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            const Color c = shot->GetPixel(x, y);
            yellow += RingYellow(c);
            red += RingRed(c);
            sea += Sea(c);
        }
    EXPECT_GT(yellow, 25) << "the user's range ring";
    EXPECT_GT(red, 60) << "the bots' range rings";
    EXPECT_GT(sea, w * h / 40) << "the sea around the deck";
    // The clock's dark pill at the top middle.
    const Color pill = shot->GetPixel(w / 2 - 30, h - 25);
    EXPECT_LT(pill.r + pill.g + pill.b, 0.9f) << pill.ToString();
}

}  // namespace
