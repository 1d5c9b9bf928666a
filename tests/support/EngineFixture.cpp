/*
 * Brings up an engine before a test and steps it frame by frame. SetUp tries the offscreen window
 * when a width is set, and otherwise, or when that fails, starts headless with the same seed. The
 * waits measure unscaled time, so a game paused with timeScale 0 does not hang them.
 */
#include "EngineFixture.h"

#include "engine/EngineModules.h"
#include "support/Offscreen.h"

namespace testing_support {

void EngineTest::SetUp() {
    if (offscreenWidth > 0 && StartOffscreenEngine(offscreenWidth, offscreenHeight, 12345)) {
        drawn = true;
        return;
    }
    engine::Log::SetLevel(engine::LogLevel::Warning);
    engine::EngineConfig config;
    config.manualClock = true;
    config.seed = 12345;
    engine::Engine::Init(config);
    engine::InstallEngineModules(/*headless=*/true);
}

void EngineTest::TearDown() { engine::Engine::Shutdown(); }

void EngineTest::Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Frame();
}

void EngineTest::Seconds(float seconds) {
    // The 1e-5 s taken off keeps float rounding from adding a frame: 1 s at 1/60 s is 60 frames,
    // not 61.
    float end = engine::Time::unscaledTime + seconds - 1e-5f;
    while (engine::Time::unscaledTime < end) engine::Engine::Frame();
}

bool EngineTest::RunUntil(const std::function<bool()>& done, float seconds) {
    const float end = engine::Time::unscaledTime + seconds - 1e-5f;
    while (engine::Time::unscaledTime < end) {
        if (done()) return true;
        engine::Engine::Frame();
    }
    // The last frame may be the one that made it true.
    return done();
}

LogCapture::LogCapture() {
    sink_ = engine::Log::AddSink([this](const engine::LogEntry& e) {
        lines.push_back(e.tag.empty() ? e.message : e.tag + " " + e.message);
    });
}
LogCapture::~LogCapture() { engine::Log::RemoveSink(sink_); }
bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }
int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (auto& l : lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace testing_support
