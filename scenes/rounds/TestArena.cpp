/*
 * Builds a walled arena with two alternative layouts, a safe zone, a rule zone, a guard and the
 * player, and adds a demo scene that plays it in a loop. Register gives the kit the settings and
 * BuildContent, which registers the prefabs, makes layout templates for the NavigatorBaker and
 * links player and guard to the ArenaReferee. In the demo, ArenaDemoDriver loads the arena on top
 * of its own scene, follows the state in GameStateManager and unloads the arena after the round.
 * Managers and screens live in the demo's scene, so they outlast each arena.
 */
#include "scenes/rounds/TestArena.h"

#include "core/GameStateManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/MusicManager.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/NavigatorBaker.h"
#include "gameplay/round/TriggerZone.h"
#include "gameplay/weapons/Weapon.h"
#include "minigames/arena/ArenaReferee.h"
#include "minigames/arena/GamerArena.h"
#include "minigames/arena/PlayerArena.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"
#include "scenes/screens/UIScreens.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {

// The arena's zones show as a faint floor mark under their trigger box.
GameObject* Zone(const std::string& name, Vector3 pos, Vector3 size, Color color) {
    // The mark's underside is level with the bottom of the box. For a box 2 high centred at y = 1
    // it fills 0 to 0.04, just above the floor, whose top is at 0. The trigger object is returned
    // so that the caller can add the zone's behaviour.
    GameObject* go = shapes::TriggerBox(name, nullptr, pos, size)->gameObject;
    shapes::Shape(PrimitiveType::Cube, "Look", go->transform, Vector3(0, -size.y * 0.5f + 0.02f, 0),
                  Vector3(size.x, 0.04f, size.z), color, shapes::Unlit);
    return go;
}

// A floor (walkable, "Envi") with the layout's obstacles; each layout bakes its own surface.
GameObject* BuildLayout(bool second) {
    GameObject* root = GameObject::Create(second ? "LayoutB" : "LayoutA");
    shapes::Shape(PrimitiveType::Cube, "Floor", root->transform, Vector3(0, -0.5f, 0), Vector3(24, 1, 24),
                  Color(0.86f, 0.8f, 0.7f), shapes::Ground);
    const Color obstacle(0.35f, 0.62f, 0.6f);
    // The pillars cover |x| from 4.25 to 5.75 and the wall covers x from -7 to 1, so the player's
    // start at x = 3 has a straight way north in both. Check that lane when moving an obstacle.
    if (!second) {
        for (float x : {-5.0f, 5.0f})
            shapes::Shape(PrimitiveType::Cube, "Pillar", root->transform, Vector3(x, 1, 3), Vector3(1.5f, 2, 1.5f),
                          obstacle, shapes::Solid);
    } else {
        shapes::Shape(PrimitiveType::Cube, "Wall", root->transform, Vector3(-3, 0.75f, 4), Vector3(8, 1.5f, 0.6f),
                      obstacle, shapes::Solid);
    }
    NavMeshSurface* s = root->AddComponent<NavMeshSurface>();
    // Same radius as the bot's agent in BuildBot. Baking keeps paths this far from obstacles, so a
    // wider agent on this surface would brush the corners.
    s->agentRadius = 0.35f;
    return root;
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerArena");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->speed = 2.5f;
    agent->radius = 0.35f;
    agent->height = 1.8f;
    GameObject* marker = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GamerArena* bot = go->AddComponent<GamerArena>();
    bot->rigid = body;
    bot->agent = agent;
    bot->lookTargetGo = marker;
    return go;
}

PlayerArena* BuildPlayer() {
    GameObject* go = GameObject::Create("PlayerArena");
    go->tag = GameTags::Player;
    go->transform->SetPosition(Vector3(3, 0, -9));  // clear of both layouts' obstacles on the way up
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    // Without drag, physics doesn't slow the body by itself between changes of its velocity.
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

void BuildContent(RoundSceneKit& kit) {
    // Registration comes first because MakeTemplate below asks for the two layouts by these names.
    // "Gamer_Arena" must equal crowd.botPrefab in Def.
    RegisterRoundPrefab("ArenaLayout_A", [] { return BuildLayout(false); });
    RegisterRoundPrefab("ArenaLayout_B", [] { return BuildLayout(true); });
    RegisterRoundPrefab("Gamer_Arena", BuildBot);

    // The floor shown until the round's layout exists.
    GameObject* plan = shapes::Shape(PrimitiveType::Cube, "Plan", nullptr, Vector3(0, -0.5f, 0), Vector3(24, 1, 24),
                                     Color(0.8f, 0.75f, 0.65f), shapes::Ground);
    GameObject* walls = GameObject::Create("Walls");
    const Color wall(0.93f, 0.42f, 0.55f);
    // Walls are 0.5 thick and centred at 12.25, so their inner faces stand at 12, exactly on the
    // edge of the 24 m floor.
    shapes::Shape(PrimitiveType::Cube, "North", walls->transform, Vector3(0, 1, 12.25f), Vector3(24, 2, 0.5f), wall,
                  shapes::Solid);
    shapes::Shape(PrimitiveType::Cube, "West", walls->transform, Vector3(-12.25f, 1, 0), Vector3(0.5f, 2, 24), wall,
                  shapes::Solid);
    shapes::Shape(PrimitiveType::Cube, "East", walls->transform, Vector3(12.25f, 1, 0), Vector3(0.5f, 2, 24), wall,
                  shapes::Solid);
    // The south side is open: the way down to the dead plane.

    {
        GameObject* go = GameObject::Create("NavigatorBaker");
        ConstructionScope scope(go);
        NavigatorBaker* baker = go->AddComponent<NavigatorBaker>();
        // The plan has the same place and size as the floor in both layouts, so gamers stand at
        // the same height on either.
        baker->plan = plan;
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("ArenaLayout_A", kit.templates->transform));
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("ArenaLayout_B", kit.templates->transform));
    }

    Zone("SafeZone", Vector3(0, 1, 10.5f), Vector3(10, 2, 2.5f), Color(0.2f, 0.9f, 0.4f, 0.45f))
        ->AddComponent<SafeZone>();
    // Covers x from 6.25 to 9.75 and z from -2.75 to 0.75, and carries OnSniperTarget as its
    // event. The guard at x = 11 stands between it and the east wall.
    Zone("RuleZone", Vector3(8, 1, -1), Vector3(3.5f, 2, 3.5f), Color(0.95f, 0.2f, 0.2f, 0.4f))
        ->AddComponent<TriggerZone>()
        ->eventID = EventID::OnSniperTarget;

    // A yaw of -90 faces -x, into the arena. Guard and player are built before the referee because
    // it needs pointers to both.
    SoliderController* guard = GameplayContent::BuildGuard("Guard_Circle", Vector3(11, 0, 0), -90);
    PlayerArena* player = BuildPlayer();
    kit.user = player->transform;
    {
        GameObject* go = GameObject::Create("ArenaReferee");
        ConstructionScope scope(go);
        ArenaReferee* referee = go->AddComponent<ArenaReferee>();
        referee->player = player;
        referee->guard = guard;
    }
}

}  // namespace

