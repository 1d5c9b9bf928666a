// A whole red light / green light round as a new player gets it, headless on the 1/60 s clock: the game starts
// from the splash, the core loads "3_Battle_RedGreen", the crowd spawns at the Ultra level (44 bots), and the
// user stands still until the time-out shoots everyone left. BM_RedLightRound plays Init to GameOver once per
// iteration and reports how many times faster than real time the round ran (`x_realtime`, target at least 20
// on one core: run it under `taskset -c 0`). BM_RedLightPlayFrame is one frame of the round in Play.
// `--short` plays one round (for CI). `--bots N` spawns N bots in the same start zone instead of the level's 44
// (the scaling curve: the cost per bot should stay flat).
#include <benchmark/benchmark.h>

#include <any>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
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
#include "gameplay/round/GamerManager.h"
#include "scenes/GameScenes.h"
#include "scenes/content/Content.h"

using namespace engine;

namespace {

int g_bots = 44;

struct FreshGame {
    std::string dir;
    FreshGame() {
        char tmpl[] = "/tmp/elimination-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        Platform::Init(dir);
        Preferences::DeleteAll();
        Preferences::SetInt("GraphicManager", 3);  // Ultra: 44 bots
        Log::SetLevel(LogLevel::Error);
        EngineConfig c;
        c.manualClock = true;
        c.seed = 2027;
        Engine::Init(c);
        InstallEngineModules(true);
        DataManager::ResetStaticsForTests();
        Content::Reset();
        RegisterGameScenes();
        SceneManager::LoadSceneAsync(0, LoadSceneMode::Single);
        if (g_bots != 44) GameStateManager::OnStateChanged += OverrideBotCount;
    }
    // Runs after the round's GamerManager (it subscribed when the scene was built): its spawn of the level's
    // count is replaced by one of g_bots before its first bot appears.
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
        while (Time::unscaledTime < end && GameStateManager::CurrentState() != s) Engine::Frame();
        return GameStateManager::CurrentState() == s;
    }
};

void BM_RedLightRound(benchmark::State& state) {
    double gameSeconds = 0, wallSeconds = 0;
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
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
        if (!over) {
            state.SkipWithError("the round did not end");
            return;
        }
    }
    state.counters["game_s"] = gameSeconds / (double)state.iterations();
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["bots"] = g_bots;
    state.counters["us_per_bot_s"] = gameSeconds > 0 ? wallSeconds / gameSeconds / g_bots * 1e6 : 0;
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool quick = TakeFlag(args, "--short");
    g_bots = TakeInt(args, "--bots", 44);
    benchmark::RegisterBenchmark("BM_RedLightRound", BM_RedLightRound)->Unit(benchmark::kSecond)->Iterations(1);
    if (!quick)
        benchmark::RegisterBenchmark("BM_RedLightPlayFrame", BM_RedLightPlayFrame)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
