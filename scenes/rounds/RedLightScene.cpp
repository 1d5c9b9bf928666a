/*
 * Builds the red light / green light round: walled sand field, doll, guards, user's runner and the
 * bot factory. Control starts in Register, which hands the kit the settings from Def and the
 * BuildContent callback. BuildContent registers the bot prefab, then builds field, doll and guards
 * in that order, because the guards are appended to the BossController that the doll step returns.
 * The player's transform goes back through kit.user. Bots go through BuildRunner, which makes a
 * bare body with its markers and laser, then WireRunner, which connects those parts once the
 * runner component exists.
 */
#include "scenes/rounds/RedLightScene.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "foundation/TransformExtend.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TriggerZone.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GamerRedGreen.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/PiggyBank.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

constexpr float kHalfWidth = 10.0f;  // the field runs from x -10 to 10
// Together with kEndZ this fixes the field's length, 24 - (-52) = 76, and its middle, z -14, which
// the ground and side walls share.
constexpr float kBackZ = -52.0f;     // the open back edge behind the start zone
constexpr float kEndZ = 24.0f;       // the wall behind the doll

}  // namespace

// Lays out static scenery under root from the field constants and the StartZ, FinishZ and DollZ
// landmarks. Moving a landmark shifts the pieces tied to it, but the start zone's z of -40 is a
// literal and has to be moved by hand along with StartZ.
void RedLightScene::BuildField(Transform* root) {
    const float length = kEndZ - kBackZ;
    // Centred at y -0.5 and 1 thick, so the walking surface is exactly y 0, the height at which
    // guards and runners are placed.
    shapes::Shape(PrimitiveType::Cube, "Ground", root, Vector3(0, -0.5f, (kEndZ + kBackZ) * 0.5f),
                  Vector3(kHalfWidth * 2, 1, length), Color(0.87f, 0.76f, 0.55f), shapes::Ground);
    // The start zone, the start line and the finish line painted on the sand.
    shapes::Shape(PrimitiveType::Cube, "StartZone", root, Vector3(0, 0.005f, -40), Vector3(16, 0.01f, 16),
                  Color(0.80f, 0.68f, 0.47f));
    // Painted layers are stacked by height to avoid flicker where they overlap: the start zone's
    // top is at 0.01, this line's at 0.017.
    shapes::Shape(PrimitiveType::Cube, "StartLine", root, Vector3(0, 0.012f, RedLightScene::StartZ),
                  Vector3(kHalfWidth * 2, 0.01f, 0.35f), Color(1, 1, 1), shapes::Unlit);
    // Twenty tiles of width 1 have centres at x -9.5 to 9.5 and so fill -10 to 10 exactly; the
    // count must follow kHalfWidth. They reach z 4.4, where the safe zone's trigger begins (centre
    // 5.4, half depth 1).
    for (int i = 0; i < 20; ++i) {
        const bool dark = i % 2 == 0;
        shapes::Shape(PrimitiveType::Cube, "FinishTile", root,
                      Vector3(-kHalfWidth + 0.5f + i, 0.012f, RedLightScene::FinishZ), Vector3(1, 0.01f, 0.8f),
                      dark ? Color(0.85f, 0.12f, 0.2f) : Color(1, 1, 1), shapes::Unlit);
    }
    // Tall pink walls on both sides and behind the doll; the back edge stays open over the drop.
    const Color wall(0.93f, 0.45f, 0.58f), trim(0.98f, 0.86f, 0.55f);
    // Each wall is 1 thick and centred at x 10.5 or -10.5, which puts its inner face flush with
    // the ground's edge at 10.
    for (float s : {-1.0f, 1.0f}) {
        GameObject* w = shapes::Shape(PrimitiveType::Cube, s < 0 ? "WallLeft" : "WallRight", root,
                                      Vector3(s * (kHalfWidth + 0.5f), 3, (kEndZ + kBackZ) * 0.5f),
                                      Vector3(1, 6, length), wall, shapes::Solid);
        w->layer = GameLayers::Envi;
        shapes::Shape(PrimitiveType::Cube, "WallTrim", root,
                      Vector3(s * (kHalfWidth + 0.5f), 6.1f, (kEndZ + kBackZ) * 0.5f), Vector3(1.3f, 0.25f, length),
                      trim);
    }
    // Two units wider than the field, so it spans x -11 to 11 and covers the ends of both side
    // walls, leaving no gap at the corners.
    shapes::Shape(PrimitiveType::Cube, "WallEnd", root, Vector3(0, 4, kEndZ + 0.5f), Vector3(kHalfWidth * 2 + 2, 8, 1),
                  Color(0.62f, 0.82f, 0.93f), shapes::Solid);
    // Painted clouds on the end wall.
    for (int i = 0; i < 5; ++i)
        shapes::Shape(PrimitiveType::Sphere, "Cloud", root,
                      Vector3(-8 + i * 4.0f, 5.5f + (i % 2) * 1.2f, kEndZ - 0.05f), Vector3(2.8f, 1.1f, 0.2f),
                      Color(1, 1, 1), shapes::Unlit);
    // The tree beside the doll.
    shapes::Shape(PrimitiveType::Cylinder, "TreeTrunk", root, Vector3(-5.5f, 2, RedLightScene::DollZ + 2),
                  Vector3(0.7f, 2, 0.7f), Color(0.45f, 0.3f, 0.18f));
    for (Vector3 p : {Vector3(-5.5f, 4.6f, RedLightScene::DollZ + 2), Vector3(-6.6f, 4.0f, RedLightScene::DollZ + 2),
                      Vector3(-4.5f, 4.1f, RedLightScene::DollZ + 1.6f)})
        shapes::Shape(PrimitiveType::Sphere, "TreeTop", root, p, Vector3(2.6f, 2.2f, 2.6f), Color(0.36f, 0.62f, 0.3f));

    // The safe zone: the whole width behind the finish line.
    shapes::TriggerBox("SafeZone", root, Vector3(0, 1.5f, RedLightScene::FinishZ + 1.4f), Vector3(kHalfWidth * 2, 3, 2))
        ->gameObject->AddComponent<SafeZone>();
}

