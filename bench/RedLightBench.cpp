// A whole red light / green light round as a new player gets it, headless on the 1/60 s clock: the game starts
// from the splash, the core loads "3_Battle_RedGreen", the crowd spawns at the Ultra level (44 bots), and the
// user stands still until the time-out shoots everyone left. BM_RedLightRound plays Init to GameOver once per
// iteration and reports how many times faster than real time the round ran (`x_realtime`, target at least 20
// on one core: run it under `taskset -c 0`). BM_RedLightPlayFrame is one frame of the round in Play.
// `--short` plays one round (for CI). `--bots N` spawns N bots in the same start zone instead of the level's 44
// (the scaling curve: the cost per bot should stay flat).
//
// `--window`: the same round drawn through the GL device at 720 x 1280, one run per quality level (each in a
// process of its own, with that level's crowd), timed frame by frame in Play: the median and 90th percentile
// frame, triangles and draw calls a frame, the CPU time a frame of the main thread and of the rasteriser's
// threads (`main_cpu_ms`, `raster_cpu_ms`: which one the frame waits on); the peak memory of the run and,
// measured first in the same process, the peak of an empty GL window, so the game's own share is the
// difference. BM_RedLightLaunch runs the launch again on the wall clock, paced like the game: the longest frame
// from launch to Play, the frames over 700 ms and the seconds to the count (with and without the launch ad's
// time on screen). Run it as
// `LP_NUM_THREADS=4 SDL_VIDEODRIVER=offscreen taskset -c 0-4 RedLightBench --window` (five cores);
// `--launch-log` prints the launch's state changes and every frame over 100 ms.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <any>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/RenderPipeline.h"
#include "gameplay/round/GamerManager.h"
#include "services/AdsOpenManager.h"
#include "scenes/GameScenes.h"
#include "scenes/content/Content.h"

using namespace engine;

