/*
 * Sets up one small scene that exercises the renderer's main features side by side: lit
 * primitives, an extruded mesh, a line loop, particles, 3D text and a 2D overlay. BuildRenderDemo
 * creates everything once and keeps no references. Motion afterwards comes from Spin on some of
 * the objects, from the particle system, and from DemoOverlay, whose draw callback the render
 * pipeline runs for as long as the component is enabled.
 */
#include "scenes/demos/RenderDemo.h"

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "gameplay/round/GameLayers.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// Turns about the world's vertical axis whatever the object's own tilt, scaled by frame time so
// the rate does not depend on the frame rate.
class Spin : public Behaviour {
public:
    // Degrees per second: 40 makes a full turn in nine seconds, and a negative value turns the
    // other way.
    float speed = 40;
    void Update() override { transform->Rotate(Vector3(0, speed * Time::deltaTime, 0), Space::World); }
};

// Draws a corner badge with the 2D API while the object lives.
class DemoOverlay : public Behaviour {
public:
    // The callback captures this, so it must not outlive the component. OnDisable removes it with
    // the id kept in pass_, and enabling again registers a new one.
    void OnEnable() override {
        pass_ = RenderPipeline::AddOverlayPass(100, [this] { Draw(); });
    }
    void OnDisable() override { RenderPipeline::RemoveOverlayPass(pass_); }

private:
    void Draw() {
        Rect panel(16, 16, 250, 64);
        Draw2D::Quad(panel, Color(0.08f, 0.09f, 0.12f, 0.72f));
        // The fraction of a four-second cycle: at 5 s, 1.25 wraps to 0.25 and the disc is a
        // quarter filled. It falls straight back to empty at the end of each cycle.
        float t = std::fmod(Time::time * 0.25f, 1.0f);
        Draw2D::Filled(Rect(28, 28, 40, 40), Color(0.95f, 0.35f, 0.45f, 1), nullptr, Rect(0, 0, 1, 1),
                       FillMethod::Radial360, 2, t);
        Draw2D::Text("render test", Vector2(82, 40), 24, Color(1, 1, 1, 0.95f));
    }
    // Id from AddOverlayPass, meaningful only between OnEnable and OnDisable.
    int pass_ = 0;
};

MaterialPtr Lit(Color c) { return Material::Create(c); }


}  // namespace

