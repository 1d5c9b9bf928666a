#include "scenes/rounds/RedLightScene.h"

#include <string>

#include "engine/anim/CharacterModels.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TriggerZone.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GamerRedGreen.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/RoundHud.h"

using namespace engine;

namespace {

constexpr float kHalfWidth = 10.0f;  // the field runs from x -10 to 10
constexpr float kBackZ = -52.0f;     // the open back edge behind the start zone
constexpr float kEndZ = 24.0f;       // the wall behind the doll

// Keeps the camera behind the user's runner, looking down the field along +z.
class FollowCamera : public Behaviour {
public:
    Ref<Transform> target;
    Vector3 offset{0, 8.5f, -9.5f};
    float lookAhead = 9.0f;  // metres in front of the runner the camera aims at
    float smooth = 6.0f;     // catch-up rate per second

protected:
    void LateUpdate() override {
        if (!target) return;
        Vector3 t = target->position();
        // A falling runner is watched from the field's edge.
        t.y = Mathf::Max(t.y, -1.0f);
        const Vector3 want = Vector3(t.x * 0.6f, 0, t.z) + offset;
        const float k = Mathf::Clamp01(Time::deltaTime * smooth);
        transform->SetPosition(Vector3::Lerp(transform->position(), want, k));
        transform->LookAt(Vector3(t.x * 0.6f, 0, t.z + lookAhead));
    }
};

MaterialPtr Paint(Color c, bool unlit = false) {
    auto m = Material::Create(c, unlit ? ShadingModel::Unlit : ShadingModel::Lit);
    if (c.a < 1) m->blendMode = BlendMode::Transparent;
    return m;
}

GameObject* Shape(PrimitiveType type, const std::string& name, Transform* parent, Vector3 pos, Vector3 size, Color c,
                  bool keepCollider = false, bool unlit = false) {
    GameObject* go = CreatePrimitive(type, name);
    go->transform->SetParent(parent, false);
    go->transform->SetLocalPosition(pos);
    go->transform->SetLocalScale(size);
    if (auto* r = go->GetComponent<MeshRenderer>()) r->SetMaterial(Paint(c, unlit));
    Collider* col = go->GetComponent<Collider>();
    if (!keepCollider && col) Object::DestroyImmediate(col);
    if (keepCollider && !col) go->AddComponent<BoxCollider>();
    return go;
}

Transform* FindDeep(Transform* t, const std::string& name) {
    if (!t) return nullptr;
    if (t->gameObject->name == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (Transform* f = FindDeep(t->GetChild(i), name)) return f;
    return nullptr;
}

void BuildField(Transform* root) {
    const int envi = LayerMask::NameToLayer("Envi");
    const float length = kEndZ - kBackZ;
    GameObject* floor = Shape(PrimitiveType::Cube, "Ground", root, Vector3(0, -0.5f, (kEndZ + kBackZ) * 0.5f),
                              Vector3(kHalfWidth * 2, 1, length), Color(0.87f, 0.76f, 0.55f), true);
    floor->layer = envi;
    floor->tag = "Envi";
    // The start zone, the start line and the finish line painted on the sand.
    Shape(PrimitiveType::Cube, "StartZone", root, Vector3(0, 0.005f, -40), Vector3(16, 0.01f, 16),
          Color(0.80f, 0.68f, 0.47f));
    Shape(PrimitiveType::Cube, "StartLine", root, Vector3(0, 0.012f, RedLightScene::StartZ),
          Vector3(kHalfWidth * 2, 0.01f, 0.35f), Color(1, 1, 1), false, true);
    for (int i = 0; i < 20; ++i) {
        const bool dark = i % 2 == 0;
        Shape(PrimitiveType::Cube, "FinishTile", root, Vector3(-kHalfWidth + 0.5f + i, 0.012f, RedLightScene::FinishZ),
              Vector3(1, 0.01f, 0.8f), dark ? Color(0.85f, 0.12f, 0.2f) : Color(1, 1, 1), false, true);
    }
    // Tall pink walls on both sides and behind the doll; the back edge stays open over the drop.
    const Color wall(0.93f, 0.45f, 0.58f), trim(0.98f, 0.86f, 0.55f);
    for (float s : {-1.0f, 1.0f}) {
        GameObject* w = Shape(PrimitiveType::Cube, s < 0 ? "WallLeft" : "WallRight", root,
                              Vector3(s * (kHalfWidth + 0.5f), 3, (kEndZ + kBackZ) * 0.5f), Vector3(1, 6, length), wall,
                              true);
        w->layer = envi;
        Shape(PrimitiveType::Cube, "WallTrim", root, Vector3(s * (kHalfWidth + 0.5f), 6.1f, (kEndZ + kBackZ) * 0.5f),
              Vector3(1.3f, 0.25f, length), trim);
    }
    Shape(PrimitiveType::Cube, "WallEnd", root, Vector3(0, 4, kEndZ + 0.5f), Vector3(kHalfWidth * 2 + 2, 8, 1),
          Color(0.62f, 0.82f, 0.93f), true);
    // Painted clouds on the end wall.
    for (int i = 0; i < 5; ++i)
        Shape(PrimitiveType::Sphere, "Cloud", root, Vector3(-8 + i * 4.0f, 5.5f + (i % 2) * 1.2f, kEndZ - 0.05f),
              Vector3(2.8f, 1.1f, 0.2f), Color(1, 1, 1), false, true);
    // The tree beside the doll.
    Shape(PrimitiveType::Cylinder, "TreeTrunk", root, Vector3(-5.5f, 2, RedLightScene::DollZ + 2),
          Vector3(0.7f, 2, 0.7f), Color(0.45f, 0.3f, 0.18f));
    for (Vector3 p : {Vector3(-5.5f, 4.6f, RedLightScene::DollZ + 2), Vector3(-6.6f, 4.0f, RedLightScene::DollZ + 2),
                      Vector3(-4.5f, 4.1f, RedLightScene::DollZ + 1.6f)})
        Shape(PrimitiveType::Sphere, "TreeTop", root, p, Vector3(2.6f, 2.2f, 2.6f), Color(0.36f, 0.62f, 0.3f));

    // The safe zone: the whole width behind the finish line.
    GameObject* safe = GameObject::Create("SafeZone", root);
    safe->transform->SetPosition(Vector3(0, 1.5f, RedLightScene::FinishZ + 1.4f));
    BoxCollider* box = safe->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(kHalfWidth * 2, 3, 2);
    safe->AddComponent<SafeZone>();

    GameObject* dead = GameObject::Create("DeadPlane", root);
    dead->tag = "DeadPlane";
    dead->transform->SetPosition(Vector3(0, -8, 0));
    BoxCollider* deadBox = dead->AddComponent<BoxCollider>();
    deadBox->isTrigger = true;
    deadBox->size = Vector3(200, 1, 300);
}

BossController* BuildDoll(Transform* root) {
    GameObject* go = GameObject::Create("Boss", root);
    go->transform->SetPosition(Vector3(0, 0, RedLightScene::DollZ));
    go->transform->SetEulerAngles(Vector3(0, 180, 0));
    Shape(PrimitiveType::Cylinder, "Stand", go->transform, Vector3(0, 0.15f, 0), Vector3(2.4f, 0.15f, 2.4f),
          Color(0.96f, 0.9f, 0.8f));
    Transform* head = nullptr;
    if (const Prefab* p = Prefab::Find("Doll")) {
        GameObject* doll = Instantiate(*p, go->transform);
        doll->transform->SetLocalPosition(Vector3(0, 0.3f, 0));
        doll->transform->SetLocalRotation(Quaternion::identity());
        head = FindDeep(doll->transform, "Head");
    }
    if (!head) head = GameObject::Create("Head", go->transform)->transform;
    // The vision cone: a faint red beam from the eyes down the field, shown while the doll watches.
    GameObject* cone = GameObject::Create("ViewRange", head);
    cone->transform->SetLocalPosition(Vector3(0, 0.1f, 0.3f));
    cone->transform->SetLocalEulerAngles(Vector3(-86, 0, 0));
    GameObject* beam = Shape(PrimitiveType::Cone, "Beam", cone->transform, Vector3(0, -38, 0), Vector3(16, 38, 3),
                             Color(1, 0.1f, 0.1f, 0.22f), false, true);
    beam->transform->SetLocalEulerAngles(Vector3(180, 0, 0));
    cone->SetActive(false);

    ConstructionScope scope(go);
    BossController* boss = go->AddComponent<BossController>();
    boss->headTf = head;
    boss->viewRange = cone;
    auto sound = [&](const char* name, const char* clip) {
        GameObject* s = GameObject::Create(name, go->transform);
        AudioSource* src = s->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->SetClip(Resources::Load<AudioClip>(std::string("Sounds/") + clip));
        return src;
    };
    boss->audioOnGreenLight = sound("AudioGreenLight", "sfx_green_light");
    boss->audioOnnRedLight = sound("AudioRedLight", "sfx_red_light");
    return boss;
}

void BuildGuards(Transform* root, BossController* boss) {
    // Pairs down the sides, watching the field; the doll's own two flank it.
    struct Spot {
        const char* model;
        Vector3 pos;
        float yaw;
    };
    const Spot spots[] = {
        {"Guard_Square", Vector3(-3.5f, 0, RedLightScene::DollZ - 1), 180},
        {"Guard_Triangle", Vector3(3.5f, 0, RedLightScene::DollZ - 1), 180},
        {"Guard_Circle", Vector3(-kHalfWidth + 1.2f, 0, 0), 90},
        {"Guard_Circle", Vector3(kHalfWidth - 1.2f, 0, 0), -90},
        {"Guard_Triangle", Vector3(-kHalfWidth + 1.2f, 0, -14), 90},
        {"Guard_Triangle", Vector3(kHalfWidth - 1.2f, 0, -14), -90},
    };
    GameObject* guards = GameObject::Create("Guards", root);
    for (const Spot& s : spots)
        boss->soliders.emplace_back(GameplayContent::BuildGuard(s.model, s.pos, s.yaw, guards->transform));
}

GameObject* Marker(const char* name, Transform* parent, float y, Color c) {
    GameObject* m = Shape(PrimitiveType::Sphere, name, parent, Vector3(0, y, 0), Vector3(0.28f, 0.28f, 0.28f), c, false,
                          true);
    return m;
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerRedGreen");
    go->tag = "Enemy";
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GameObject* look = Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GameObject* warn = Marker("Warning", go->transform, 2.6f, Color(1, 0.8f, 0.1f));
    GameObject* laser = GameObject::Create("Laser", go->transform);
    LineRenderer* line = laser->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.04f;
    line->startColor = line->endColor = Color(1, 0.1f, 0.1f);
    line->SetMaterial(Paint(Color(1, 0.1f, 0.1f), true));
    laser->SetActive(false);
    GamerRedGreen* bot = go->AddComponent<GamerRedGreen>();
    bot->rigid = body;
    bot->speed = 2.6f;
    // Most stop in time: about one in ten walks on into a red phase, so the crowd thins over the round.
    bot->greenOffsetMax = 0.45f;
    bot->lookTargetGo = look;
    bot->warningGo = warn;
    bot->lazeRenderer = line;
    return go;
}

// The bot is a registered prefab: the round manager's copies of the template re-run it.
void RegisterBotPrefab() {
    static Prefab bot{"Gamer_RedGreen", BuildBot};
    if (!Prefab::Find(bot.name)) Prefab::Register(&bot);
}

PlayerRedGreen* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerRedGreen", root);
    go->tag = "Player";
    go->transform->SetPosition(Vector3(0, 0, RedLightScene::StartZ + 0.8f));
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GameObject* look = Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    ConstructionScope scope(go);
    PlayerRedGreen* player = go->AddComponent<PlayerRedGreen>();
    player->rigid = body;
    player->speed = 3.0f;
    player->lookTargetGo = look;
    return player;
}

}  // namespace

