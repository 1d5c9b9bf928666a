#include "scenes/rounds/TestArena.h"

#include <memory>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/NavigatorBaker.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/round/TriggerZone.h"
#include "gameplay/weapons/Weapon.h"
#include "minigames/arena/ArenaReferee.h"
#include "minigames/arena/GamerArena.h"
#include "minigames/arena/PlayerArena.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/RoundHud.h"
#include "scenes/screens/UIScreens.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

GameObject* Block(const std::string& name, Transform* parent, Vector3 pos, Vector3 size, Color color, int layer = 0,
                  const std::string& tag = "Untagged") {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, name);
    go->transform->SetParent(parent, false);
    go->transform->SetLocalPosition(pos);
    go->transform->SetLocalScale(size);
    go->layer = layer;
    go->tag = tag;
    if (auto* r = go->GetComponent<MeshRenderer>()) r->SetMaterial(Material::Create(color));
    if (!go->GetComponent<Collider>()) go->AddComponent<BoxCollider>();
    return go;
}

GameObject* Zone(const std::string& name, Vector3 pos, Vector3 size, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform->SetPosition(pos);
    BoxCollider* c = go->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = size;
    GameObject* look = CreatePrimitive(PrimitiveType::Cube, "Look");
    look->transform->SetParent(go->transform, false);
    look->transform->SetLocalPosition(Vector3(0, -size.y * 0.5f + 0.02f, 0));
    look->transform->SetLocalScale(Vector3(size.x, 0.04f, size.z));
    if (auto* col = look->GetComponent<Collider>()) Object::DestroyImmediate(col);
    auto m = Material::Create(color, ShadingModel::Unlit);
    m->blendMode = BlendMode::Transparent;
    look->GetComponent<MeshRenderer>()->SetMaterial(m);
    return go;
}

// A floor (walkable, "Envi") with the layout's obstacles; each layout bakes its own surface.
GameObject* BuildLayout(bool second) {
    GameObject* root = GameObject::Create(second ? "LayoutB" : "LayoutA");
    const int envi = LayerMask::NameToLayer("Envi");
    Block("Floor", root->transform, Vector3(0, -0.5f, 0), Vector3(24, 1, 24), Color(0.86f, 0.8f, 0.7f), envi, "Envi");
    const Color obstacle(0.35f, 0.62f, 0.6f);
    if (!second) {
        for (float x : {-5.0f, 5.0f})
            Block("Pillar", root->transform, Vector3(x, 1, 3), Vector3(1.5f, 2, 1.5f), obstacle);
    } else {
        Block("Wall", root->transform, Vector3(-3, 0.75f, 4), Vector3(8, 1.5f, 0.6f), obstacle);
    }
    NavMeshSurface* s = root->AddComponent<NavMeshSurface>();
    s->agentRadius = 0.35f;
    return root;
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerArena");
    go->tag = "Enemy";
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 2.5f;
    agent->radius = 0.35f;
    agent->height = 1.8f;
    GameObject* marker = CreatePrimitive(PrimitiveType::Sphere, "LookTarget");
    marker->transform->SetParent(go->transform, false);
    marker->transform->SetLocalPosition(Vector3(0, 2.3f, 0));
    marker->transform->SetLocalScale(Vector3(0.25f, 0.25f, 0.25f));
    if (auto* col = marker->GetComponent<Collider>()) Object::DestroyImmediate(col);
    marker->GetComponent<MeshRenderer>()->SetMaterial(Material::Create(Color(0.95f, 0.15f, 0.2f), ShadingModel::Unlit));
    GamerArena* bot = go->AddComponent<GamerArena>();
    bot->rigid = body;
    bot->agent = agent;
    bot->lookTargetGo = marker;
    return go;
}

std::vector<std::unique_ptr<Prefab>>& Prefabs() {
    static std::vector<std::unique_ptr<Prefab>> p;
    return p;
}

