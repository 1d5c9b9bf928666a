// Rendering cost of a full round: 45 figures of about 2,000 triangles (primitive parts on a humanoid skeleton,
// one renderer per part) in an arena, at 720 x 1280 through the real GL device (SDL offscreen driver), one
// run per quality level. A frame is the whole engine frame: culling, shadow map, scene, resolve, present.
// Target: at most 25 ms per frame under Mesa llvmpipe.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

// One set of meshes that the 45 figures share, so a figure adds renderers but no new geometry.
// BM_RenderRound builds it after InstallRenderModule.
struct Parts {
    MeshPtr head = Primitives::Sphere(0.5f, 16, 12);
    MeshPtr torso = Primitives::Capsule(0.5f, 2.0f, 16, 4);
    MeshPtr limb = Primitives::Capsule(0.5f, 2.0f, 12, 3);
    MeshPtr hand = Primitives::Sphere(0.5f, 8, 6);
    MeshPtr box = Primitives::Cube();
};

// Hangs one renderer on a bone. Offset and scale are local to the bone, so turning the figure's
// root carries the part along through the hierarchy.
void Part(Transform* bone, const MeshPtr& mesh, const MaterialPtr& mat, Vector3 offset, Vector3 scale) {
    GameObject* go = GameObject::Create("part", bone);
    go->transform->SetLocalPosition(offset);
    go->transform->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->sharedMaterial = mat;
}

// Builds one figure of 15 parts (head, torso, 3 boxes, 8 limbs, 2 hands), so 45 figures make 675
// renderers. Appends its root to `roots` for the caller to turn and returns the figure's triangle
// count.
int Figure(const Parts& p, Vector3 pos, const MaterialPtr& body, const MaterialPtr& skin,
           std::vector<Transform*>& roots) {
    GameObject* root = GameObject::Create("figure");
    roots.push_back(root->transform);
    root->transform->SetPosition(pos);
    HumanoidSkeleton s = BuildHumanoidSkeleton(root);
    Part(s[HumanBone::Head], p.head, skin, {0, 0.12f, 0}, {0.32f, 0.32f, 0.32f});
    Part(s[HumanBone::Chest], p.torso, body, {0, 0.05f, 0}, {0.36f, 0.2f, 0.24f});
    Part(s[HumanBone::Hips], p.box, body, {0, 0, 0}, {0.3f, 0.14f, 0.2f});
    for (HumanBone b :
         {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::RightUpperArm, HumanBone::RightLowerArm,
          HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::RightUpperLeg, HumanBone::RightLowerLeg})
        Part(s[b], p.limb, body, {0, -0.12f, 0}, {0.1f, 0.13f, 0.1f});
    Part(s[HumanBone::LeftHand], p.hand, skin, {}, {0.09f, 0.09f, 0.09f});
    Part(s[HumanBone::RightHand], p.hand, skin, {}, {0.09f, 0.09f, 0.09f});
    Part(s[HumanBone::LeftFoot], p.box, body, {0, -0.03f, 0.05f}, {0.1f, 0.06f, 0.2f});
    Part(s[HumanBone::RightFoot], p.box, body, {0, -0.03f, 0.05f}, {0.1f, 0.06f, 0.2f});
    // The multipliers repeat the Part calls above: the box serves the hips and both feet. Adding
    // or removing a part means changing them too, or figure_tris goes wrong.
    return p.head->triangleCount() + p.torso->triangleCount() + p.box->triangleCount() * 3 +
           p.limb->triangleCount() * 8 + p.hand->triangleCount() * 2;
}

void Arena() {
    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "floor");
    floor->transform->SetLocalScale({6, 1, 6});
    floor->GetComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color(0.9f, 0.85f, 0.76f));
    auto wall = Material::Create(Color(0.85f, 0.45f, 0.55f));
    for (int i = 0; i < 32; ++i) {
        // Steps of 11.25 degrees round a circle of radius 18: i = 8 gives a quarter turn, so that
        // pillar stands at x 0, z 18.
        float a = i * 2 * Mathf::PI / 32;
        GameObject* pillar = CreatePrimitive(PrimitiveType::Cylinder, "pillar");
        pillar->transform->SetPosition({std::cos(a) * 18, 1.5f, std::sin(a) * 18});
        pillar->transform->SetLocalScale({1.2f, 1.5f, 1.2f});
        pillar->GetComponent<MeshRenderer>()->sharedMaterial = wall;
    }
    for (int i = 0; i < 4; ++i) {
        GameObject* w = CreatePrimitive(PrimitiveType::Cube, "wall");
        float a = i * Mathf::PI / 2;
        w->transform->SetPosition({std::cos(a) * 22, 2, std::sin(a) * 22});
        // Turns each wall's 44-unit side across its own direction from the centre. For i = 0 the
        // wall is at x 22 with yaw 90, so it runs along z; for i = 1 it is at z 22 with yaw 0 and
        // runs along x. The four close a square.
        w->transform->SetRotation(Quaternion::Euler(0, -a * Mathf::Rad2Deg + 90, 0));
        w->transform->SetLocalScale({44, 4, 1});
        w->GetComponent<MeshRenderer>()->sharedMaterial = wall;
    }
}

