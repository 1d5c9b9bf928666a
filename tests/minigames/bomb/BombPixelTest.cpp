// The bomb arena drawn for real (SDL offscreen driver) while it runs: the arena with its ring and a bomb's warning
// mark, then the frame of a blast.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "minigames/bomb/BombObject.h"
#include "scenes/rounds/BombScene.h"
#include "support/Offscreen.h"
#include "support/game/OffscreenRound.h"

using namespace engine;
using namespace PlovisMiniGame;

namespace {

// A bomb whose blast has just begun (its fire flies), in front of the camera.
BombObject* Blasting(Camera* cam) {
    for (BombObject* b : GameObject::FindObjectsOfType<BombObject>())
        if (b->particleOnExplosion && b->particleOnExplosion->particleCount() > 20) {
            const Vector3 v = cam->WorldToViewportPoint(b->transform->position());
            if (v.z > 0 && v.x > 0.15f && v.x < 0.7f && v.y > 0.2f && v.y < 0.8f) return b;
        }
    return nullptr;
}

bool Floor(Color c) { return c.r > 0.75f && c.b > 0.45f && c.r > c.g + 0.1f; }         // the pink rings
bool Rope(Color c) { return c.r > 0.8f && c.g < 0.3f && c.b < 0.35f; }                 // the ring, the marks' rims
bool Fire(Color c) { return c.r > 0.85f && c.g > 0.3f && c.g < 0.85f && c.b < 0.3f; }  // orange and yellow

TEST(BombPixel, TheArenaWithItsRingAndMarksThenABlast) {
    testing_support::OffscreenRound round;
    if (!round.Start(270, 480, BombScene::Register, BombScene::SceneName, 92))
        GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    Camera* cam = round.camera;
    ASSERT_NE(cam, nullptr) << "the round never reached Play";
    for (int i = 0; i < 60 * 2; ++i) Engine::Frame();
    cam->SetEnabled(true);
    Engine::Frame();
    auto wide = testing_support::CaptureFrame("bomb_round.png");
    ASSERT_TRUE(wide);
    const int w = wide->width(), h = wide->height();
    int floor = 0, rope = 0;
    for (int y = 0; y < h * 3 / 4; y += 2)
        for (int x = 0; x < w * 3 / 4; x += 2) {  // left of the buff buttons, below the display
            const Color c = wide->GetPixel(x, y);
            floor += Floor(c);
            rope += Rope(c);
        }
    EXPECT_GT(floor, w * h / 16) << "the arena's floor fills the view";
    EXPECT_GT(rope, 40) << "the red ring and the first wave's marks";
    cam->SetEnabled(false);

    BombObject* blast = nullptr;
    for (int i = 0; i < 60 * 12 && !blast; ++i) {
        Engine::Frame();
        blast = Blasting(cam);
    }
    ASSERT_TRUE(blast) << "no bomb went off in view";
    const Vector3 at = blast->transform->position();
    for (int i = 0; i < 3; ++i) Engine::Frame();
    cam->SetEnabled(true);
    Engine::Frame();
    auto boom = testing_support::CaptureFrame("bomb_round_blast.png");
    ASSERT_TRUE(boom);
    const Vector3 p = cam->WorldToViewportPoint(at);
    const int cx = (int)(p.x * w), cy = (int)(p.y * h);
    int fire = 0;
    for (int y = cy - 30; y < cy + 30; ++y)
        for (int x = cx - 30; x < cx + 30; ++x) fire += Fire(boom->GetPixel(x, y));
    EXPECT_GT(fire, 150) << "the fireball where the bomb lay";
}

}  // namespace
