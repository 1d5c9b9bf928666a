#include "scenes/meta/LobbyScene.h"

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "gameplay/round/GameLayers.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// Sets the idle variety once the animator is awake.
class Idler : public Behaviour {
public:
    float idleType = 0, idleRand = 0;
    void Start() override {
        if (auto* a = GetComponent<Animator>()) {
            a->SetFloat("IdleType", idleType);
            a->SetFloat("IdleRand", idleRand);
        }
    }
};

void Camera3D(Vector3 at, Vector3 look, Color sky, float fov) {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = GameTags::MainCamera;
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = sky;
    cam->fieldOfView = fov;
    cam->farClipPlane = 120;
    camGo->transform->SetPosition(at);
    camGo->transform->LookAt(look);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<Light>();
    sun->transform->SetEulerAngles(Vector3(50, 30, 0));
}

void Figure(int model, Vector3 at, float yaw, float idleType, float idleRand) {
    Prefab* p = Prefab::Find("Character_" + std::to_string(model % 8));
    if (!p) return;
    GameObject* go = Instantiate(*p, at, Quaternion::Euler(0, yaw, 0));
    if (!go) return;
    auto* idler = go->AddComponent<Idler>();
    idler->idleType = idleType;
    idler->idleRand = idleRand;
}

}  // namespace

void BuildLobby(Scene) {
    RegisterModelPrefabs();
    Camera3D({0, 3.2f, -9.5f}, {0, 1.3f, 0}, Color(0.98f, 0.80f, 0.74f), 40);
    shapes::Shape(PrimitiveType::Plane, "Floor", nullptr, {0, 0, 0}, {6, 1, 6}, Color(0.96f, 0.88f, 0.78f));
    shapes::Shape(PrimitiveType::Cube, "Back Wall", nullptr, {0, 4, 9}, {30, 8, 0.5f}, Color(0.94f, 0.55f, 0.62f));
    shapes::Shape(PrimitiveType::Cube, "Stage", nullptr, {0, 0.15f, 0}, {3.2f, 0.3f, 3.2f}, Color(0.35f, 0.72f, 0.69f));
    for (int i = 0; i < 6; ++i) {
        float x = -7.5f + i * 3.0f;
        shapes::Shape(PrimitiveType::Cylinder, "Pillar", nullptr, {x, 2, 7.5f}, {0.6f, 2, 0.6f}, Color(1.0f, 0.93f, 0.82f));
    }
    Figure(0, {0, 0.3f, 0}, 180, 0, 0);
    Figure(3, {-3.2f, 0, 2.5f}, 160, 0, 2);
    Figure(5, {3.4f, 0, 2.2f}, 200, 0, 3);
    Figure(6, {-5.5f, 0, 5}, 170, 1, 0);
    Figure(7, {5.8f, 0, 5.2f}, 190, 0, 1);
}

void BuildPlaceholderGame(Scene) {
    RegisterModelPrefabs();
    Camera3D({0, 7, -12}, {0, 0, 4}, Color(0.62f, 0.82f, 0.95f), 50);
    shapes::Shape(PrimitiveType::Plane, "Field", nullptr, {0, 0, 20}, {1.6f, 1, 6}, Color(0.86f, 0.78f, 0.58f));
    shapes::Shape(PrimitiveType::Cube, "Wall L", nullptr, {-8, 2, 20}, {0.5f, 4, 60}, Color(0.52f, 0.76f, 0.60f));
    shapes::Shape(PrimitiveType::Cube, "Wall R", nullptr, {8, 2, 20}, {0.5f, 4, 60}, Color(0.52f, 0.76f, 0.60f));
    shapes::Shape(PrimitiveType::Cube, "Finish", nullptr, {0, 0.02f, 30}, {16, 0.05f, 0.6f}, Color(0.95f, 0.35f, 0.40f));
    // The crowd waits at the start line in loose rows.
    for (int i = 0; i < 24; ++i) {
        int row = i / 6, col = i % 6;
        float x = -5.0f + col * 2.0f + (row % 2) * 0.8f, z = row * 1.6f;
        Figure(i, {x, 0, z}, 0, 0, (float)(i % 4));
    }
}