namespace {

int g_bots = 44;
bool g_botsAsked = false;  // --bots given: the round spawns g_bots (44 too) through the override below
bool g_launchLog = false;  // --launch-log: every launch frame over 100 ms on stderr, with the state it was in

struct FreshGame {
    std::string dir;
    // `quality` 0 to 3 (Ultra: 44 bots); `game` false: the engine alone, no scene; `realClock`: the wall clock,
    // as the game runs in its window (waits take real seconds however long a frame is).
    explicit FreshGame(bool headless = true, int quality = 3, bool game = true, bool realClock = false) {
        char tmpl[] = "/tmp/elimination-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        Platform::Init(dir);
        Preferences::DeleteAll();
        Preferences::SetInt("GraphicManager", quality);
        Log::SetLevel(LogLevel::Error);
        EngineConfig c;
        c.manualClock = !realClock;
        c.seed = 2027;
        Engine::Init(c);
        WindowSettings::width = 720;
        WindowSettings::height = 1280;
        InstallEngineModules(headless);
        if (!game) return;
        DataManager::ResetStaticsForTests();
        Content::Reset();
        RegisterGameScenes();
        SceneManager::LoadSceneAsync(0, LoadSceneMode::Single);
        overriding = false;
        livingBotSeconds = 0;
        peakPlayers = 0;
    }
    // Subscribed by RunTo once the round's GamerManager exists, so it runs after the manager's own handler: the
    // spawn of the level's count is replaced by one of g_bots before its first bot appears. (Subscribed any
    // earlier, it ran first and the level's crowd came as well.)
    static inline bool overriding = false;
    // Seconds of Play times the bots alive then, and the most gamers seen at once (the user included).
    static inline double livingBotSeconds = 0;
    static inline int peakPlayers = 0;
    static void OverrideBotCount(GameState current, GameState, const std::any&) {
        GamerManager* gm = GamerManager::instance.get();
        if (current != GameState::Init || !gm) return;
        gm->StopAllCoroutines();
        gm->playerInit = g_bots;
        gm->InitGamer(g_bots);
    }
    ~FreshGame() {
        GameStateManager::OnStateChanged -= OverrideBotCount;
        Engine::Shutdown();
        Platform::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static bool RunTo(GameState s, float seconds) {
        const float end = Time::unscaledTime + seconds;
        while (Time::unscaledTime < end && GameStateManager::CurrentState() != s) {
            if (g_botsAsked && !overriding && GamerManager::instance) {
                GameStateManager::OnStateChanged += OverrideBotCount;
                overriding = true;
            }
            Engine::Frame();
            if (GameStateManager::CurrentState() == GameState::Play) {
                livingBotSeconds += (GamerManager::TotalPlayer - 1) * (double)Time::unscaledDeltaTime;
                peakPlayers = std::max(peakPlayers, GamerManager::TotalPlayer);
            }
        }
        return GameStateManager::CurrentState() == s;
    }
};

void BM_RedLightRound(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0, botSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<FreshGame>();
        if (!FreshGame::RunTo(GameState::Init, 30)) {
            state.SkipWithError("the round was not loaded");
            return;
        }
        state.ResumeTiming();
        const float t0 = Time::unscaledTime;
        const auto w0 = std::chrono::steady_clock::now();
        const bool over = FreshGame::RunTo(GameState::GameOver, 90);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        gameSeconds += Time::unscaledTime - t0;
        botSeconds += FreshGame::livingBotSeconds;
        const int peak = FreshGame::peakPlayers;
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
        if (!over) {
            state.SkipWithError("the round did not end");
            return;
        }
        if (peak != g_bots + 1) {
            state.SkipWithError("the round did not play with the asked number of bots");
            return;
        }
    }
    state.counters["game_s"] = gameSeconds / (double)state.iterations();
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["bots"] = g_bots;
    state.counters["us_per_bot_s"] = gameSeconds > 0 ? wallSeconds / gameSeconds / g_bots * 1e6 : 0;
    // Deaths thin the crowd at their own pace for each count: the cost of a bot alive for a second of Play.
    state.counters["bot_s"] = botSeconds / (double)state.iterations();
    state.counters["us_per_living_bot_s"] = botSeconds > 0 ? wallSeconds / botSeconds * 1e6 : 0;
}

void BM_RedLightPlayFrame(benchmark::State& state) {
    FreshGame game;
    if (!FreshGame::RunTo(GameState::Play, 40) || GamerManager::TotalPlayer != g_bots + 1) {
        state.SkipWithError("the round did not reach Play with all its bots");
        return;
    }
    for (auto _ : state) {
        if (GameStateManager::CurrentState() != GameState::Play) {
            state.SkipWithError("the round ended during the run");
            return;
        }
        Engine::Frame();
    }
    state.counters["x_realtime"] =
        benchmark::Counter((double)state.iterations() / 60.0, benchmark::Counter::kIsRate);
}

// ---- the round in the window ----

long PeakResidentKb() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// CPU time in nanoseconds of this process's main thread and, summed, of the software rasteriser's threads
// (Mesa llvmpipe names them "llvmpipe-N"): what a frame waits on shows as the larger share.
struct ThreadCpu {
    double mainNs = 0, rasterNs = 0;
};
ThreadCpu ReadThreadCpu() {
    ThreadCpu out;
    const std::string self = std::to_string(getpid());
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm"), sched(task.path() / "schedstat");
        std::string name;
        double ns = 0;
        if (!std::getline(comm, name) || !(sched >> ns)) continue;
        if (task.path().filename() == self)
            out.mainNs = ns;
        else if (name.rfind("llvmpipe", 0) == 0)
            out.rasterNs += ns;
    }
    return out;
}

