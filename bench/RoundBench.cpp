// Every round scene of the game played headless on the 1/60 s clock at the Ultra crowd (44 bots), loaded as its
// card loads it beside the main scene's managers, with no input until it ends (the clock ends every round). One
// benchmark per round, BM_Round/<scene id>: `x_realtime` is how many times faster than real time the round ran,
// from Init to GameOver or Complete (at least 20 on one core: run it under `taskset -c 0`).
//   RoundBench [--short] [--round <scene id>] [benchmark flags]
// `--short` plays each round once (for CI); `--round` plays only that one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/SceneHelper.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "scenes/GameScenes.h"
#include "scenes/content/Content.h"
#include "scenes/kit/RoundScene.h"

using namespace engine;

namespace {

struct FreshRound {
    std::string dir;
    bool loaded = false;
    explicit FreshRound(const std::string& sceneId) {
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
        if (!SceneManager::HasScene("Bench_Main"))
            SceneManager::RegisterScene("Bench_Main", -1, [](Scene) { BuildMainServices(); });
        SceneManager::LoadScene("Bench_Main", LoadSceneMode::Single);
        for (int i = 0; i < 300 && !DataManager::UserData(); ++i) Engine::Frame();
        std::shared_ptr<SceneData> scene;
        if (ScenesAsset* scenes = DataManager::ScenesAsset())
            for (const auto& s : scenes->list)
                if (s && s->id == sceneId) scene = s;
        if (!scene) {  // a round of our own (the test arena) has no card
            scene = std::make_shared<SceneData>();
            scene->id = sceneId;
        }
        DataManager::SetCurrentScene(scene);
        GameStateManager::LoadGame(std::any(scene));
        LoadGameContent::PrepairDataToPlay(scene);
        loaded = RunTo([] { return GameStateManager::CurrentState() == GameState::Init; }, 30);
        // Headless, nothing is looked at.
        for (Camera* cam : GameObject::FindObjectsOfType<Camera>()) cam->SetEnabled(false);
    }
    ~FreshRound() {
        Engine::Shutdown();
        Platform::Shutdown();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    template <class P>
    static bool RunTo(P done, float seconds) {
        const float end = Time::unscaledTime + seconds;
        while (Time::unscaledTime < end && !done()) Engine::Frame();
        return done();
    }
};

bool Over() {
    const GameState s = GameStateManager::CurrentState();
    return s == GameState::GameOver || s == GameState::Complete;
}

void BM_Round(benchmark::State& state, std::string sceneId) {
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto round = std::make_unique<FreshRound>(sceneId);
        if (!round->loaded) {
            state.SkipWithError("the round was not loaded");
            return;
        }
        state.ResumeTiming();
        const float t0 = Time::unscaledTime;
        const auto w0 = std::chrono::steady_clock::now();
        const bool over = FreshRound::RunTo(Over, 600);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        gameSeconds += Time::unscaledTime - t0;
        state.PauseTiming();
        round.reset();
        state.ResumeTiming();
        if (!over) {
            state.SkipWithError("the round did not end");
            return;
        }
    }
    state.counters["game_s"] = gameSeconds / (double)state.iterations();
    state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}

// The round scenes the game registers (registering needs an engine for nothing but the scene table).
std::vector<std::string> RoundIds() {
    EngineConfig c;
    c.manualClock = true;
    Engine::Init(c);
    Log::SetLevel(LogLevel::Error);
    Content::Reset();
    RegisterGameScenes();
    std::vector<std::string> ids = RegisteredRoundScenes();
    Engine::Shutdown();
    return ids;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool quick = TakeFlag(args, "--short");
    std::string only;
    for (size_t i = 1; i + 1 < args.size(); ++i)
        if (std::strcmp(args[i], "--round") == 0) {
            only = args[i + 1];
            args.erase(args.begin() + (long)i, args.begin() + (long)i + 2);
            break;
        }
    for (const std::string& id : RoundIds()) {
        if (!only.empty() && id != only) continue;
        auto* b = benchmark::RegisterBenchmark(("BM_Round/" + id).c_str(), BM_Round, id)->Unit(benchmark::kSecond);
        b->Iterations(quick ? 1 : 3);
    }
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
