#include "scenes/rounds/TugOfWarScene.h"

#include <string>

#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/tug/GamerTug.h"
#include "minigames/tug/PlayerTug.h"
#include "minigames/tug/PowerSliderController.h"
#include "minigames/tug/TugManager.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// From the inner edge back: the longest pull (10, from -3 to -13) still leaves the last green gamer on its deck.
constexpr float kPlatformLength = 25.0f;
constexpr float kHallEndZ = TugOfWarScene::EdgeZ + kPlatformLength + 1.0f;  // the far wall, behind the red deck
constexpr float kHalfWidth = 2.2f;
constexpr float kDropFloor = -9.0f;  // the bottom of the drop
constexpr float kRopeHeight = 0.95f;

const Color kGreen = Color::FromBytes(38, 180, 120);
const Color kRed = Color::FromBytes(226, 62, 70);

// One platform: a tall block with its deck, painted edge and team banner. side -1: green (-z), +1: red (+z).
void BuildPlatform(Transform* root, float side, Color team) {
    const float inner = side * TugOfWarScene::EdgeZ;
    const float centre = inner + side * kPlatformLength * 0.5f;
    const std::string name = side < 0 ? "Green" : "Red";
    const float height = -kDropFloor;
    shapes::Shape(PrimitiveType::Cube, name + "Platform", root, Vector3(0, -0.5f, centre),
                  Vector3(kHalfWidth * 2, 1, kPlatformLength), Color(0.86f, 0.8f, 0.7f), shapes::Ground);
    shapes::Shape(PrimitiveType::Cube, name + "Tower", root, Vector3(0, -1 - (height - 1) * 0.5f, centre),
                  Vector3(kHalfWidth * 2 - 0.3f, height - 1, kPlatformLength - 0.3f), Color(0.42f, 0.47f, 0.62f));
    // The team's colour along both sides of the deck, and hazard stripes at the drop.
    for (float x : {-1.0f, 1.0f})
        shapes::Shape(PrimitiveType::Cube, name + "Trim", root, Vector3(x * (kHalfWidth - 0.08f), 0.02f, centre),
                      Vector3(0.16f, 0.06f, kPlatformLength), team);
    for (int i = 0; i < 8; ++i)
        shapes::Shape(PrimitiveType::Cube, name + "Hazard", root,
                      Vector3(-kHalfWidth + 0.275f + i * 0.55f, 0.012f, inner + side * 0.2f),
                      Vector3(0.55f, 0.02f, 0.4f), i % 2 ? Color(0.1f, 0.1f, 0.12f) : Color(1, 0.8f, 0.15f),
                      shapes::Unlit);
    // A banner at the back of the platform in the team's colour.
    const float back = inner + side * (kPlatformLength - 0.6f);
    for (float x : {-1.6f, 1.6f})
        shapes::Shape(PrimitiveType::Cylinder, name + "BannerPole", root, Vector3(x, 1.6f, back),
                      Vector3(0.1f, 1.6f, 0.1f), Color(0.25f, 0.25f, 0.3f));
    shapes::Shape(PrimitiveType::Cube, name + "Banner", root, Vector3(0, 2.5f, back), Vector3(3.1f, 1.2f, 0.06f), team);
}

