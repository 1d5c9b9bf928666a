/*
 * Runs the engine's frame loop and owns its clock and its list of phase systems. Shared state sits
 * in one EngineState reached through E(). Init resets it, Frame measures a delta, updates the Time
 * fields, then runs behaviour callbacks, routines, systems, scene work and cleanup in a fixed
 * order, and Shutdown tears it down. Run repeats Frame until a quit or a limit and paces it on the
 * real clock. Init must come before AddSystem, because it replaces the whole state and with it the
 * system list.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/internal/Lifetime.h"
#include "engine/platform/PersistentData.h"

namespace engine {
namespace {

struct System {
    int id;
    EnginePhase phase;
    int order;
    std::function<void()> fn;
};

struct EngineState {
    bool initialized = false;
    EngineConfig config;
    std::vector<System> systems;
    int nextSystemId = 1;
    bool quit = false;
    int exitCode = 0;
    bool skipNext = true;
    bool paused = false;
    double time = 0, fixedTime = 0;  // double accumulators behind the float Time fields
    std::chrono::steady_clock::time_point start, last;
    double lastWork = 0;
};

// The function-local static is built on first call, so other code can reach the state even during
// static initialisation.
EngineState& E() {
    static EngineState e;
    return e;
}

// Walks the whole sorted list by index, because a system may change the vector while it runs. A
// std::exception from one system is logged and the next one still gets its turn.
void RunPhase(EnginePhase phase) {
    auto& sys = E().systems;
    for (size_t i = 0; i < sys.size(); ++i) {
        if (sys[i].phase != phase) continue;
        // Copy: a system may add or remove systems.
        std::function<void()> fn = sys[i].fn;
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in engine system: ") + e.what(), "[Engine]");
        }
    }
}

// Calls one method on the active behaviours. The count n is taken up front, so behaviours appended
// during the pass wait for the next one, and indexing survives a reallocation of the list. Null
// slots and destroyed behaviours are skipped, and a throwing behaviour does not stop those after
// it.
#define CALL_ALL(method)                                                                                       \
    do {                                                                                                       \
        auto& list = BehaviourRegistry::active;                                                               \
        for (size_t i = 0, n = list.size(); i < n; ++i) {                                                     \
            Behaviour* b = list[i];                                                                            \
            if (!b || b->IsDestroyed()) continue;                                                              \
            try {                                                                                              \
                b->method();                                                                                   \
            } catch (const std::exception& e) {                                                                \
                Log::Error("Exception in " + TypeName(b) + "." #method ": " + e.what(), "[Engine]");          \
            } catch (...) {                                                                                    \
                Log::Error("Exception in " + TypeName(b) + "." #method ": unknown", "[Engine]");              \
            }                                                                                                  \
        }                                                                                                      \
    } while (0)

// Catches fixed time up with game time in whole steps and leaves the remainder for later frames.
// With a step of 0.02 and a first frame of 0.05, it runs steps at 0.02 and 0.04, and the remaining
// 0.01 counts towards the next frame.
void FixedSteps() {
    EngineState& e = E();
    const double step = Time::fixedDeltaTime;
    if (step <= 0) return;
    float frameDelta = Time::deltaTime;
    // The small tolerance keeps rounding in the accumulated times from pushing a step that is due
    // now into the next frame.
    while (e.fixedTime + step <= e.time + 1e-7) {
        e.fixedTime += step;
        Time::fixedTime = (float)e.fixedTime;
        Time::inFixedTimeStep = true;
        // Code inside a step reads the fixed step as deltaTime; the frame's own value is put back
        // after the loop for Update and what follows.
        Time::deltaTime = Time::fixedDeltaTime;
        BehaviourRegistry::RunStarts();
        CALL_ALL(FixedUpdate);
        RunPhase(EnginePhase::FixedStep);
        RoutineScheduler::ResumeFixedUpdate();
        Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
}

// Memory release comes last, after pending destroys and after both lists are compacted, so that
// compaction does not meet freed objects.
void EndFrameCleanup() {
    ObjectLifetime::ProcessPending();
    RoutineScheduler::Compact();
    BehaviourRegistry::Compact();
    ObjectLifetime::ReleaseGraveyard();
}

}  // namespace

void Engine::Init(const EngineConfig& config) {
    EngineState& e = E();
    // A second Init first shuts the running engine down, so its quit callbacks and Shutdown
    // systems run before their state is overwritten.
    if (e.initialized) Shutdown();
    e = EngineState();
    e.config = config;
    e.initialized = true;
    e.start = e.last = std::chrono::steady_clock::now();
    // On the real clock the first frame gets a delta of zero, so loading time between Init and
    // that frame does not count as game time.
    e.skipNext = !config.manualClock;
    Time::deltaTime = Time::unscaledDeltaTime = 0;
    Time::timeScale = 1;
    Time::fixedDeltaTime = 0.02f;
    Time::time = Time::unscaledTime = Time::fixedTime = 0;
    Time::realtimeSinceStartup = 0;
    Time::frameCount = 0;
    Random::InitState(config.seed);
    Application::isPlaying = true;
    Application::isFocused = true;
}

bool Engine::Initialized() { return E().initialized; }
const EngineConfig& Engine::Config() { return E().config; }

void Engine::Shutdown() {
    EngineState& e = E();
    if (!e.initialized) return;
    // Quit callbacks run first, while the scenes and their objects still exist. Shutdown systems
    // run only after the scenes are unloaded and the registries emptied.
    CALL_ALL(OnApplicationQuit);
    try {
        Application::quitting.Invoke();
    } catch (const std::exception& ex) {
        Log::Error(std::string("Exception in quitting handler: ") + ex.what(), "[Engine]");
    }
    SceneManager::UnloadAll();
    EndFrameCleanup();
    RoutineScheduler::Clear();
    ObjectLifetime::Clear();
    scene_internal::Reset();
    BehaviourRegistry::active.clear();
    BehaviourRegistry::pendingStart.clear();
    BehaviourRegistry::holes = 0;
    RunPhase(EnginePhase::Shutdown);
    e.systems.clear();
    Application::isPlaying = false;
    e.initialized = false;
}

void Engine::Frame() {
    EngineState& e = E();
    auto now = std::chrono::steady_clock::now();
    double real = std::chrono::duration<double>(now - e.last).count();
    e.last = now;
    double dt = e.config.manualClock ? e.config.manualFrameTime : real;
    if (e.skipNext && !e.config.manualClock) {
        dt = 0;
        e.skipNext = false;
    }
    // Caps the delta after a stall, which also bounds how many fixed steps the frame has to catch
    // up on.
    dt = std::min(dt, (double)Time::maximumDeltaTime);
    // NaN is the one value that differs from itself. A negative scale would run time backwards,
    // and a NaN would stay in the accumulated time for good, so both become 0.
    if (Time::timeScale < 0 || !(Time::timeScale == Time::timeScale)) Time::timeScale = 0;

    ++Time::frameCount;
    Time::unscaledDeltaTime = (float)dt;
    Time::unscaledTime += (float)dt;
    // On the real clock this is the full wall time since Init, not reduced by the cap or by a
    // skipped frame; on the manual clock it adds up the deltas.
    Time::realtimeSinceStartup = e.config.manualClock ? Time::realtimeSinceStartup + dt
                                                      : std::chrono::duration<double>(now - e.start).count();
    // With dt 0.016 and a scale of 0.5, game time moves by 0.008. At scale 0 it stands still, yet
    // Update and LateUpdate still run.
    Time::deltaTime = (float)(dt * Time::timeScale);
    e.time += Time::deltaTime;
    Time::time = (float)e.time;

    RunPhase(EnginePhase::Input);
    FixedSteps();
    BehaviourRegistry::RunStarts();
    CALL_ALL(Update);
    RoutineScheduler::ResumeFrame();
    RunPhase(EnginePhase::Tweens);
    RunPhase(EnginePhase::Animation);
    CALL_ALL(LateUpdate);
    ObjectLifetime::ProcessDelayed();
    ObjectLifetime::ProcessPending();
    SceneManager::Step();
    // A second pass, so that destroys queued during the scene step are handled before Render.
    ObjectLifetime::ProcessPending();
    RunPhase(EnginePhase::Render);
    RunPhase(EnginePhase::Audio);
    RoutineScheduler::ResumeEndOfFrame();
    RunPhase(EnginePhase::EndOfFrame);
    EndFrameCleanup();
    e.lastWork = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
}

double Engine::LastFrameWork() { return E().lastWork; }

// The quit flag is tested between frames, so a quit asked during a frame lets that frame finish.
// Run does not call Shutdown itself.
void Engine::Run(int maxFrames, double maxSeconds) {
    EngineState& e = E();
    int frames = 0;
    auto next = std::chrono::steady_clock::now();
    while (!e.quit) {
        Frame();
        ++frames;
        if (maxFrames > 0 && frames >= maxFrames) break;
        // unscaledTime counts from Init, not from this call, so a second Run with the same limit
        // ends after one frame.
        if (maxSeconds > 0 && Time::unscaledTime >= maxSeconds - 1e-6) break;
        if (!e.config.manualClock) {
            // Pace to the target frame rate without burning a core.
            int fps = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
            // The deadline moves by a fixed interval, 16666666 ns at 60 fps, instead of restarting
            // from the wake-up time, so oversleeping does not add up.
            next += std::chrono::nanoseconds((long long)(1e9 / fps));
            auto nowT = std::chrono::steady_clock::now();
            if (next > nowT) std::this_thread::sleep_until(next);
            else next = nowT;
        }
    }
}

bool Engine::QuitRequested() { return E().quit; }
int Engine::ExitCode() { return E().exitCode; }
void Engine::RequestQuit(int code) {
    E().quit = true;
    E().exitCode = code;
}

int Engine::AddSystem(EnginePhase phase, int order, std::function<void()> fn) {
    EngineState& e = E();
    int id = e.nextSystemId++;
    System s{id, phase, order, std::move(fn)};
    // upper_bound places the new system after its equals, which keeps registration order on ties.
    // With orders 0 and 10 present in a phase, another 0 goes between them.
    auto it = std::upper_bound(e.systems.begin(), e.systems.end(), s, [](const System& a, const System& b) {
        return a.phase == b.phase ? a.order < b.order : (int)a.phase < (int)b.phase;
    });
    e.systems.insert(it, std::move(s));
    return id;
}

void Engine::RemoveSystem(int id) {
    auto& s = E().systems;
    s.erase(std::remove_if(s.begin(), s.end(), [id](const System& x) { return x.id == id; }), s.end());
}

// Repeating the current state does nothing. The flag only filters repeats: Frame does not read it,
// so pausing does not stop the loop by itself.
void Engine::SetApplicationPause(bool paused) {
    EngineState& e = E();
    if (e.paused == paused) return;
    e.paused = paused;
    auto& list = BehaviourRegistry::active;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || b->IsDestroyed()) continue;
        InvokeGuarded("OnApplicationPause", b, [b, paused] { b->OnApplicationPause(paused); });
    }
    if (!paused) e.skipNext = true;
}

// Has no filter for repeats, so each call notifies again. isFocused is set first so that callbacks
// read the new value, and focusChanged handlers run after the behaviours.
void Engine::SetApplicationFocus(bool focused) {
    Application::isFocused = focused;
    auto& list = BehaviourRegistry::active;
    for (size_t i = 0, n = list.size(); i < n; ++i) {
        Behaviour* b = list[i];
        if (!b || b->IsDestroyed()) continue;
        InvokeGuarded("OnApplicationFocus", b, [b, focused] { b->OnApplicationFocus(focused); });
    }
    Application::focusChanged.Invoke(focused);
}

void Engine::SkipNextFrameTime() { E().skipNext = true; }

// ---- Application ----
std::string Application::version() { return ELIMINATION_VERSION_STRING; }
int Application::bundleVersion() { return ELIMINATION_BUNDLE_VERSION; }
std::string Application::persistentDataPath() { return PersistentData::Path(); }
void Application::Quit(int exitCode) { Engine::RequestQuit(exitCode); }

}  // namespace engine
