// Cost of a round's physics and navigation. BM_RoundStep runs whole frames of 0.02 s (one fixed step and one
// agent update each) with 44 gamer capsules walked by velocity, 44 crowd agents (each with a kinematic body)
// and 10 ragdolls of 11 bones kept in motion, on a 60 m arena. BM_BakeArena bakes that arena's nav mesh.
// Targets: under 1 ms per step, under 100 ms per bake. `--short` runs each once, quickly (for CI).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "engine/EngineModules.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

using namespace engine;

namespace {

// Fills an arena with moving bodies and times frames, ray casts and nav mesh bakes in it. Each
// benchmark holds an EngineScope as its first local, so it starts from a new engine that is shut
// down when the function returns. Round builds the arena, bakes its mesh and then adds walkers,
// agents and ragdolls, while small behaviours keep them moving so that the timed frames do not
// measure a scene at rest. The bake benchmark builds the arena alone.
constexpr float kHalf = 30.0f;  // the arena is 60 m across

struct EngineScope {
    EngineScope() {
        Log::SetLevel(LogLevel::Error);
        EngineConfig c;
        c.manualClock = true;
        // A frame has to match one fixed step. With another length a frame could hold several
        // steps or none, and "allocs_per_step" would no longer be per step.
        c.manualFrameTime = 0.02f;
        Engine::Init(c);
        InstallEngineModules(true);
    }
    ~EngineScope() { Engine::Shutdown(); }
};

GameObject* Block(Transform* parent, Vector3 pos, Vector3 size) {
    GameObject* go = GameObject::Create("block", parent);
    go->transform->SetPosition(pos);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
}

// Floor, a rim and 24 obstacles.
NavMeshSurface* Arena() {
    GameObject* a = GameObject::Create("arena");
    // The box is 1 m thick and centred at -0.5, so its top lies at y = 0, the height the other
    // positions count from.
    Block(a->transform, Vector3(0, -0.5f, 0), Vector3(2 * kHalf, 1, 2 * kHalf));
    for (int s : {-1, 1}) {
        Block(a->transform, Vector3(s * kHalf, 1, 0), Vector3(1, 2, 2 * kHalf));
        Block(a->transform, Vector3(0, 1, s * kHalf), Vector3(2 * kHalf, 2, 1));
    }
    // Six columns by four rows: x runs from -24 to 24 in steps of 9.6 and z from -24 to 18 in
    // steps of 14. Block 23, for example, stands at (24, 18). The depth cycles through 1, 2 and 3
    // m.
    for (int i = 0; i < 24; ++i) {
        float x = -24 + (i % 6) * 9.6f, z = -24 + (i / 6) * 14.0f;
        Block(a->transform, Vector3(x, 0.75f, z), Vector3(2, 1.5f, 1 + (i % 3)));
    }
    // Returned unbaked, so that BM_BakeArena can time the bake without the building of the blocks.
    return a->AddComponent<NavMeshSurface>();
}

struct Walker : Behaviour {
    Rigidbody* body = nullptr;
    float angle = 0;
    void FixedUpdate() override {
        // 0.02 rad in a 0.02 s step is 1 rad/s, which at 3 m/s makes a circle of 3 m radius,
        // closed after about 314 steps. The vertical speed is passed through so that falling is
        // not cancelled.
        angle += 0.02f;
        Vector3 v = body->velocity();
        body->SetVelocity(Vector3(3 * std::cos(angle), v.y, 3 * std::sin(angle)));
    }
};

struct Wanderer : Behaviour {
    NavMeshAgent* agent = nullptr;
    void Update() override {
        // Waits while a path is pending, so a goal is not replaced before its path is made. Goals
        // within 25 m of the centre stay clear of the rim at 30.
        if (!agent->pathPending() && agent->remainingDistance() < 0.5f)
            agent->SetDestination(Vector3(Random::Range(-25.0f, 25.0f), 0, Random::Range(-25.0f, 25.0f)));
    }
};

// A null `to` makes a bone without a joint, the root of the ragdoll. `anchor` is a world position
// and is turned into the bone's own space, so the bone must be placed before the joint is set up.
Rigidbody* Bone(const std::string& name, Transform* parent, Vector3 pos, float len, Rigidbody* to, Vector3 anchor) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetPosition(pos);
    auto* c = go->AddComponent<CapsuleCollider>();
    c->radius = 0.08f;
    c->height = len;
    auto* rb = go->AddComponent<Rigidbody>();
    rb->mass = 5;
    if (to) {
        auto* j = go->AddComponent<CharacterJoint>();
        j->connectedBody = to;
        j->anchor = go->transform->InverseTransformPoint(anchor);
    }
    return rb;
}

// Keeps a ragdoll tumbling so it never falls asleep.
struct Tosser : Behaviour {
    std::vector<Rigidbody*> bones;
    int step = 0;
    void FixedUpdate() override {
        // One push every 60 steps, or 1.2 s, on the first bone alone; the joints drag the rest
        // along. `bones` must be filled before the first step.
        if (++step % 60 == 0) bones[0]->AddForce(Vector3(0, 6, 2), ForceMode::VelocityChange);
    }
};