void BuildField(Transform* root) {
    BuildPlatform(root, -1, kGreen);
    BuildPlatform(root, 1, kRed);
    // The drop: a dark floor far below and the hall's walls beside it.
    shapes::Shape(PrimitiveType::Cube, "DropFloor", root, Vector3(0, kDropFloor - 0.5f, 0), Vector3(60, 1, 80),
                  Color(0.14f, 0.12f, 0.2f));
    for (float x : {-14.0f, 14.0f})
        shapes::Shape(PrimitiveType::Cube, "HallWall", root, Vector3(x, 2, 0), Vector3(1, 24, 80),
                      Color(0.93f, 0.55f, 0.66f));
    shapes::Shape(PrimitiveType::Cube, "HallEnd", root, Vector3(0, 2, kHallEndZ), Vector3(30, 24, 1),
                  Color(0.62f, 0.82f, 0.93f));
    // Pastel stairs climbing the side walls of the hall.
    const Color steps[] = {Color(0.98f, 0.85f, 0.5f), Color(0.6f, 0.85f, 0.95f), Color(0.75f, 0.95f, 0.7f)};
    for (int run = 0; run < 3; ++run)
        for (int i = 0; i < 9; ++i) {
            const float side = run == 1 ? 1.0f : -1.0f;
            shapes::Shape(PrimitiveType::Cube, "Stair", root,
                          Vector3(side * 13.1f, -6 + run * 5.5f + i * 0.55f, -14 + run * 9 + i * 0.9f),
                          Vector3(0.9f, 0.3f, 1.0f), steps[run]);
        }
    // Painted shapes on the far wall: circle, triangle, square.
    const Color paint(1, 1, 1, 1);
    shapes::Shape(PrimitiveType::Torus, "WallCircle", root, Vector3(-6, 7, kHallEndZ - 0.6f), Vector3(4, 4, 4), paint,
                  shapes::Unlit)
        ->transform->SetEulerAngles(Vector3(90, 0, 0));
    shapes::Shape(PrimitiveType::Cone, "WallTriangle", root, Vector3(0, 6.2f, kHallEndZ - 0.6f), Vector3(3.4f, 3, 0.1f),
                  paint, shapes::Unlit);
    shapes::Shape(PrimitiveType::Cube, "WallSquare", root, Vector3(6, 7, kHallEndZ - 0.6f), Vector3(2.6f, 2.6f, 0.1f),
                  paint, shapes::Unlit);
}

// The rope with its centre flag, both under the referee so they move with it.
void BuildRope(Transform* ref, GameObject*& rope, GameObject*& flag) {
    rope = GameObject::Create("Rope", ref);
    const float length = 2 * (TugOfWarScene::AnchorZ + 0.75f + 1.25f * 9 + 1.0f);
    const int pieces = 8;
    for (int i = 0; i < pieces; ++i) {
        const float piece = length / pieces;
        if (const Prefab* p = Prefab::Find("Prop_Rope")) {
            GameObject* seg = Instantiate(*p, rope->transform);
            seg->transform->SetLocalPosition(Vector3(0, kRopeHeight, -length * 0.5f + piece * (i + 0.5f)));
            seg->transform->SetLocalScale(Vector3(1.6f, 1.6f, piece));
        }
    }
    flag = GameObject::Create("Flag", ref);
    flag->transform->SetLocalPosition(Vector3(0, kRopeHeight, 0));
    shapes::Shape(PrimitiveType::Cube, "Knot", flag->transform, Vector3(0, 0, 0), Vector3(0.16f, 0.16f, 0.16f),
                  Color(0.95f, 0.95f, 0.95f));
    shapes::Shape(PrimitiveType::Cube, "Ribbon", flag->transform, Vector3(0, -0.32f, 0), Vector3(0.04f, 0.5f, 0.34f),
                  Color(0.96f, 0.2f, 0.25f));
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerTug");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GamerTug* bot = go->AddComponent<GamerTug>();
    bot->rigid = body;
    return go;
}

