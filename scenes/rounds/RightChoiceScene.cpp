#include "scenes/rounds/RightChoiceScene.h"

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TriggerZone.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"
#include "minigames/rightchoice/GamerRightChoice.h"
#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneController.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

constexpr float kHalf = RightChoiceScene::TilePitch + RightChoiceScene::TileSize * 0.5f + 0.1f;  // stage half side
constexpr float kPitFloor = -10.0f;  // where falling bodies come to rest, under the dead plane
constexpr float kTowerZ = kHalf + 2.4f;

const Color kStone(0.93f, 0.89f, 0.82f);
const Color kSafe(0.24f, 0.86f, 0.55f);
const Color kWrong(0.92f, 0.2f, 0.25f);
const Color kPink(0.93f, 0.45f, 0.58f);
const Color kTeal(0.2f, 0.55f, 0.6f);

// The referee's tower lamp and the round's cues: the lamp shows the phase (green, red, off between waves), a
// whistle opens a green phase and the alarm a red one, each tile blips as it is revealed and buzzes as it is armed.
class RightChoiceCues : public Behaviour {
public:
    Ref<RCPlaneManager> referee;
    Ref<Renderer> lamp;
    MaterialPtr lampOff, lampGreen, lampRed;

protected:
    void OnEnable() override {
        EventDispatcherExtension::RegisterListener(EventID::OnFSMStateEnter, {this, &RightChoiceCues::OnStateEnter});
    }
    void OnDisable() override {
        EventDispatcherExtension::RemoveListener(EventID::OnFSMStateEnter, {this, &RightChoiceCues::OnStateEnter});
    }
    void LateUpdate() override {
        if (!referee) return;
        const auto& planes = referee->planes;
        if (looks_.size() != planes.size()) {
            looks_.assign(planes.size(), RCPlaneType::Normal);
            armed_.assign(planes.size(), false);
        }
        for (size_t i = 0; i < planes.size(); ++i) {
            RCPlaneController* p = planes[i].get();
            if (!p) continue;
            const RCPlaneType look = p->planeType();
            const bool armed = p->deadGo && p->deadGo->activeSelf();
            if (look != looks_[i] && look != RCPlaneType::Normal && !armed)
                SoundManager::Play(look == RCPlaneType::Correct ? "sfx_tile_safe" : "sfx_tile_wrong");
            if (armed && !armed_[i]) SoundManager::Play("sfx_tile_arm");
            looks_[i] = look;
            armed_[i] = armed;
        }
    }

private:
    void OnStateEnter(const std::any& obj) {
        auto* state = dynamic_cast<CharacterFinitState*>(std::any_cast<FiniteState*>(obj));
        if (!state || !referee || state->character() != referee.get()) return;
        if (dynamic_cast<GreenLightFiniteState*>(state)) {
            SetLamp(lampGreen);
            SoundManager::Play("sfx_whistle");
        } else if (dynamic_cast<RedLightFiniteState*>(state)) {
            SetLamp(lampRed);
            SoundManager::Play("sfx_red_light");
        } else {
            SetLamp(lampOff);
        }
    }
    void SetLamp(const MaterialPtr& m) {
        if (lamp && m) lamp->SetMaterial(m);
    }
    std::vector<RCPlaneType> looks_;
    std::vector<bool> armed_;
};

Vector3 TileCentre(int i) {
    const float p = RightChoiceScene::TilePitch;
    return Vector3((i % 3 - 1) * p, 0, (1 - i / 3) * p);  // row 0 at the back (+z), as the camera reads it
}