// Works from the head outwards: the head is found or made first, since the vision cone hangs from
// it and the controller needs both. The returned controller is what BuildGuards fills.
BossController* RedLightScene::BuildDoll(Transform* root) {
    GameObject* go = GameObject::Create("Boss", root);
    go->transform->SetPosition(Vector3(0, 0, RedLightScene::DollZ));
    // Half a turn makes the doll's forward -z, towards the runners coming up the field.
    go->transform->SetEulerAngles(Vector3(0, 180, 0));
    shapes::Shape(PrimitiveType::Cylinder, "Stand", go->transform, Vector3(0, 0.15f, 0), Vector3(2.4f, 0.15f, 2.4f),
                  Color(0.96f, 0.9f, 0.8f));
    Transform* head = nullptr;
    if (const Prefab* p = Prefab::Find("Doll")) {
        GameObject* doll = Instantiate(*p, go->transform);
        doll->transform->SetLocalPosition(Vector3(0, 0.3f, 0));
        doll->transform->SetLocalRotation(Quaternion::identity());
        head = TransformExtend::FindDeep(doll->transform, "Head");
    }
    // Covers both a missing "Doll" prefab and a model without a "Head" node, so the cone has a
    // parent and headTf is set either way.
    if (!head) head = GameObject::Create("Head", go->transform)->transform;
    // The vision cone: a faint red beam from the eyes down the field, shown while the doll watches.
    GameObject* cone = GameObject::Create("ViewRange", head);
    cone->transform->SetLocalPosition(Vector3(0, 0.1f, 0.3f));
    // The beam is laid along this pivot's -y. Tilting by -86 rather than -90 degrees swings that
    // axis to the head's forward with a 4 degree dip, so the beam slopes down to the field and
    // turns with the head.
    cone->transform->SetLocalEulerAngles(Vector3(-86, 0, 0));
    GameObject* beam = shapes::Shape(PrimitiveType::Cone, "Beam", cone->transform, Vector3(0, -38, 0),
                                     Vector3(16, 38, 3), Color(1, 0.1f, 0.1f, 0.22f), shapes::Unlit);
    beam->transform->SetLocalEulerAngles(Vector3(180, 0, 0));
    cone->SetActive(false);

    // Opened before the component is added and held until return, so the controller's fields,
    // sounds included, are filled within one scope.
    ConstructionScope scope(go);
    BossController* boss = go->AddComponent<BossController>();
    boss->headTf = head;
    boss->viewRange = cone;
    // Gives each cue its own child and source, so one clip need not replace the other; playOnAwake
    // is off to keep them silent until played.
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

// Needs the controller from BuildDoll and appends to its list without clearing it, so a second
// call for the same boss would add six more guards.
void RedLightScene::BuildGuards(Transform* root, BossController* boss) {
    // Pairs down the sides, watching the field; the doll's own two flank it.
    struct Spot {
        const char* model;
        Vector3 pos;
        float yaw;
    };
    // Yaw 0 looks along +z: 180 faces the runners, while 90 on the left side and -90 on the right
    // look inwards across the field.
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

// Creates the object without a parent and without a runner component, so each round can add its
// own type before calling WireRunner.
RedLightScene::Runner RedLightScene::BuildRunner(const char* name, const char* tag) {
    Runner r;
    r.go = GameObject::Create(name);
    r.go->tag = tag;
    r.body = GameplayContent::AddGamerBody(r.go, 0.3f);
    r.lookTarget = shapes::Marker("LookTarget", r.go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    // Sits 0.3 above the look-target marker so the two stay apart when both show.
    r.warning = shapes::Marker("Warning", r.go->transform, 2.6f, Color(1, 0.8f, 0.1f));
    GameObject* laser = GameObject::Create("Laser", r.go->transform);
    r.laser = laser->AddComponent<LineRenderer>();
    r.laser->startWidth = r.laser->endWidth = 0.04f;
    r.laser->startColor = r.laser->endColor = Color(1, 0.1f, 0.1f);
    r.laser->SetMaterial(shapes::Paint(Color(1, 0.1f, 0.1f), true));
    laser->SetActive(false);
    return r;
}

void RedLightScene::WireRunner(GamerRedGreen* bot, const Runner& parts) {
    bot->rigid = parts.body;
    // Below the player's 3.0, so the user outpaces the bots at base speed.
    bot->speed = 2.6f;
    bot->lookTargetGo = parts.lookTarget;
    bot->warningGo = parts.warning;
    bot->lazeRenderer = parts.laser;
}

namespace {

// Factory registered under "Gamer_RedGreen". greenOffsetMax is set here and not in WireRunner, so
// other users of the shared wiring don't inherit this round's tuning.
GameObject* BuildBot() {
    const RedLightScene::Runner parts = RedLightScene::BuildRunner("GamerRedGreen", GameTags::Enemy);
    GamerRedGreen* bot = parts.go->AddComponent<GamerRedGreen>();
    RedLightScene::WireRunner(bot, parts);
    // Most stop in time: about one in ten walks on into a red phase, so the crowd thins over the round.
    bot->greenOffsetMax = 0.45f;
    return parts.go;
}

PlayerRedGreen* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerRedGreen", root);
    go->tag = GameTags::Player;
    // z -31.2: just past the painted line, which ends at -31.825, and ahead of the crowd's front
    // limit at -32.5.
    go->transform->SetPosition(Vector3(0, 0, RedLightScene::StartZ + 0.8f));
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    ConstructionScope scope(go);
    PlayerRedGreen* player = go->AddComponent<PlayerRedGreen>();
    player->rigid = body;
    player->speed = 3.0f;
    player->lookTargetGo = look;
    return player;
}

// The round's own content: the field, the doll and its guards, the user's runner.
void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("Gamer_RedGreen", BuildBot);
    Transform* world = kit.world->transform;
    RedLightScene::BuildField(world);
    BossController* boss = RedLightScene::BuildDoll(world);
    RedLightScene::BuildGuards(world, boss);
    kit.user = BuildPlayer(world)->transform;
    // Off the straight run, so its bills are a detour taken in green phases.
    BuildPiggyBank(kit, Vector3(4.5f, 4.2f, -16), -90);
}

}  // namespace

RoundSceneDef RedLightScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::RedLight;
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 3), BuffItem(EventID::OnUIInviBuff, 3),
                 BuffItem(EventID::OnUIShieldBuff, 3), BuffItem(EventID::OnUITimeBuff, 3)};
    // Must match the name BuildContent registers, or the crowd's prefab can't be found by it.
    def.crowd.botPrefab = "Gamer_RedGreen";
    def.crowd.centre = Vector3(0, 0, -40);  // the start zone
    // Spans x -7.5 to 7.5 and z -47.5 to -32.5, half a unit inside the painted 16 by 16 zone on
    // each side.
    def.crowd.halfX = def.crowd.halfZ = 7.5f;
    def.camera.followUser = true;
    def.camera.keepCrowd = true;  // a red light's victims fall where the player looks
    return def;
}

void RedLightScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
