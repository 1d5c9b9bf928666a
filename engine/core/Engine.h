#pragma once
// The frame loop. One frame, in order:
//   platform events and input -> fixed steps (each: FixedUpdate, physics, contacts, WaitForFixedUpdate)
//   -> Update -> routines -> tweens and delayed calls -> animators and nav agents -> LateUpdate
//   -> deferred destroys and scene loads -> render -> audio -> end-of-frame routines -> memory release.
// Engine modules plug into the phases as systems; the core knows none of them.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class EnginePhase {
    Input,        // before time advances: window events, fingers, keys, queued main-thread work
    FixedStep,    // inside each fixed step, after FixedUpdate (physics step, contact callbacks)
    Tweens,       // after routines
    Animation,    // animators and nav agents, before LateUpdate
    Render,       // cameras, then canvases
    Audio,        // sources and listener
    EndOfFrame,   // captures, after end-of-frame routines
    Shutdown,     // once, when the engine stops
};

struct EngineConfig {
    bool manualClock = true;           // fixed step per frame instead of the wall clock
    float manualFrameTime = 1.0f / 60.0f;
    uint64_t seed = 0x5EED;
};

class Engine {
public:
    static void Init(const EngineConfig& config);
    static void Shutdown();  // quit callbacks, then every scene is destroyed and systems shut down
    static bool Initialized();

    // Runs one frame with the configured clock.
    static void Frame();
    // Runs frames until a quit is asked or the limit is reached (frames <= 0 / seconds <= 0: no limit).
    static void Run(int maxFrames, double maxSeconds);
    static bool QuitRequested();
    static int ExitCode();
    static void RequestQuit(int exitCode);

    // Systems: run in their phase in order of `order`, then registration.
    static int AddSystem(EnginePhase phase, int order, std::function<void()> fn);
    static void RemoveSystem(int id);

    // Application events from the window (or tests).
    static void SetApplicationPause(bool paused);
    static void SetApplicationFocus(bool focused);
    // Drops the time of the next frame (after a resume or a long stall).
    static void SkipNextFrameTime();
    // For the real clock: how long the last frame took to run, seconds.
    static double LastFrameWork();
    static const EngineConfig& Config();
};

}  // namespace engine