// A tile: its face (the walkable slab), the safe marker, the deadly area and the stop zone, all at its centre.
RCPlaneController* BuildTile(Transform* root, int index, const MaterialPtr& normal, const MaterialPtr& correct,
                             const MaterialPtr& wrong) {
    const float s = RightChoiceScene::TileSize;
    const Vector3 c = TileCentre(index);
    GameObject* go = GameObject::Create("Tile" + std::to_string(index), root);
    go->transform->SetPosition(c);

    // The face is paint on the stage, which carries everyone: one ground under a gamer, not a tile or four.
    GameObject* face =
        shapes::Shape(PrimitiveType::Cube, "Face", go->transform, Vector3(0, -0.01f, 0), Vector3(s, 0.04f, s), kStone);
    auto* renderer = face->GetComponent<MeshRenderer>();
    renderer->SetMaterial(normal);
    // A painted rim so a tile reads as one piece among the nine.
    for (float side : {-1.0f, 1.0f}) {
        shapes::Shape(PrimitiveType::Cube, "Rim", go->transform, Vector3(side * (s * 0.5f - 0.08f), 0.015f, 0),
                      Vector3(0.16f, 0.01f, s), Color(1, 1, 1, 0.55f), shapes::Unlit);
        shapes::Shape(PrimitiveType::Cube, "Rim", go->transform, Vector3(0, 0.015f, side * (s * 0.5f - 0.08f)),
                      Vector3(s, 0.01f, 0.16f), Color(1, 1, 1, 0.55f), shapes::Unlit);
    }

    // Safe: two glowing rings.
    GameObject* safe = GameObject::Create("Safe", go->transform);
    shapes::Shape(PrimitiveType::Torus, "Ring", safe->transform, Vector3(0, 0.05f, 0),
                  Vector3(s * 0.66f, 0.6f, s * 0.66f), Color(0.85f, 1, 0.9f), shapes::Unlit);
    shapes::Shape(PrimitiveType::Torus, "Ring", safe->transform, Vector3(0, 0.05f, 0),
                  Vector3(s * 0.36f, 0.6f, s * 0.36f), Color(0.85f, 1, 0.9f), shapes::Unlit);
    safe->SetActive(false);

    // Wrong and armed: a darker red plate bristling with steel spikes, and the trigger that kills whoever stands
    // there.
    GameObject* dead = GameObject::Create("Dead", go->transform);
    dead->transform->SetLocalPosition(Vector3::zero());
    dead->tag = GameTags::DeadPlane;
    shapes::Shape(PrimitiveType::Cube, "Plate", dead->transform, Vector3(0, 0.03f, 0),
                  Vector3(s - 0.2f, 0.04f, s - 0.2f), Color(0.55f, 0.05f, 0.08f));
    for (int k = 0; k < 16; ++k) {
        const Vector3 at((k % 4 - 1.5f) * s * 0.22f, 0.35f, (k / 4 - 1.5f) * s * 0.22f);
        shapes::Shape(PrimitiveType::Cone, "Spike", dead->transform, at, Vector3(0.3f, 0.3f, 0.3f),
                      Color(0.86f, 0.87f, 0.9f));
    }
    BoxCollider* kill = dead->AddComponent<BoxCollider>();
    kill->isTrigger = true;
    kill->center = Vector3(0, 0.6f, 0);
    kill->size = Vector3(s, 1.2f, s);
    dead->AddComponent<TriggerZone>()->eventID = EventID::OnAttack;
    dead->SetActive(false);

    // Where a bot that chose this tile stops (its centre: the bot compares the zone's place with the tile's).
    shapes::TriggerBox("Stop", go->transform, c + Vector3(0, 1, 0), Vector3(s * 0.6f, 2, s * 0.6f))
        ->gameObject->AddComponent<TriggerZone>()
        ->eventID = EventID::OnStop;

    ConstructionScope scope(go);
    RCPlaneController* tile = go->AddComponent<RCPlaneController>();
    tile->mesh = renderer;
    tile->matNormal = normal;
    tile->matCorrect = correct;
    tile->matWrong = wrong;
    tile->safeGo = safe;
    tile->deadGo = dead;
    return tile;
}