RoundSceneDef TestArena::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    // The referee counts the deaths, so the arena carries the clock display.
    def.hud = RoundHudKind::Clock;
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 3),   BuffItem(EventID::OnUIInviBuff, 3),
                 BuffItem(EventID::OnUIShieldBuff, 3),  BuffItem(EventID::OnUITimeBuff, 3),
                 BuffItem(EventID::OnUIKillGunBuff, 3), BuffItem(EventID::OnUIKillThrowBuff, 3)};
    def.clockSeconds = 60;
    def.crowd.botPrefab = "Gamer_Arena";
    def.crowd.centre = Vector3(0, 0, -1);
    def.camera.fieldOfView = 62;
    def.camera.background = Color(0.55f, 0.78f, 0.86f);
    // Looks down steeply from the south: 26 down over 18 forward is about 55 degrees.
    def.camera.position = Vector3(0, 26, -19);
    def.camera.lookAt = Vector3(0, 0, -1);
    def.sun.eulerAngles = Vector3(50, -30, 0);
    def.sun.intensity = 1.0f;
    // Lies 6 m under the floor and reaches 100 m out from the centre on each side, so a fall over
    // the open south edge ends on it.
    def.deadPlane.position = Vector3(0, -6, 0);
    def.deadPlane.size = Vector3(200, 1, 200);
    return def;
}

void TestArena::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }

namespace {

// Plays arena rounds one after another: loads the arena over its own scene, starts each round and, a few seconds
// after it ends (a revive is taken once per round), reloads the arena for the next one.
class ArenaDemoDriver : public Behaviour {
protected:
    void Start() override { StartCoroutine(Rounds()); }

private:
    Routine Rounds() {
        while (true) {
            // Additive keeps the driver's own scene loaded; replacing it would end this coroutine.
            // The wait of one frame lets the arena finish loading before the round is started.
            SceneManager::LoadScene(TestArena::SceneName, LoadSceneMode::Additive);
            co_await nullptr;
            MusicManager::Play(nullptr, 0, true, 0.5f);
            GameStateManager::Init();
            // Declared inside the outer loop, so each round gets its one revive again.
            bool revived = false;
            while (true) {
                const GameState s = GameStateManager::CurrentState();
                // The first GameOver is answered with a revive and a second one ends the round.
                // After RebornContinue a frame passes before the state is read again; if it still
                // said GameOver then, the loop would leave.
                if (s == GameState::GameOver && !revived) {
                    // Real time, so the wait also passes when game time is slowed or stopped.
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
            // The state goes to idle while the arena still exists, and the unload is awaited, so
            // the next pass never loads a second arena beside the old one.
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
        // Keeps the source silent until the driver starts the music for a round.
        music->AddComponent<AudioSource>()->playOnAwake = false;
        music->AddComponent<MusicManager>();
    }
    MusicManager::SetAudioClip(nullptr);
    // The clip is put on the source directly, after SetAudioClip(nullptr). The driver's Play and
    // Stop calls also pass nullptr first, so this is where the demo's track is chosen.
    if (AudioSource* s = music->GetComponent<AudioSource>()) s->SetClip(Resources::Load<AudioClip>("tracks/round_1"));
    // The main scene's toast, message box and in-game frame, so the round reads as it does in the game.
    GameObject* ui = GameObject::Create("UIRoot");
    ui->AddComponent<UIManager>();
    BuildUIScreens(ui);
    // Added last, when the managers and screens that its coroutine relies on are in place.
    GameObject::Create("ArenaDemo")->AddComponent<ArenaDemoDriver>();
}

}  // namespace

void TestArena::RegisterDemo() {
    // The check makes repeated calls harmless. The arena itself isn't registered here, so
    // TestArena::Register must also have run before the demo starts, as the driver loads the arena
    // by name.
    if (!SceneManager::HasScene("ArenaDemo")) SceneManager::RegisterScene("ArenaDemo", -1, BuildArenaDemo);
}
