// Animation cost per frame: 45 humanoid characters (a full round) on the character controller, each with its
// own mix of locomotion, idles, a weapon layer, jumps and dances, evaluated and written to their bones.
// Target: under 0.5 ms per frame for the 45.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/HumanoidRig.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

using namespace engine;

namespace {

void StartEngine() {
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    config.manualClock = true;
    Engine::Init(config);
    InstallEngineModules(/*headless=*/true);
}

std::vector<Animator*> Crowd(int count) {
    std::vector<Animator*> out;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("gamer");
        BuildHumanoidSkeleton(go);
        Animator* a = go->AddComponent<Animator>();
        a->SetController(CharacterAnimatorController());
        a->speed = 0.8f + 0.01f * (i % 40);
        a->SetFloat("IdleRand", (float)(i % 8));
        a->SetFloat("IdleType", (float)(i % 3 == 0 ? 1 + i % 18 : 0));
        a->SetFloat("Speed", (i % 4) / 3.0f);  // standing, walking, between, running
        if (i % 5 == 0) a->SetLayerWeight(1 + i % 3, 1);
        if (i % 9 == 0) a->SetTrigger("Victory");
        out.push_back(a);
    }
    return out;
}

// Just the animation phase, with the characters changing what they do as a round would.
void BM_AnimateCharacters(benchmark::State& state) {
    StartEngine();
    int count = (int)state.range(0);
    auto crowd = Crowd(count);
    for (int i = 0; i < 120; ++i) AnimationSystem::UpdateAll(1 / 60.0f);
    int frame = 0;
    long long before = AllocationCount();
    for (auto _ : state) {
        ++frame;
        Animator* a = crowd[frame % count];
        if (frame % 7 == 0) a->SetTrigger("Attack");
        if (frame % 31 == 0) a->SetTrigger("Jump");
        a->SetFloat("Speed", (frame % 90) / 90.0f, 0.1f, 1 / 60.0f);
        AnimationSystem::UpdateAll(1 / 60.0f);
    }
    state.counters["allocs_per_frame"] = (double)(AllocationCount() - before) / (double)state.iterations();
    state.counters["per_character"] =
        benchmark::Counter((double)count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    Engine::Shutdown();
}
BENCHMARK(BM_AnimateCharacters)->Arg(45)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
