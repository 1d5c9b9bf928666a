#pragma once
// Pixel tests: an engine on the manual clock drawing into an offscreen window (SDL's offscreen driver, a real GL
// 3.3 context through EGL, no X server), and the frame read back.
//
//   if (!testing_support::StartOffscreenEngine(270, 480)) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
//   ... build, run frames ...
//   auto shot = testing_support::CaptureFrame("my_round.png");
//   engine::Engine::Shutdown();
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace testing_support {

// Every module installed over a w x h window; the UI lays out at the game's 540 x 960 points. False, and no
// engine left running, where no GL 3.3 context can be made.
bool StartOffscreenEngine(int w, int h, uint64_t seed = 77);
// Draws the current frame to a PNG in the test's temp folder and reads it back (null when it failed).
std::shared_ptr<engine::Texture2D> CaptureFrame(const std::string& name);

}  // namespace testing_support