struct WindowFigures {
    int ok = 0;  // 1: measured; 0: no window; -1: the round did not reach Play
    int frames = 0;
    double medianMs = 0, p90Ms = 0;
    double mainCpuMs = 0, rasterCpuMs = 0;  // CPU time a Play frame, main thread and rasteriser threads
    double triangles = 0, drawCalls = 0;
    long emptyKb = 0, peakKb = 0;
    // Launch (the real clock): the longest frame, frames over 700 ms, seconds to the count, seconds the
    // launch's app-open ad was on screen (the game's time stands still under it).
    double worstLaunchMs = 0, secondsToCount = 0, adSeconds = 0;
    int framesOver700 = 0;
};

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// In a child process: GL state and the allocator's high-water mark start fresh for every level.
// `frames` 0: the launch alone, on the real clock and paced to 60 frames a second like the game's own loop.
WindowFigures MeasureWindowRound(int quality, int frames) {
    WindowFigures out;
    const bool launchOnly = frames == 0;
    {
        FreshGame empty(false, quality, false);
        if (!RenderPipeline::hasDevice()) return out;
        for (int i = 0; i < 120; ++i) Engine::Frame();
        out.emptyKb = PeakResidentKb();
    }
    const auto launch = std::chrono::steady_clock::now();
    FreshGame game(false, quality, true, launchOnly);
    auto last = launch, next = launch;
    bool counting = false;
    GameState logged = GameState::None;
    while (GameStateManager::CurrentState() != GameState::Play && Time::unscaledTime < 60 &&
           Ms(launch, last) < 120000) {
        Engine::Frame();
        const auto now = std::chrono::steady_clock::now();
        const double ms = Ms(last, now);
        out.worstLaunchMs = std::max(out.worstLaunchMs, ms);
        if (ms > 700) ++out.framesOver700;
        if (AdsOpenManager::IsShowing) out.adSeconds += ms / 1000;
        if (g_launchLog && GameStateManager::CurrentState() != logged) {
            logged = GameStateManager::CurrentState();
            std::fprintf(stderr, "launch frame %d at %.2f s: state %s\n", Time::frameCount, Ms(launch, now) / 1000,
                         GameStateName(logged));
        }
        if (g_launchLog && ms > 100)
            std::fprintf(stderr, "launch frame %d at %.2f s: %.0f ms in %s (%d draws, %d triangles)\n",
                         Time::frameCount, Ms(launch, now) / 1000, ms, GameStateName(GameStateManager::CurrentState()),
                         RenderPipeline::drawCalls(), RenderPipeline::triangles());
        if (!counting && GameStateManager::CurrentState() == GameState::Ready) {
            counting = true;
            out.secondsToCount = Ms(launch, now) / 1000;
        }
        last = now;
        if (launchOnly) {
            next += std::chrono::microseconds(16667);
            if (next > now) std::this_thread::sleep_until(next);
            else next = now;
            last = std::chrono::steady_clock::now();
        }
    }
    if (GameStateManager::CurrentState() != GameState::Play) {
        out.ok = -1;
        return out;
    }
    out.ok = 1;
    if (launchOnly) return out;
    std::vector<double> times;
    times.reserve((size_t)frames);
    const ThreadCpu cpu0 = ReadThreadCpu();
    for (int i = 0; i < frames && GameStateManager::CurrentState() == GameState::Play; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        Engine::Frame();
        times.push_back(Ms(t0, std::chrono::steady_clock::now()));
        out.triangles += RenderPipeline::triangles();
        out.drawCalls += RenderPipeline::drawCalls();
    }
    const ThreadCpu cpu1 = ReadThreadCpu();
    out.frames = (int)times.size();
    if (times.empty()) {
        out.ok = -1;
        return out;
    }
    out.mainCpuMs = (cpu1.mainNs - cpu0.mainNs) / 1e6 / out.frames;
    out.rasterCpuMs = (cpu1.rasterNs - cpu0.rasterNs) / 1e6 / out.frames;
    out.triangles /= out.frames;
    out.drawCalls /= out.frames;
    std::sort(times.begin(), times.end());
    out.medianMs = times[times.size() / 2];
    out.p90Ms = times[std::min(times.size() - 1, times.size() * 9 / 10)];
    out.peakKb = PeakResidentKb();
    return out;
}

int g_windowFrames = 300;
bool g_windowFailed = false;  // fails the program, so CI sees it

