// Per-frame cost of the engine's hot loops: behaviours, tweens and routines. Each benchmark runs whole frames
// (the manual clock, 1/60 s) and reports the frame time and the time per item ("per_item"). The empty frame is
// the fixed cost to subtract, and "allocs_per_frame" the heap allocations per frame (0 in the hot loops).
// Target: under 0.1 us of engine overhead per behaviour per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/support/BenchSupport.h"
#include "engine/EngineModules.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// The least a behaviour can do: the cost measured is the engine's.
struct Trivial : Behaviour {
    int frames = 0;
    void Update() override { ++frames; }
};

struct RoutineHost : Behaviour {
    Routine EveryFrame() {
        for (;;) co_await nullptr;
    }
};

void StartEngine() {
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    config.manualClock = true;
    Engine::Init(config);
    InstallEngineModules(/*headless=*/true);
}

// Runs the timed frames and reports the allocations they made.
void RunFrames(benchmark::State& state) {
    long long before = AllocationCount();
    for (auto _ : state) Engine::Frame();
    state.counters["allocs_per_frame"] = (double)(AllocationCount() - before) / (double)state.iterations();
}

void PerItem(benchmark::State& state, int items) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["per_item"] =
        benchmark::Counter((double)items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EmptyFrame(benchmark::State& state) {
    StartEngine();
    Engine::Frame();
    RunFrames(state);
    Engine::Shutdown();
}
BENCHMARK(BM_EmptyFrame);

void BM_Behaviours(benchmark::State& state) {
    const int n = (int)state.range(0);
    StartEngine();
    for (int i = 0; i < n; ++i) GameObject::Create("b")->AddComponent<Trivial>();
    Engine::Frame();  // Awake, Start
    RunFrames(state);
    PerItem(state, n);
    Engine::Shutdown();
}
BENCHMARK(BM_Behaviours)->Arg(1000)->Arg(10000);

void BM_Tweens(benchmark::State& state) {
    const int n = (int)state.range(0);
    StartEngine();
    std::vector<float> values(n);
    for (int i = 0; i < n; ++i) {
        float* v = &values[i];
        Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    }
    Engine::Frame();
    RunFrames(state);
    if (Tweens::Count() != n) state.SkipWithError("tweens died during the run");
    benchmark::DoNotOptimize(values.data());
    PerItem(state, n);
    Engine::Shutdown();
}
BENCHMARK(BM_Tweens)->Arg(1000);

void BM_Routines(benchmark::State& state) {
    const int n = (int)state.range(0);
    StartEngine();
    auto* host = GameObject::Create("host")->AddComponent<RoutineHost>();
    for (int i = 0; i < n; ++i) host->StartCoroutine(host->EveryFrame());
    Engine::Frame();
    RunFrames(state);
    if (RoutineScheduler::Count() != n) state.SkipWithError("routines ended during the run");
    PerItem(state, n);
    Engine::Shutdown();
}
BENCHMARK(BM_Routines)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