PlayerTug* BuildPlayer(Transform* greenLine) {
    GameObject* go = GameObject::Create("PlayerTug", greenLine);
    go->tag = GameTags::Player;
    go->transform->SetPosition(Vector3(0.25f, 0, TugOfWarScene::UserZ));
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    // Which of the green line is the user's: an arrow and "YOU" over its head, until it dies.
    GameObject* marker = GameObject::Create("You", go->transform);
    GameObject* arrow = shapes::Shape(PrimitiveType::Cone, "Arrow", marker->transform, Vector3(0, 2.1f, 0),
                                      Vector3(0.4f, 0.4f, 0.4f), Color(1, 0.8f, 0.15f), shapes::Unlit);
    arrow->transform->SetLocalEulerAngles(Vector3(180, 0, 0));
    GameObject* you = GameObject::Create("Text", marker->transform);
    you->transform->SetLocalPosition(Vector3(0, 2.6f, 0));
    TextMesh* label = you->AddComponent<TextMesh>();
    label->text = "YOU";
    label->characterSize = 0.5f;
    label->bold = true;
    label->color = Color(1, 0.85f, 0.2f);
    ConstructionScope scope(go);
    PlayerTug* player = go->AddComponent<PlayerTug>();
    player->rigid = body;
    player->warningGo = marker;
    player->teamIndex = 0;  // the green team's results are the user's
    return player;
}

void BuildGuards(Transform* root, TugManager* ref) {
    struct Spot {
        const char* model;
        Vector3 pos;
        float yaw;
    };
    const Spot spots[] = {
        {"Guard_Circle", Vector3(-1.7f, 0, -7.5f), 60},
        {"Guard_Triangle", Vector3(1.7f, 0, -11.5f), -60},
        {"Guard_Square", Vector3(1.7f, 0, 7.5f), -120},
        {"Guard_Triangle", Vector3(-1.7f, 0, 11.5f), 120},
    };
    GameObject* guards = GameObject::Create("Guards", root);
    for (const Spot& s : spots) {
        SoliderController* g = GameplayContent::BuildGuard(s.model, s.pos, s.yaw, guards->transform);
        // A quick execution asks a guard again before its shot: every victim is shot, in turn.
        g->queueShots = true;
        ref->soliders.emplace_back(g);
    }
}

// The power meter at the foot of the view: a gauge of five zones (x0 at the edges to x10 in the centre), the
// needle and the multiplier it points at, all facing the camera on its rig.
PowerSliderController* BuildMeter(Transform* rig) {
    GameObject* go = GameObject::Create("PowerMeter", rig);
    // Above the banner ad's strip at the foot of the screen.
    go->transform->SetLocalPosition(Vector3(0, -0.8f, 2.2f));
    auto flat = [](GameObject* g) {
        if (auto* r = g->GetComponent<Renderer>()) r->shadowCastingMode = ShadowCastingMode::Off;
        return g;
    };
    const float radius = 0.25f;
    flat(shapes::Shape(PrimitiveType::Cube, "Face", go->transform, Vector3(0, 0.17f, 0.03f),
                       Vector3(0.64f, 0.5f, 0.01f), Color(0.09f, 0.07f, 0.17f), shapes::Unlit));
    for (int i = 0; i < 18; ++i) {
        const float a = -42.5f + 5.0f * i;
        const float abs = a < 0 ? -a : a;
        Color c = kRed;
        if (abs <= 5)
            c = Color::FromBytes(40, 220, 110);
        else if (abs <= 15)
            c = Color::FromBytes(170, 230, 60);
        else if (abs <= 25)
            c = Color::FromBytes(255, 210, 50);
        else if (abs <= 35)
            c = Color::FromBytes(255, 140, 40);
        const Quaternion q = Quaternion::Euler(0, 0, a);
        GameObject* seg = flat(shapes::Shape(PrimitiveType::Cube, "Zone", go->transform, q * Vector3(0, radius, 0),
                                             Vector3(0.04f, 0.08f, 0.01f), c, shapes::Unlit));
        seg->transform->SetLocalRotation(q);
    }
    GameObject* needle = GameObject::Create("Needle", go->transform);
    needle->transform->SetLocalPosition(Vector3(0, 0, -0.01f));
    flat(shapes::Shape(PrimitiveType::Cube, "Pointer", needle->transform, Vector3(0, radius * 0.5f, 0),
                       Vector3(0.018f, radius, 0.01f), Color(1, 1, 1), shapes::Unlit));
    flat(shapes::Shape(PrimitiveType::Cube, "Tip", needle->transform, Vector3(0, radius + 0.015f, 0),
                       Vector3(0.03f, 0.04f, 0.01f), Color(1, 0.25f, 0.45f), shapes::Unlit));
    flat(shapes::Shape(PrimitiveType::Cylinder, "Hub", go->transform, Vector3(0, 0, -0.02f),
                       Vector3(0.05f, 0.01f, 0.05f), Color(1, 0.8f, 0.2f), shapes::Unlit))
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));

    GameObject* text = GameObject::Create("Damage", go->transform);
    text->transform->SetLocalPosition(Vector3(0, radius + 0.13f, -0.02f));
    TextMesh* dmg = text->AddComponent<TextMesh>();
    dmg->text = "x10";  // the needle's upright rest, until Init turns it to where the swing starts
    dmg->characterSize = 0.12f;
    dmg->bold = true;
    dmg->color = Color(1, 0.85f, 0.2f);
    GameObject* hint = GameObject::Create("Hint", go->transform);
    hint->transform->SetLocalPosition(Vector3(0, -0.05f, -0.02f));
    TextMesh* tap = hint->AddComponent<TextMesh>();
    tap->text = "TAP TO PULL!";
    tap->characterSize = 0.05f;
    tap->bold = true;
    tap->color = Color(1, 1, 1, 0.95f);

    ConstructionScope scope(go);
    PowerSliderController* meter = go->AddComponent<PowerSliderController>();
    meter->pointTf = needle->transform;
    meter->txtDmg = dmg;
    return meter;
}

