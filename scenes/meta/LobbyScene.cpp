/*
 * Builds the hall behind the main menu and a simple mini-game field with a waiting crowd; both use
 * Camera3D for the camera and the sun. The lobby lays out its floor first, then collects the
 * user's walker and four bots in LobbyNav, which bakes the nav mesh and places them on it at
 * Start. The field needs no navigation: Figure puts down standing models, and an Idler on each
 * passes its idle values to the animator at Start.
 */
#include "scenes/meta/LobbyScene.h"

#include "core/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "gameplay/actors/AIBase.h"
#include "gameplay/round/GameLayers.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// Sets the idle variety once the animator is awake.
class Idler : public Behaviour {
public:
    // Written by Figure right after the component is added and read once in Start; a later change
    // does not reach the animator.
    float idleType = 0, idleRand = 0;
    void Start() override {
        if (auto* a = GetComponent<Animator>()) {
            a->SetFloat("IdleType", idleType);
            a->SetFloat("IdleRand", idleRand);
        }
    }
};

Camera* Camera3D(Vector3 at, Vector3 look, Color sky, float fov) {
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
    return cam;
}

void Figure(int model, Vector3 at, float yaw, float idleType, float idleRand) {
    // The crowd draws on eight models, so figure 9 wears Character_1 again. A model without a
    // registered prefab leaves its place empty.
    Prefab* p = Prefab::Find("Character_" + std::to_string(model % 8));
    if (!p) return;
    GameObject* go = Instantiate(*p, at, Quaternion::Euler(0, yaw, 0));
    if (!go) return;
    auto* idler = go->AddComponent<Idler>();
    idler->idleType = idleType;
    idler->idleRand = idleRand;
}

// The wander disc of the lobby's walkers: radius 4 around (1, 0, 1).
const Vector3 kCentre{1, 0, 1};
// Sizes the rug and its ring. The walkers are not given this value, so changing it alone does not
// change where they roam.
constexpr float kRadius = 4;

// The bots choose from twelve models, where Figure's crowd uses eight.
std::string ModelName(int i) { return "Character_" + std::to_string(i % 12); }

// Bakes the floor once the scene is up, stands the walkers on it and sets them off a little apart.
class LobbyNav : public Behaviour {
public:
    NavMeshSurface* surface = nullptr;
    std::vector<Ref<AIBase>> walkers;

    void Start() override {
        // The bake comes before the loop, since Warp needs a mesh to set the agents on.
        if (surface) surface->BuildNavMesh();
        float delay = 0.4f;
        for (const Ref<AIBase>& w : walkers) {
            // A skipped walker does not use up a step of the delay.
            if (!w || !w->agent) continue;
            w->agent->Warp(w->transform->position());
            // Five walkers get 0.4, 1.1, 1.8, 2.5 and 3.2 seconds, the user's walker first, so
            // they do not set off in step.
            w->idleTimeToMoveRamdomRemaining = delay;
            delay += 0.7f;
        }
    }
};

// Where a tap lands: a quick ring of sparks.
ParticleSystem* ClickBurst(GameObject* go) {
    ParticleSystem* ps = go->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.duration = 0.1f;
    ps->main.startLifetime = MinMaxCurve(0.35f, 0.55f);
    ps->main.startSpeed = MinMaxCurve(1.4f, 2.2f);
    ps->main.startSize = MinMaxCurve(0.28f, 0.42f);  // seen from the lobby's high camera
    ps->main.startColor = MinMaxGradient(Color(1, 1, 1, 1), Color(0.35f, 0.95f, 0.8f, 1));
    // Sparks already in the air stay where they were when the object is moved to the next tap.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // No steady stream: the sparks come from the single burst below.
    ps->emission.rateOverTime = MinMaxCurve(0);
    ps->emission.SetBursts({ParticleBurst{0, 28, 1, 0.01f}});
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.15f;
    ps->fade.enabled = true;
    ps->SetMaterial(Material::Create(Color::white(), ShadingModel::Unlit));
    return ps;
}

// A walker on the nav mesh, its model under "Model".
AIBase* Walker(const std::string& name, Transform* parent, Vector3 at, AIBase::AgentType type) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetPosition(at);
    // Turned to face the camera, which stands on the negative z side.
    go->transform->SetEulerAngles({0, 180, 0});
    GameObject* modelRoot = GameObject::Create("Model", go->transform);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 2.2f;
    agent->acceleration = 10;
    agent->angularSpeed = 540;
    agent->radius = 0.3f;
    agent->height = 1.8f;
    agent->stoppingDistance = 0.1f;
    // AIBase wakes only once its type, agent and model root are set; the agent is added before the
    // scope because AIBase is handed a pointer to it.
    ConstructionScope scope(go);
    AIBase* w = go->AddComponent<AIBase>();
    w->type = type;
    w->agent = agent;
    w->modelRoot = modelRoot->transform;
    return w;
}

}  // namespace