// range(0): quality level; range(1): figures (0 gives the cost of the arena and the frame alone);
// range(2): 1 when the figures turn every frame (a round: the shadow map is redrawn), 0 when they stand still.
void BM_RenderRound(benchmark::State& state) {
    // The final 0 keeps a driver already set in the environment, so a caller can choose another
    // one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Log::SetLevel(LogLevel::Warning);
    EngineConfig config;
    config.manualClock = true;
    Engine::Init(config);
    WindowSettings::width = 720;
    WindowSettings::height = 1280;
    InstallInputModule(false);
    // Without a context the run is marked as skipped, and the engine is still shut down so that
    // the next run can start from Init.
    if (!InstallRenderModule(false)) {
        state.SkipWithError("no OpenGL context (SDL offscreen driver)");
        Engine::Shutdown();
        return;
    }
    QualitySettings::SetQualityLevel((int)state.range(0));

    GameObject* camGo = GameObject::Create("camera");
    camGo->tag = "MainCamera";
    camGo->transform->SetPosition({0, 16, -20});
    camGo->transform->LookAt(Vector3(0, 0, 2));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55;
    // The far corners of the walls are about 50 units from the camera, so the far plane cuts off
    // none of the arena.
    cam->farClipPlane = 90;
    GameObject::Create("sun")->AddComponent<Light>()->transform->SetEulerAngles({50, -30, 0});
    Arena();
    Parts parts;
    MaterialPtr bodies[5];
    for (int i = 0; i < 5; ++i) bodies[i] = Material::Create(Color::HSVToRGB(i / 5.0f, 0.55f, 0.9f));
    auto skin = Material::Create(Color(0.96f, 0.8f, 0.68f));
    // Holds the triangles of one figure, not the sum, since each pass overwrites it with the same
    // value. It stays 0 in the runs without figures.
    int figureTris = 0;
    std::vector<Transform*> roots;
    for (int i = 0; i < (int)state.range(1); ++i) {
        // Rows of 9, centred on x: figure 0 stands at x -6.4, z -2.4 and figure 44 (row 4, col 8)
        // at x 6.4, z 6.4.
        int row = i / 9, col = i % 9;
        figureTris = Figure(parts, {(col - 4) * 1.6f, 0, (row - 2) * 2.2f + 2}, bodies[i % 5], skin, roots);
    }
    const bool moving = state.range(2) != 0;
    for (int i = 0; i < 5; ++i) Engine::Frame();  // uploads and shadow map allocation
    for (auto _ : state) {
        // The turning is inside the timed loop, so moving runs also pay for the transform updates.
        if (moving)
            for (Transform* t : roots) t->Rotate(Vector3(0, 2, 0));
        Engine::Frame();
    }
    state.counters["draws"] = RenderPipeline::drawCalls();
    state.counters["triangles"] = RenderPipeline::triangles();
    state.counters["figure_tris"] = figureTris;
    state.SetLabel(QualitySettings::names()[state.range(0)]);
    Engine::Shutdown();
    // The quality level is set through a static call, so it is put back to 2 whatever level this
    // run used.
    QualitySettings::SetQualityLevel(2);
}

}  // namespace

// Each level has an empty run to subtract from its full one; levels 1 and 2 also have a still run,
// which shows what movement adds. The library may call the function several times while it settles
// the iteration count, so everything from Init to Shutdown must be repeatable.
BENCHMARK(BM_RenderRound)
    ->Args({0, 0, 0})
    ->Args({0, 45, 1})
    ->Args({1, 0, 0})
    ->Args({1, 45, 1})
    ->Args({1, 45, 0})
    ->Args({2, 0, 0})
    ->Args({2, 45, 1})
    ->Args({2, 45, 0})
    ->Args({3, 0, 0})
    ->Args({3, 45, 1})
    ->ArgNames({"quality", "figures", "moving"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_MAIN();