// Built from the pelvis outwards, since each bone needs the body it hangs from. All 11 are
// siblings under the root, held together by joints placed where two capsules meet: the upper arm
// is centred at 1.45 and the forearm at 1.15, so their joint is at 1.3.
void Ragdoll(Vector3 at) {
    GameObject* root = GameObject::Create("ragdoll");
    Transform* r = root->transform;
    auto* t = root->AddComponent<Tosser>();
    Rigidbody* pelvis = Bone("pelvis", r, at + Vector3(0, 1.0f, 0), 0.3f, nullptr, {});
    Rigidbody* spine = Bone("spine", r, at + Vector3(0, 1.4f, 0), 0.5f, pelvis, at + Vector3(0, 1.15f, 0));
    // The pelvis must stay first, as it is the bone Tosser pushes.
    t->bones = {pelvis, spine, Bone("head", r, at + Vector3(0, 1.85f, 0), 0.3f, spine, at + Vector3(0, 1.7f, 0))};
    for (float s : {-1.0f, 1.0f}) {
        Rigidbody* up =
            Bone("arm", r, at + Vector3(s * 0.35f, 1.45f, 0), 0.3f, spine, at + Vector3(s * 0.25f, 1.6f, 0));
        t->bones.push_back(up);
        t->bones.push_back(
            Bone("fore", r, at + Vector3(s * 0.35f, 1.15f, 0), 0.3f, up, at + Vector3(s * 0.35f, 1.3f, 0)));
        Rigidbody* th =
            Bone("thigh", r, at + Vector3(s * 0.12f, 0.65f, 0), 0.4f, pelvis, at + Vector3(s * 0.12f, 0.85f, 0));
        t->bones.push_back(th);
        t->bones.push_back(
            Bone("shin", r, at + Vector3(s * 0.12f, 0.22f, 0), 0.4f, th, at + Vector3(s * 0.12f, 0.45f, 0)));
    }
}

void Round() {
    // Baked before the agents that walk on the mesh are created.
    Arena()->BuildNavMesh();
    for (int i = 0; i < 44; ++i) {
        GameObject* g = GameObject::Create("gamer");
        // Rows of 11, from z = -18 to -6; the bots below start at z = 8 to 20, so the two groups
        // begin apart.
        g->transform->SetPosition(Vector3(-20 + (i % 11) * 4.0f, 1.0f, -20 + (i / 11) * 4.0f + 2));
        auto* c = g->AddComponent<CapsuleCollider>();
        c->radius = 0.35f;
        c->height = 1.8f;
        auto* rb = g->AddComponent<Rigidbody>();
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        auto* w = g->AddComponent<Walker>();
        w->body = rb;
        // Different starting angles keep the walkers from all moving the same way at once.
        w->angle = i * 0.7f;
    }
    for (int i = 0; i < 44; ++i) {
        GameObject* b = GameObject::Create("bot");
        b->transform->SetPosition(Vector3(-22 + (i % 11) * 4.4f, 0, 8 + (i / 11) * 4.0f));
        auto* c = b->AddComponent<CapsuleCollider>();
        c->radius = 0.35f;
        c->height = 1.8f;
        // The bot's origin is at its feet, so the capsule is raised by half its height to stand on
        // the floor.
        c->center = Vector3(0, 0.9f, 0);
        b->AddComponent<Rigidbody>();
        auto* a = b->AddComponent<NavMeshAgent>();
        a->radius = 0.35f;
        b->AddComponent<Wanderer>()->agent = a;
    }
    for (int i = 0; i < 10; ++i) Ragdoll(Vector3(-20 + i * 4.5f, 0, -26));
}

void BM_RoundStep(benchmark::State& state) {
    EngineScope engine;
    Round();
    for (int i = 0; i < 50; ++i) Engine::Frame();  // paths made, bodies settled into motion
    long long allocs = 0;
    for (auto _ : state) {
        // Counted around the frame alone, which leaves the setup and warm-up frames out of the
        // figure.
        long long before = AllocationCount();
        Engine::Frame();
        allocs += AllocationCount() - before;
    }
    state.counters["allocs_per_step"] = benchmark::Counter((double)allocs / (double)state.iterations());
}
BENCHMARK(BM_RoundStep)->Unit(benchmark::kMicrosecond);

// One ray down onto the arena in the middle of a round (includes bringing moved transforms in).
void BM_Raycast(benchmark::State& state) {
    EngineScope engine;
    Round();
    for (int i = 0; i < 50; ++i) Engine::Frame();
    RaycastHit hit;
    int hits = 0;
    // No frame runs inside the loop, so the bodies stand still between casts. The ray starts 10 m
    // up and is 20 m long, enough to reach the floor. Summing the results keeps the calls from
    // being optimised away.
    for (auto _ : state) hits += Physics::Raycast(Vector3(0.5f, 10, 0.5f), Vector3::down(), hit, 20);
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_BakeArena(benchmark::State& state) {
    EngineScope engine;
    NavMeshSurface* s = Arena();
    int polys = 0;
    for (auto _ : state) {
        s->BuildNavMesh();
        polys = s->polygonCount();
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeArena)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    const bool quick = TakeFlag(args, "--short");
    // The library takes arguments as writable char pointers, which a string literal cannot give,
    // and static storage keeps the text alive for the whole run.
    static char minTime[] = "--benchmark_min_time=0.001";
    if (quick) args.push_back(minTime);
    // Counted after the flag is added, or the library would not see it.
    int n = (int)args.size();
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
