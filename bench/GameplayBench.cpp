// Cost of a Play frame of the test arena's round: 44 bots (the Ultra count) walking the nav mesh through their
// states, the user's gamer under a held stick, the clock, buffs and the referee, headless on the 1/60 s clock.
// BM_PlayFrame is the whole frame; BM_PlayFrameNoCamera the same without the arena camera, which leaves out the
// renderer's culling (the null device culls for visibility but skins and collects draws only when it draws).
// Target: under 2 ms per frame. `--short` runs the frame without the camera three times (for CI).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "core/GameStateManager.h"
#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "foundation/QualityManager.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/arena/ArenaReferee.h"
#include "minigames/arena/GamerArena.h"
#include "minigames/arena/PlayerArena.h"
#include "scenes/rounds/TestArena.h"

using namespace engine;

namespace {

struct ArenaRound {
    ArenaRound(bool camera) {
        Log::SetLevel(LogLevel::Error);
        EngineConfig c;
        c.manualClock = true;
        c.seed = 2024;
        Engine::Init(c);
        InstallEngineModules(true);
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        QualityManager::SetQuality(Quality::Ultra);  // 44 bots
        GamerArena::hunterShare = 0;     // nobody ends the round early
        TestArena::Register(90);
        SceneManager::LoadScene(TestArena::SceneName, LoadSceneMode::Additive);
        if (!camera)
            if (Camera* cam = Camera::main()) cam->SetEnabled(false);
        GameStateManager::Init();
        for (int i = 0; i < 600 && GameStateManager::CurrentState() != GameState::Play; ++i) Engine::Frame();
        std::string error;
        // A stick held to the side for the whole run.
        Input::LoadScriptText("0 down 270 300\n0.05 move 330 300\n9999 up 330 300\n", error);
        for (int i = 0; i < 30; ++i) Engine::Frame();
    }
    ~ArenaRound() {
        QualityManager::SetQuality(Quality::Unknown);
        GamerArena::hunterShare = 0.25f;
        Engine::Shutdown();
    }
};

void Run(benchmark::State& state, bool camera) {
    ArenaRound round(camera);
    if (GameStateManager::CurrentState() != GameState::Play || GamerManager::TotalPlayer != 45) {
        state.SkipWithError("the round did not reach Play with 44 bots");
        return;
    }
    for (auto _ : state) Engine::Frame();
    state.counters["bots"] = (double)(GamerManager::TotalPlayer - 1);
}

void BM_PlayFrame(benchmark::State& state) { Run(state, true); }
void BM_PlayFrameNoCamera(benchmark::State& state) { Run(state, false); }

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool quick = TakeFlag(args, "--short");
    // The short run, for CI, plays only the frame without a camera.
    if (!quick) benchmark::RegisterBenchmark("BM_PlayFrame", BM_PlayFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    auto* noCamera =
        benchmark::RegisterBenchmark("BM_PlayFrameNoCamera", BM_PlayFrameNoCamera)->Unit(benchmark::kMillisecond);
    if (quick)
        noCamera->Iterations(3);
    else
        noCamera->MinTime(2.0);
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