void BuildRenderDemo() {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = GameTags::MainCamera;
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.74f, 0.84f, 0.93f, 1);
    cam->fieldOfView = 50;
    cam->farClipPlane = 80;
    camGo->transform->SetPosition(Vector3(0, 8.5f, -10.5f));
    camGo->transform->LookAt(Vector3(0, 0.8f, 0));

    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<Light>();
    sun->transform->SetEulerAngles(Vector3(52, -35, 0));

    shapes::Shape(PrimitiveType::Plane, "Floor", nullptr, Vector3(0, 0, 0), Vector3(12, 1, 12), Color(0.93f, 0.88f, 0.80f));
    // The height is half the cube's size, 0.75 for 1.5, so it rests on the floor at y = 0. The
    // sphere below follows the same rule with 0.9 for 1.8.
    GameObject* cube = shapes::Shape(PrimitiveType::Cube, "Cube", nullptr, Vector3(-1.7f, 0.75f, 0.9f), Vector3(1.5f, 1.5f, 1.5f),
                            Color(0.92f, 0.30f, 0.36f));
    cube->AddComponent<Spin>();
    shapes::Shape(PrimitiveType::Sphere, "Sphere", nullptr, Vector3(0.4f, 0.9f, 2.2f), Vector3(1.8f, 1.8f, 1.8f),
         Color(0.25f, 0.55f, 0.92f));
    shapes::Shape(PrimitiveType::Cylinder, "Cylinder", nullptr, Vector3(2.0f, 1.0f, 0.4f), Vector3(1.2f, 1.0f, 1.2f),
         Color(0.98f, 0.78f, 0.25f));
    shapes::Shape(PrimitiveType::Capsule, "Capsule", nullptr, Vector3(0.5f, 1.0f, -1.0f), Vector3(0.8f, 1.0f, 0.8f),
         Color(0.30f, 0.78f, 0.52f));
    GameObject* torus = shapes::Shape(PrimitiveType::Torus, "Torus", nullptr, Vector3(-1.3f, 0.25f, -2.0f), Vector3(1.4f, 1.4f, 1.4f),
                             Color(0.66f, 0.42f, 0.90f));
    torus->AddComponent<Spin>()->speed = -25;
    shapes::Shape(PrimitiveType::Cone, "Cone", nullptr, Vector3(-2.4f, 0.0f, -0.6f), Vector3(1.2f, 1.6f, 1.2f),
         Color(0.98f, 0.55f, 0.22f));

    // A star extruded from its outline.
    std::vector<Vector2> star;
    // Ten corners, 36 degrees apart, starting straight up and alternating between the outer radius
    // 0.7 and the inner 0.28. Corner 0 is (0, 0.7) and corner 1, at 126 degrees, is about (-0.16,
    // 0.23), so the outline runs anticlockwise.
    for (int i = 0; i < 10; ++i) {
        float a = Mathf::PI / 2 + i * Mathf::PI / 5, r = i % 2 ? 0.28f : 0.7f;
        star.push_back(Vector2(std::cos(a) * r, std::sin(a) * r));
    }
    GameObject* starGo = GameObject::Create("Star");
    starGo->AddComponent<MeshFilter>()->sharedMesh = Primitives::Extrude(star, 0.25f);
    starGo->AddComponent<MeshRenderer>()->sharedMaterial = Lit(Color(1.0f, 0.86f, 0.30f));
    starGo->transform->SetPosition(Vector3(1.9f, 0.9f, -2.3f));
    starGo->AddComponent<Spin>()->speed = 60;

    GameObject* ring = GameObject::Create("Ring");
    LineRenderer* line = ring->AddComponent<LineRenderer>();
    // The 48 points are 7.5 degrees apart and stop at 352.5, so the loop flag is what closes the
    // last gap.
    line->loop = true;
    line->startWidth = line->endWidth = 0.08f;
    line->startColor = line->endColor = Color(1, 1, 1, 0.85f);
    for (int i = 0; i < 48; ++i) {
        float a = i * 2 * Mathf::PI / 48;
        // The count has to grow before the new index is written. The height of 0.03 below keeps
        // the line just above the floor instead of in the same plane.
        line->SetPositionCount(i + 1);
        line->SetPosition(i, Vector3(std::cos(a) * 4.2f, 0.03f, std::sin(a) * 4.2f + 0.2f));
    }

    GameObject* puff = GameObject::Create("Sparks");
    puff->transform->SetPosition(Vector3(2.0f, 2.1f, 0.4f));
    // Tips the emitter's forward axis up, so the sparks rise from just above the cylinder, which
    // shares its x and z.
    puff->transform->SetEulerAngles(Vector3(-90, 0, 0));
    ParticleSystem* ps = puff->AddComponent<ParticleSystem>();
    ps->main.startLifetime = MinMaxCurve(0.8f, 1.4f);
    ps->main.startSpeed = MinMaxCurve(1.0f, 2.0f);
    ps->main.startSize = MinMaxCurve(0.15f, 0.3f);
    ps->main.startColor = MinMaxGradient(Color(1, 0.9f, 0.5f, 0.9f), Color(1, 0.6f, 0.3f, 0.9f));
    ps->main.gravityModifier = 0.3f;
    // With lifetimes of 0.8 to 1.4 s, 24 a second keeps roughly 19 to 34 particles alive.
    ps->emission.rateOverTime = 24;
    ps->shape.angle = 20;
    ps->shape.radius = 0.3f;
    ps->fade.enabled = true;
    ps->fade.endSize = 0.4f;

    GameObject* title = GameObject::Create("Title");
    TextMesh* text = title->AddComponent<TextMesh>();
    text->text = "elimination";
    text->characterSize = 0.8f;
    text->color = Color(0.15f, 0.17f, 0.22f, 1);
    title->transform->SetPosition(Vector3(0, 3.9f, 3.4f));
    // Leans the text back to face the raised camera, which looks down at about 36 degrees (7.7
    // down over 10.5 along).
    title->transform->SetEulerAngles(Vector3(35, 0, 0));

    GameObject::Create("Overlay")->AddComponent<DemoOverlay>();
}