void RegisterArenaPrefabs() {
    if (!Prefabs().empty()) return;
    auto add = [](std::string name, std::function<GameObject*()> build) {
        Prefabs().push_back(std::make_unique<Prefab>(Prefab{std::move(name), std::move(build)}));
        Prefab::Register(Prefabs().back().get());
    };
    add("ArenaLayout_A", [] { return BuildLayout(false); });
    add("ArenaLayout_B", [] { return BuildLayout(true); });
    add("Gamer_Arena", BuildBot);
}

PlayerArena* BuildPlayer() {
    GameObject* go = GameObject::Create("PlayerArena");
    go->tag = "Player";
    go->transform->SetPosition(Vector3(3, 0, -9));  // clear of both layouts' obstacles on the way up
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    body->drag = 0;
    GameObject* mount = GameObject::Create("WeaponPos", go->transform);
    mount->transform->SetLocalPosition(Vector3(0.3f, 1.0f, 0.35f));
    Weapon* weapon = go->AddComponent<Weapon>();
    weapon->weaponPos = mount->transform;
    PlayerArena* player = go->AddComponent<PlayerArena>();
    player->rigid = body;
    player->weapon = weapon;
    return player;
}

}  // namespace

void TestArena::Build(Scene) {
    GameLayers::NameGameLayers();
    GameplayContent::RegisterPrefabs();
    RegisterModelPrefabs();
    RegisterArenaPrefabs();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 62;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.55f, 0.78f, 0.86f);
    cam->transform->SetPosition(Vector3(0, 26, -19));
    cam->transform->LookAt(Vector3(0, 0, -1));
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>()->shadows = LightShadows::Soft;
    sun->transform->SetEulerAngles(Vector3(50, -30, 0));

    GameObject* templates = GameObject::Create("Templates");
    templates->SetActive(false);

    // The floor shown until the round's layout exists.
    GameObject* plan = Block("Plan", nullptr, Vector3(0, -0.5f, 0), Vector3(24, 1, 24), Color(0.8f, 0.75f, 0.65f),
                             LayerMask::NameToLayer("Envi"), "Envi");
    GameObject* walls = GameObject::Create("Walls");
    const Color wall(0.93f, 0.42f, 0.55f);
    Block("North", walls->transform, Vector3(0, 1, 12.25f), Vector3(24, 2, 0.5f), wall);
    Block("West", walls->transform, Vector3(-12.25f, 1, 0), Vector3(0.5f, 2, 24), wall);
    Block("East", walls->transform, Vector3(12.25f, 1, 0), Vector3(0.5f, 2, 24), wall);
    // The south side is open: the way down to the dead plane.

    {
        GameObject* go = GameObject::Create("NavigatorBaker");
        ConstructionScope scope(go);
        NavigatorBaker* baker = go->AddComponent<NavigatorBaker>();
        baker->plan = plan;
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("ArenaLayout_A", templates->transform));
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("ArenaLayout_B", templates->transform));
    }

    GameObject* dead = GameObject::Create("DeadPlane");
    dead->tag = "DeadPlane";
    dead->transform->SetPosition(Vector3(0, -6, 0));
    BoxCollider* deadBox = dead->AddComponent<BoxCollider>();
    deadBox->isTrigger = true;
    deadBox->size = Vector3(200, 1, 200);

    Zone("SafeZone", Vector3(0, 1, 10.5f), Vector3(10, 2, 2.5f), Color(0.2f, 0.9f, 0.4f, 0.45f))
        ->AddComponent<SafeZone>();
    Zone("RuleZone", Vector3(8, 1, -1), Vector3(3.5f, 2, 3.5f), Color(0.95f, 0.2f, 0.2f, 0.4f))
        ->AddComponent<TriggerZone>()
        ->eventID = EventID::OnSniperTarget;

    SoliderController* guard = GameplayContent::BuildGuard("Guard_Circle", Vector3(11, 0, 0), -90);
    GameplayContent::BuildFxManager();

    {
        GameObject* go = GameObject::Create("BuffManager");
        ConstructionScope scope(go);
        go->AddComponent<BuffManager>()->buffes = {
            BuffItem(EventID::OnUISpeedBuff, 3),   BuffItem(EventID::OnUIInviBuff, 3),
            BuffItem(EventID::OnUIShieldBuff, 3),  BuffItem(EventID::OnUITimeBuff, 3),
            BuffItem(EventID::OnUIKillGunBuff, 3), BuffItem(EventID::OnUIKillThrowBuff, 3)};
    }
    {
        GameObject* go = GameObject::Create("Clock");
        ConstructionScope scope(go);
        go->AddComponent<TimeCoundownBase>()->totalTime = 60;
    }
    GameplayContent::BuildInputManager();

    PlayerArena* player = BuildPlayer();
    {
        GameObject* go = GameObject::Create("GamerManager");
        go->transform->SetPosition(Vector3(0, 0, -1));
        ConstructionScope scope(go);
        GamerManager* gm = go->AddComponent<GamerManager>();
        gm->gamerPrefab = GameplayContent::MakeTemplate("Gamer_Arena", templates->transform);
        for (const CharacterLook& look : CharacterLooks())
            if (const Prefab* p = Prefab::Find(look.prefab)) gm->charPrefabs.push_back(p);
    }
    {
        GameObject* go = GameObject::Create("ArenaReferee");
        ConstructionScope scope(go);
        ArenaReferee* referee = go->AddComponent<ArenaReferee>();
        referee->player = player;
        referee->guard = guard;
    }
    // The referee counts the deaths, so the arena carries the clock display; the buttons buy the arena's buffs.
    BuildRoundHud(RoundHudKind::Clock,
                  {EventID::OnUISpeedBuff, EventID::OnUIShieldBuff, EventID::OnUIInviBuff, EventID::OnUITimeBuff});
}