void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("Gamer_Tug", BuildBot);
    Transform* world = kit.world->transform;
    BuildField(world);

    GameObject* go = GameObject::Create("TugManager", world);
    GameObject* green = GameObject::Create("TeamGreen", go->transform);
    green->transform->SetLocalPosition(Vector3(0, 0, -TugOfWarScene::AnchorZ));
    GameObject* red = GameObject::Create("TeamRed", go->transform);
    red->transform->SetLocalPosition(Vector3(0, 0, TugOfWarScene::AnchorZ));
    GameObject *rope = nullptr, *flag = nullptr;
    BuildRope(go->transform, rope, flag);
    kit.user = BuildPlayer(green->transform)->transform;
    {
        ConstructionScope scope(go);
        TugManager* ref = go->AddComponent<TugManager>();
        ref->gamerPrefab = GameplayContent::MakeTemplate("Gamer_Tug", kit.templates->transform);
        ref->teamGreenTf = green->transform;
        ref->teamRedTf = red->transform;
        ref->ropeGo = rope;
        ref->flagGo = flag;
        for (const CharacterLook& look : CharacterLooks())
            if (const Prefab* p = Prefab::Find(look.prefab)) ref->charPrefabs.push_back(p);
        BuildGuards(world, ref);
    }

    // The camera high beside the green team, down the rope over the drop to the red team.
    GameObject* rig = GameObject::Create("CameraRig", world);
    rig->transform->SetPosition(Vector3(9.0f, 11.0f, -17.0f));
    rig->transform->LookAt(Vector3(0, -1.5f, -1.0f));
    kit.cameraMount = rig->transform;
    BuildMeter(rig->transform);
}

}  // namespace

RoundSceneDef TugOfWarScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::TugOfWar;
    // The reduce buff slows the rope and has a red gamer shot; the double force shows its bubble.
    def.buffs = {BuffItem(EventID::OnUITugReduceBuff, 3), BuffItem(EventID::OnUITugX2ForceBuff, 5)};
    def.clockSeconds = RoundSeconds;
    def.stick = false;  // taps only
    def.deadPlane.position = Vector3(0, kDropFloor + 0.5f, 0);
    def.deadPlane.size = Vector3(60, 1, 80);
    def.camera.fieldOfView = 60;
    return def;
}

void TugOfWarScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
