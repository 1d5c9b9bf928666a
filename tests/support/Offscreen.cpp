#include "support/Offscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/nav/NavModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

using namespace engine;

namespace testing_support {

bool StartOffscreenEngine(int w, int h, uint64_t seed) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    config.manualClock = true;
    config.seed = seed;
    Engine::Init(config);
    WindowSettings::width = w;
    WindowSettings::height = h;
    AnimationSystem::Install();
    AudioSystem::Install(true);
    Tweens::Install();
    InstallPhysicsModule();
    InstallNavigationModule();
    InstallInputModule(false);
    // A machine without GL says so once, in the skip, not in a log line per attempt.
    Log::SetConsole(false);
    const bool gpu = InstallRenderModule(false);
    Log::SetConsole(true);
    UISystem::Install(false);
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
