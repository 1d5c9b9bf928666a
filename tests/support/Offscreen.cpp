/*
 * Starts an engine that draws into an offscreen window and reads a frame back as a texture. The
 * window size is changed only while the modules are installed, then put back to 540 x 960. A start
 * without a GL context shuts the engine down again, so the caller can initialise a headless one.
 */
#include "support/Offscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace testing_support {

bool StartOffscreenEngine(int w, int h, uint64_t seed) {
    // The 0 leaves a driver already chosen in the environment in place.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    config.manualClock = true;
    config.seed = seed;
    Engine::Init(config);
    WindowSettings::width = w;
    WindowSettings::height = h;
    // A machine without GL says so once, in the skip, not in a log line per attempt.
    Log::SetConsole(false);
    const bool gpu = InstallEngineModules(/*headless=*/false, /*audioDevice=*/false);
    Log::SetConsole(true);
    WindowSettings::width = 540;
    WindowSettings::height = 960;
    if (!gpu) Engine::Shutdown();
    return gpu;
}

std::shared_ptr<Texture2D> CaptureFrame(const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    ScreenCapture::CaptureScreenshot(path);
    Engine::Frame();
    return Texture2D::LoadFromFile(path);
}

}  // namespace testing_support