// The stage over the pit, the pit and the hall around it.
void BuildHall(Transform* root) {
    // The stage: the walkable block under the tiles, dark in the seams between them.
    shapes::Shape(PrimitiveType::Cube, "Stage", root, Vector3(0, -3, 0), Vector3(kHalf * 2, 6, kHalf * 2),
                  Color(0.36f, 0.3f, 0.42f), shapes::Ground);
    shapes::Shape(PrimitiveType::Cube, "StageTrim", root, Vector3(0, -0.3f, 0),
                  Vector3(kHalf * 2 + 0.3f, 0.35f, kHalf * 2 + 0.3f), kPink);
    // The pit: a floor far below where the fallen lie, with warning stripes.
    shapes::Shape(PrimitiveType::Cube, "PitFloor", root, Vector3(0, kPitFloor - 0.5f, 0), Vector3(60, 1, 60),
                  Color(0.16f, 0.14f, 0.22f), shapes::Solid);
    for (int i = -6; i <= 6; ++i)
        shapes::Shape(PrimitiveType::Cube, "PitStripe", root, Vector3(i * 2.2f, kPitFloor + 0.01f, 0),
                      Vector3(0.9f, 0.02f, 60), Color(0.95f, 0.78f, 0.2f, 0.35f), shapes::Unlit);
    // The hall's walls beyond the pit, pastel blocks stepped like stands.
    for (int step = 0; step < 3; ++step) {
        const float y = kPitFloor + 4 + step * 4.5f;
        const float d = 16 + step * 2.5f;
        const Color c = step % 2 ? kTeal : kPink;
        shapes::Shape(PrimitiveType::Cube, "WallBack", root, Vector3(0, y, d + 2), Vector3(60, 4.5f, 4), c);
        shapes::Shape(PrimitiveType::Cube, "WallLeft", root, Vector3(-d - 2, y, 0), Vector3(4, 4.5f, 60), c);
        shapes::Shape(PrimitiveType::Cube, "WallRight", root, Vector3(d + 2, y, 0), Vector3(4, 4.5f, 60), c);
    }
    // Round lamps along the top of the back wall.
    for (int i = -5; i <= 5; ++i)
        shapes::Shape(PrimitiveType::Sphere, "HallLamp", root, Vector3(i * 4.0f, kPitFloor + 15.6f, 20.5f),
                      Vector3(0.9f, 0.9f, 0.9f), Color(1, 0.93f, 0.7f), shapes::Unlit);
}

RCPlaneManager* BuildReferee(Transform* root, RightChoiceCues*& cues) {
    GameObject* go = GameObject::Create("RCPlaneManager", root);
    go->transform->SetPosition(Vector3(0, 0, kTowerZ));
    // The signal tower on its own post over the pit: a short pillar, a hood and the lamp, low enough to show
    // under the round display.
    shapes::Shape(PrimitiveType::Cylinder, "Post", go->transform, Vector3(0, -4, 0), Vector3(2.4f, 4, 2.4f), kTeal,
                  shapes::Solid);
    shapes::Shape(PrimitiveType::Cube, "Pillar", go->transform, Vector3(0, 0.8f, 0), Vector3(0.5f, 1.6f, 0.5f),
                  Color(0.25f, 0.24f, 0.3f));
    shapes::Shape(PrimitiveType::Cube, "Hood", go->transform, Vector3(0, 2.3f, 0), Vector3(2.3f, 1.7f, 1.0f),
                  Color(0.18f, 0.17f, 0.22f));
    GameObject* lamp = shapes::Shape(PrimitiveType::Sphere, "Lamp", go->transform, Vector3(0, 2.3f, -0.4f),
                                     Vector3(1.4f, 1.4f, 0.9f), Color(0.5f, 0.5f, 0.55f));
    shapes::Shape(PrimitiveType::Torus, "LampRim", go->transform, Vector3(0, 2.3f, -0.52f), Vector3(1.6f, 1.6f, 1.6f),
                  Color(0.95f, 0.8f, 0.3f))
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));

    GameObject* cueGo = GameObject::Create("Cues", go->transform);
    {
        ConstructionScope scope(cueGo);
        cues = cueGo->AddComponent<RightChoiceCues>();
        cues->lamp = lamp->GetComponent<MeshRenderer>();
        cues->lampOff = shapes::Paint(Color(0.5f, 0.5f, 0.55f));
        cues->lampGreen = shapes::Paint(Color(0.3f, 1, 0.5f), true);
        cues->lampRed = shapes::Paint(Color(1, 0.2f, 0.2f), true);
    }
    ConstructionScope scope(go);
    return go->AddComponent<RCPlaneManager>();
}