void TestArena::Register(int buildIndex) {
    if (!SceneManager::HasScene(SceneName)) SceneManager::RegisterScene(SceneName, buildIndex, Build);
}

namespace {

// Plays arena rounds one after another: loads the arena over its own scene, starts each round and, a few seconds
// after it ends (a revive is taken once per round), reloads the arena for the next one.
class ArenaDemoDriver : public Behaviour {
protected:
    void Start() override { StartCoroutine(Rounds()); }

private:
    Routine Rounds() {
        while (true) {
            SceneManager::LoadScene(TestArena::SceneName, LoadSceneMode::Additive);
            co_await nullptr;
            MusicManager::Play(nullptr, 0, true, 0.5f);
            GameStateManager::Init();
            bool revived = false;
            while (true) {
                const GameState s = GameStateManager::CurrentState();
                if (s == GameState::GameOver && !revived) {
                    co_await WaitForSecondsRealtime(1.0f);
                    revived = true;
                    GameStateManager::RebornContinue();
                } else if (s == GameState::GameOver || s == GameState::WaitComplete || s == GameState::LoadGame) {
                    break;
                }
                co_await nullptr;
            }
            MusicManager::Stop(nullptr, true, 1.5f);
            co_await WaitForSecondsRealtime(3.0f);
            GameStateManager::Idle();
            co_await SceneManager::UnloadSceneAsync(TestArena::SceneName);
        }
    }
};

void BuildArenaDemo(Scene) {
    GameObject* managers = GameObject::Create("Managers");
    managers->AddComponent<GameStateManager>();
    managers->AddComponent<SoundManager>();
    GameObject* music = GameObject::Create("MusicManager");
    {
        ConstructionScope scope(music);
        music->AddComponent<AudioSource>()->playOnAwake = false;
        music->AddComponent<MusicManager>();
    }
    MusicManager::SetAudioClip(nullptr);
    if (AudioSource* s = music->GetComponent<AudioSource>()) s->SetClip(Resources::Load<AudioClip>("tracks/round_1"));
    // The main scene's toast, message box and in-game frame, so the round reads as it does in the game.
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    BuildUIScreens(ui);
    GameObject::Create("ArenaDemo")->AddComponent<ArenaDemoDriver>();
}

}  // namespace

void TestArena::RegisterDemo() {
    if (!SceneManager::HasScene("ArenaDemo")) SceneManager::RegisterScene("ArenaDemo", -1, BuildArenaDemo);
}