void RedLightScene::Build(Scene) {
    GameLayers::NameGameLayers();
    GameplayContent::RegisterPrefabs();
    RegisterModelPrefabs();
    RegisterBotPrefab();

    GameObject* world = GameObject::Create("World");
    BuildField(world->transform);
    GameObject* sun = GameObject::Create("Sun", world->transform);
    Light* light = sun->AddComponent<Light>();
    light->shadows = LightShadows::Soft;
    light->intensity = 1.1f;
    sun->transform->SetEulerAngles(Vector3(55, -35, 0));

    BossController* boss = BuildDoll(world->transform);
    BuildGuards(world->transform, boss);
    GameplayContent::BuildFxManager();

    {
        GameObject* go = GameObject::Create("BuffManager");
        ConstructionScope scope(go);
        go->AddComponent<BuffManager>()->buffes = {BuffItem(EventID::OnUISpeedBuff, 3), BuffItem(EventID::OnUIInviBuff, 3),
                                                   BuffItem(EventID::OnUIShieldBuff, 3),
                                                   BuffItem(EventID::OnUITimeBuff, 3)};
    }
    GameplayContent::BuildInputManager();

    PlayerRedGreen* player = BuildPlayer(world->transform);

    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);
    {
        GameObject* go = GameObject::Create("GamerManager");
        go->transform->SetPosition(Vector3(0, 0, -40));
        ConstructionScope scope(go);
        GamerManager* gm = go->AddComponent<GamerManager>();
        gm->playerCount = 64;
        gm->maxX = 7.5f;
        gm->maxZ = 7.5f;
        gm->gamerPrefab = GameplayContent::MakeTemplate("Gamer_RedGreen", templates->transform);
        for (const CharacterLook& look : CharacterLooks())
            if (const Prefab* p = Prefab::Find(look.prefab)) gm->charPrefabs.push_back(p);
    }

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 150;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.58f, 0.8f, 0.95f);
    FollowCamera* follow = cam->AddComponent<FollowCamera>();
    follow->target = player->transform;
    cam->transform->SetPosition(player->transform->position() + follow->offset);
    cam->transform->LookAt(player->transform->position() + Vector3(0, 0, follow->lookAhead));

    BuildRoundHud(RoundHudKind::RedLight, {EventID::OnUISpeedBuff, EventID::OnUIInviBuff, EventID::OnUIShieldBuff,
                                           EventID::OnUITimeBuff});
}

void RedLightScene::Register(int buildIndex) {
    if (!SceneManager::HasScene(SceneName)) SceneManager::RegisterScene(SceneName, buildIndex, Build);
}
