#pragma once
// A round scene drawn for real (tests/support/Offscreen.h) and played to Play: an offscreen engine, a game-state
// manager, the game's layers, the loading screen hidden, the round registered and loaded at the low level, its
// camera off (llvmpipe is slow: the round runs undrawn and the camera comes on for the captured frames), then
// Init and frames until Play. The engine goes down with it.
//
//   testing_support::OffscreenRound round;
//   if (!round.Start(270, 480, MyScene::Register, MyScene::SceneName, 93)) GTEST_SKIP() << "no OpenGL 3.3 context";
//   ASSERT_TRUE(round.camera) << "the round never reached Play";
namespace engine {
class Camera;
}

namespace testing_support {

class OffscreenRound {
public:
    engine::Camera* camera = nullptr;  // the round's main camera, once in Play (null otherwise)

    // False where no GL 3.3 context can be made (nothing else is done then).
    bool Start(int w, int h, void (*registerScene)(int buildIndex), const char* sceneName, int buildIndex);
    ~OffscreenRound();

private:
    bool started_ = false;
};

}  // namespace testing_support