void BuildGuards(Transform* root, RCPlaneManager* referee) {
    struct Spot {
        const char* model;
        Vector3 pos;
        float yaw;
    };
    const float o = kHalf + 1.6f;
    const Spot spots[] = {
        {"Guard_Square", Vector3(-o, 0, o - 1.5f), 135},
        {"Guard_Triangle", Vector3(o, 0, o - 1.5f), -135},
        {"Guard_Circle", Vector3(-o, 0, -o + 2.5f), 60},
        {"Guard_Circle", Vector3(o, 0, -o + 2.5f), -60},
    };
    GameObject* guards = GameObject::Create("Guards", root);
    for (const Spot& s : spots) {
        // Each guard on a post of its own over the pit.
        shapes::Shape(PrimitiveType::Cylinder, "GuardPost", guards->transform, s.pos + Vector3(0, -4, 0),
                      Vector3(1.4f, 4, 1.4f), kTeal, shapes::Solid);
        shapes::Shape(PrimitiveType::Cylinder, "GuardPostTop", guards->transform, s.pos + Vector3(0, -0.05f, 0),
                      Vector3(1.6f, 0.05f, 1.6f), kPink);
        referee->soliders.emplace_back(GameplayContent::BuildGuard(s.model, s.pos, s.yaw, guards->transform));
    }
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerRightChoice");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GamerRightChoice* bot = go->AddComponent<GamerRightChoice>();
    bot->rigid = body;
    bot->lookTargetGo = look;
    bot->corpseSettleTime = 1.0f;
    return go;
}

PlayerRightChoice* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerRightChoice", root);
    go->tag = GameTags::Player;
    go->transform->SetPosition(TileCentre(4));
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    // A ring at the user's feet: the one to follow among the crowd.
    shapes::Shape(PrimitiveType::Torus, "YouRing", go->transform, Vector3(0, 0.05f, 0), Vector3(1.1f, 0.5f, 1.1f),
                  Color(1, 0.85f, 0.2f), shapes::Unlit);
    ConstructionScope scope(go);
    PlayerRightChoice* player = go->AddComponent<PlayerRightChoice>();
    player->rigid = body;
    player->speed = 3.0f;
    player->lookTargetGo = look;
    return player;
}

void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("Gamer_RightChoice", BuildBot);
    Transform* world = kit.world->transform;
    BuildHall(world);
    RightChoiceCues* cues = nullptr;
    RCPlaneManager* referee = BuildReferee(world, cues);
    const MaterialPtr normal = shapes::Paint(kStone);
    const MaterialPtr correct = shapes::Paint(kSafe);
    const MaterialPtr wrong = shapes::Paint(kWrong);
    GameObject* tiles = GameObject::Create("Tiles", world);
    for (int i = 0; i < 9; ++i) referee->planes.emplace_back(BuildTile(tiles->transform, i, normal, correct, wrong));
    cues->referee = referee;
    BuildGuards(world, referee);
    kit.user = BuildPlayer(world)->transform;
}

}  // namespace

RoundSceneDef RightChoiceScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::RightChoice;
    // The invisibility buff hides from nothing here, and more time only delays the win at the clock.
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 3), BuffItem(EventID::OnUIShieldBuff, 3)};
    def.clockSeconds = RoundSeconds;
    def.crowd.botPrefab = "Gamer_RightChoice";
    def.crowd.centre = Vector3(0, 0, 0);
    def.crowd.halfX = def.crowd.halfZ = kHalf - 0.6f;
    def.camera.fieldOfView = 60;
    def.camera.position = Vector3(0, 17, -13.5f);
    def.camera.lookAt = Vector3(0, -0.5f, 1.2f);
    def.camera.background = Color(0.5f, 0.72f, 0.86f);
    def.deadPlane.position = Vector3(0, -8, 0);
    def.deadPlane.size = Vector3(80, 1, 80);
    return def;
}

void RightChoiceScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