void BuildLobby(Scene) {
    RegisterModelPrefabs();
    GameLayers::NameGameLayers();
    // High and looking down, so the whole wander disc shows above the menu's sheet.
    Camera* cam = Camera3D({kCentre.x, 8, -14}, {kCentre.x, 0, -4.5f}, Color(0.98f, 0.80f, 0.74f), 50);

    GameObject* root = GameObject::Create("Lobby");
    shapes::Shape(PrimitiveType::Plane, "Ground", root->transform, {kCentre.x, -0.02f, 6}, {8, 1, 6},
                  Color(0.93f, 0.78f, 0.70f));
    // The walkable floor (taps land on it) with the round rug the walkers roam.
    shapes::Shape(PrimitiveType::Cube, "Floor", root->transform, {kCentre.x, -0.5f, kCentre.z}, {13, 1, 13},
                  Color(0.96f, 0.88f, 0.78f), shapes::Ground);
    // With radius 4 the rug is 9.2 across and the ring 8, right on the edge of the disc. The
    // heights climb in tiny steps to avoid flicker between surfaces: ground at -0.02, floor top at
    // 0, rug at 0.005, ring at 0.012.
    shapes::Shape(PrimitiveType::Cylinder, "Rug", root->transform, {kCentre.x, 0.005f, kCentre.z},
                  {2 * kRadius + 1.2f, 0.005f, 2 * kRadius + 1.2f}, Color(0.35f, 0.72f, 0.69f));
    shapes::Shape(PrimitiveType::Torus, "RugRing", root->transform, {kCentre.x, 0.012f, kCentre.z},
                  {2 * kRadius, 0.02f, 2 * kRadius}, Color(1.0f, 0.93f, 0.82f), shapes::Unlit);
    shapes::Shape(PrimitiveType::Cube, "Back Wall", root->transform, {kCentre.x, 4, 12}, {34, 8, 0.5f},
                  Color(0.94f, 0.55f, 0.62f));
    // Seven pillars from x -8 to 10 in steps of 3, so the fourth stands at the disc's centre line,
    // x 1.
    for (int i = 0; i < 7; ++i)
        shapes::Shape(PrimitiveType::Cylinder, "Pillar", root->transform, {kCentre.x - 9 + i * 3.0f, 2, 10.5f},
                      {0.6f, 2, 0.6f}, Color(1.0f, 0.93f, 0.82f));
    NavMeshSurface* surface = root->AddComponent<NavMeshSurface>();
    surface->agentRadius = 0.3f;
    // Only the Envi layer is baked. The floor is on it through shapes::Ground; the rug, pillars
    // and wall are plain decor and neither add to the mesh nor cut into it.
    surface->layerMask = 1 << GameLayers::Envi;

    auto* nav = root->AddComponent<LobbyNav>();
    nav->surface = surface;
    GameObject* fx = GameObject::Create("ClickFx", root->transform);
    ParticleSystem* click = nullptr;
    {
        ConstructionScope scope(fx);  // set up before it wakes, so it waits for a tap
        click = ClickBurst(fx);
    }

    // The user's walker in front, wearing the selected character; bots beside it wear the others.
    AIBase* user = Walker("PlayerWalker", root->transform, {kCentre.x, 0, kCentre.z - 1.5f}, AIBase::AgentType::Player);
    user->cameraTouch = cam;
    user->particleOnClick = click;
    // The same layer as the baked floor, so a tap is matched against ground the walker can reach.
    user->groundLayer = 1 << GameLayers::Envi;
    // First in the list, so it gets the shortest delay. No model is put under it here, unlike the
    // bots.
    nav->walkers.push_back(user);
    const std::shared_ptr<CharacterData> selected = DataManager::CurrentCharacter();
    // World positions, not offsets from the disc's centre. They all lie inside its radius of 4:
    // the farthest, (2.6, 4.2), is about 3.6 from (1, 1).
    const Vector3 spots[] = {{-1.6f, 0, 1.4f}, {3.4f, 0, 1.8f}, {-0.4f, 0, 3.8f}, {2.6f, 0, 4.2f}};
    // Next model to hand out. The loop steps over the selected character's model: if that is
    // Character_1, the bots wear 0, 2, 3 and 4. With no selection nothing is skipped.
    int model = 0;
    for (const Vector3& spot : spots) {
        while (selected && selected->modelPrefab && selected->modelPrefab->name == ModelName(model)) ++model;
        AIBase* bot = Walker("BotWalker", root->transform, spot, AIBase::AgentType::Bot);
        // The index advances even when the prefab is not found; that bot then walks without a
        // model or animator, and the next one tries the following model.
        if (Prefab* p = Prefab::Find(ModelName(model++))) {
            GameObject* m = Instantiate(*p, bot->modelRoot);
            bot->animator = m->GetComponent<Animator>();
        }
        nav->walkers.push_back(bot);
    }
}

void BuildPlaceholderGame(Scene) {
    RegisterModelPrefabs();
    Camera3D({0, 7, -12}, {0, 0, 4}, Color(0.62f, 0.82f, 0.95f), 50);
    // The field's shapes take no Solid or Ground flag, so nothing here has a collider.
    shapes::Shape(PrimitiveType::Plane, "Field", nullptr, {0, 0, 20}, {1.6f, 1, 6}, Color(0.86f, 0.78f, 0.58f));
    shapes::Shape(PrimitiveType::Cube, "Wall L", nullptr, {-8, 2, 20}, {0.5f, 4, 60}, Color(0.52f, 0.76f, 0.60f));
    shapes::Shape(PrimitiveType::Cube, "Wall R", nullptr, {8, 2, 20}, {0.5f, 4, 60}, Color(0.52f, 0.76f, 0.60f));
    shapes::Shape(PrimitiveType::Cube, "Finish", nullptr, {0, 0.02f, 30}, {16, 0.05f, 0.6f},
                  Color(0.95f, 0.35f, 0.40f));
    // The crowd waits at the start line in loose rows.
    for (int i = 0; i < 24; ++i) {
        // Six to a row, odd rows shifted by 0.8. Figure 8 is in row 1, column 2: x = -5 + 4 + 0.8
        // = -0.2, z = 1.6. The largest x is 5.8, inside the walls at 8.
        int row = i / 6, col = i % 6;
        float x = -5.0f + col * 2.0f + (row % 2) * 0.8f, z = row * 1.6f;
        // Yaw 0 faces the finish at z 30, and the last value cycles through 0 to 3 to vary the
        // idles.
        Figure(i, {x, 0, z}, 0, 0, (float)(i % 4));
    }
}