// One measurement in a child process of its own; false (and the benchmark skipped) when it failed.
bool MeasureInChild(benchmark::State& state, int quality, int frames, WindowFigures& f) {
    int fd[2];
    if (pipe(fd) != 0) {
        state.SkipWithError("no pipe");
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fd[0]);
        WindowFigures mine = MeasureWindowRound(quality, frames);
        const ssize_t n = write(fd[1], &mine, sizeof mine);
        _exit(n == (ssize_t)sizeof mine ? 0 : 1);
    }
    close(fd[1]);
    const ssize_t n = child > 0 ? read(fd[0], &f, sizeof f) : -1;
    close(fd[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    if (n != (ssize_t)sizeof f) f.ok = -2;
    if (f.ok > 0) return true;
    g_windowFailed = true;
    if (f.ok == 0) state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen)");
    else state.SkipWithError(f.ok == -1 ? "the round did not reach Play" : "the run failed");
    return false;
}

void BM_RedLightWindow(benchmark::State& state) {
    WindowFigures f;
    for (auto _ : state) {
        if (!MeasureInChild(state, (int)state.range(0), g_windowFrames, f)) return;
        state.SetIterationTime(f.medianMs / 1000);
    }
    state.counters["median_ms"] = f.medianMs;
    state.counters["p90_ms"] = f.p90Ms;
    state.counters["main_cpu_ms"] = f.mainCpuMs;
    state.counters["raster_cpu_ms"] = f.rasterCpuMs;
    state.counters["tris"] = f.triangles;
    state.counters["draws"] = f.drawCalls;
    state.counters["peak_MB"] = (double)f.peakKb / 1024;
    state.counters["empty_MB"] = (double)f.emptyKb / 1024;
    state.counters["own_MB"] = (double)(f.peakKb - f.emptyKb) / 1024;
}

// From launch to Play as a new player gets it in the window: the longest frame, how many took over 700 ms,
// the seconds to the count, and those seconds less the launch ad's time on screen.
void BM_RedLightLaunch(benchmark::State& state) {
    WindowFigures f;
    for (auto _ : state) {
        if (!MeasureInChild(state, (int)state.range(0), 0, f)) return;
        state.SetIterationTime(f.secondsToCount);
    }
    state.counters["worst_frame_ms"] = f.worstLaunchMs;
    state.counters["frames_over_700ms"] = f.framesOver700;
    state.counters["to_count_s"] = f.secondsToCount;
    state.counters["launch_ad_s"] = f.adSeconds;
    state.counters["to_count_less_ad_s"] = f.secondsToCount - f.adSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool quick = TakeFlag(args, "--short");
    const size_t argCount = args.size();
    g_bots = TakeInt(args, "--bots", 44);
    g_botsAsked = args.size() != argCount;
    const bool window = TakeFlag(args, "--window");
    g_launchLog = TakeFlag(args, "--launch-log");
    if (window) {
        // Short: Low only, a second of Play.
        g_windowFrames = quick ? 60 : 300;
        auto* b = benchmark::RegisterBenchmark("BM_RedLightWindow", BM_RedLightWindow)
                      ->Unit(benchmark::kMillisecond)
                      ->Iterations(1)
                      ->UseManualTime();
        auto* l = benchmark::RegisterBenchmark("BM_RedLightLaunch", BM_RedLightLaunch)
                      ->Unit(benchmark::kSecond)
                      ->Iterations(1)
                      ->UseManualTime();
        b->ArgName("quality");
        l->ArgName("quality");
        for (int q = 0; q <= (quick ? 0 : 3); ++q) {
            b->Arg(q);
            l->Arg(q);
        }
    } else {
        benchmark::RegisterBenchmark("BM_RedLightRound", BM_RedLightRound)->Unit(benchmark::kSecond)->Iterations(1);
    }
    if (!quick && !window)
        benchmark::RegisterBenchmark("BM_RedLightPlayFrame", BM_RedLightPlayFrame)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_windowFailed ? 1 : 0;
}
