#include "scenes/rounds/KillAllScene.h"

#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/NavigatorBaker.h"
#include "gameplay/weapons/AttackTrigger.h"
#include "gameplay/weapons/Weapon.h"
#include "minigames/killall/GamerKillAll.h"
#include "minigames/killall/InteractRadaFlee.h"
#include "minigames/killall/PlayerKillAll.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

using P = PrimitiveType;
constexpr float H = KillAllScene::HalfSize;
constexpr float kWallHeight = 3.2f;

const Color kFloor(0.42f, 0.76f, 0.72f), kFloorEdge(0.34f, 0.66f, 0.63f), kPaint(0.97f, 0.97f, 0.92f);
const Color kWall(0.93f, 0.45f, 0.58f), kTrim(0.98f, 0.86f, 0.55f), kDark(0.12f, 0.1f, 0.14f);

// The floor as boxes around the two pits (walkable, "Envi"): the middle strip, and beside each pit the parts in
// front of it, behind it and between it and the wall.
void BuildFloor(Transform* root) {
    const float px = KillAllScene::PitX, pz = KillAllScene::PitZ, ph = KillAllScene::PitHalf;
    const float inner = px - ph, outer = px + ph;  // the pits span x in [inner, outer] on each side
    auto box = [&](float x0, float x1, float z0, float z1, Color c) {
        shapes::Shape(P::Cube, "Floor", root, Vector3((x0 + x1) * 0.5f, -0.5f, (z0 + z1) * 0.5f),
                      Vector3(x1 - x0, 1, z1 - z0), c, shapes::Ground);
    };
    box(-inner, inner, -H, H, kFloor);
    for (float s : {-1.0f, 1.0f}) {
        const float a = s * inner, b = s * H;
        box(std::min(a, b), std::max(a, b), -H, pz - ph, kFloorEdge);
        box(std::min(a, b), std::max(a, b), pz + ph, H, kFloorEdge);
        const float c = s * outer;
        box(std::min(c, b), std::max(c, b), pz - ph, pz + ph, kFloorEdge);
    }
}

// A solid, invisible box on "Envi" (so shots stop on it and the nav mesh goes round it).
void Block(Transform* root, Vector3 centre, Vector3 size) {
    GameObject* go = GameObject::Create("Block", root);
    go->transform->SetLocalPosition(centre);
    go->layer = GameLayers::Envi;
    go->tag = GameTags::Envi;
    go->AddComponent<BoxCollider>()->size = size;
}

// A two-storey bunk bed, 2.2 m long along `yaw`.
void Bunk(Transform* root, Vector3 at, float yaw, Color blanket) {
    GameObject* bed = GameObject::Create("Bunk", root);
    bed->transform->SetLocalPosition(at);
    bed->transform->SetLocalEulerAngles(Vector3(0, yaw, 0));
    Transform* t = bed->transform;
    const Color frame(0.35f, 0.38f, 0.45f), sheet(0.96f, 0.96f, 0.98f);
    for (float x : {-0.5f, 0.5f})
        for (float z : {-1.05f, 1.05f})
            shapes::Shape(P::Cube, "Post", t, Vector3(x, 1.0f, z), Vector3(0.08f, 2, 0.08f), frame);
    for (float y : {0.45f, 1.45f}) {
        shapes::Shape(P::Cube, "Mattress", t, Vector3(0, y, 0), Vector3(1, 0.18f, 2.1f), sheet);
        shapes::Shape(P::Cube, "Blanket", t, Vector3(0, y + 0.1f, 0.25f), Vector3(1.02f, 0.06f, 1.5f), blanket);
        shapes::Shape(P::Cube, "Pillow", t, Vector3(0, y + 0.15f, -0.75f), Vector3(0.7f, 0.12f, 0.35f), sheet);
    }
    shapes::Shape(P::Cube, "Ladder", t, Vector3(0.56f, 1.0f, 0.6f), Vector3(0.04f, 1.9f, 0.4f), frame);
    Block(t, Vector3(0, 1.0f, 0), Vector3(1.1f, 2, 2.2f));
}

void Crate(Transform* root, Vector3 at, float size, float yaw) {
    GameObject* c = shapes::Shape(P::Cube, "Crate", root, at + Vector3(0, size * 0.5f, 0), Vector3(size, size, size),
                                  Color(0.78f, 0.58f, 0.34f), shapes::Ground);
    c->transform->SetLocalEulerAngles(Vector3(0, yaw, 0));
    // Two darker planks across each side read as a crate from any side.
    for (float y : {-0.3f, 0.3f})
        shapes::Shape(P::Cube, "Plank", c->transform, Vector3(0, y, 0), Vector3(1.02f, 0.12f, 1.02f),
                      Color(0.6f, 0.42f, 0.22f));
}

void Pillar(Transform* root, Vector3 at) {
    shapes::Shape(P::Cylinder, "Pillar", root, at + Vector3(0, 1.6f, 0), Vector3(1.1f, 1.6f, 1.1f),
                  Color(0.98f, 0.93f, 0.86f), shapes::Decor);
    shapes::Shape(P::Cylinder, "PillarBand", root, at + Vector3(0, 0.5f, 0), Vector3(1.18f, 0.12f, 1.18f), kWall);
    Block(root, at + Vector3(0, 1.6f, 0), Vector3(1.0f, 3.2f, 1.0f));
}

// A layout: the floor and its furniture, with its own nav mesh. Both keep the middle clear for the crowd.
GameObject* BuildLayout(bool second) {
    GameObject* root = GameObject::Create(second ? "LayoutCrates" : "LayoutBunks");
    BuildFloor(root->transform);
    if (!second) {
        const Color blankets[] = {Color(0.25f, 0.55f, 0.9f), Color(0.95f, 0.5f, 0.2f), Color(0.55f, 0.3f, 0.75f),
                                  Color(0.3f, 0.7f, 0.35f)};
        int i = 0;
        for (float x : {-5.5f, 5.5f})
            for (float z : {-7.0f, 8.0f}) Bunk(root->transform, Vector3(x, 0, z), 0, blankets[i++ % 4]);
        Bunk(root->transform, Vector3(0, 0, 10.5f), 90, blankets[2]);
    } else {
        for (Vector3 p : {Vector3(-6, 0, -6), Vector3(6, 0, -6), Vector3(-6, 0, 8), Vector3(6, 0, 8)})
            Pillar(root->transform, p);
        Crate(root->transform, Vector3(-2.5f, 0, 9.5f), 1.2f, 10);
        Crate(root->transform, Vector3(-1.2f, 0, 9.8f), 1.0f, -15);
        Crate(root->transform, Vector3(3.0f, 0, -8.5f), 1.2f, 30);
        Crate(root->transform, Vector3(-9.5f, 0, -8.5f), 1.2f, 0);
        Crate(root->transform, Vector3(9.8f, 0, 9.0f), 1.1f, 20);
    }
    NavMeshSurface* s = root->AddComponent<NavMeshSurface>();
    s->agentRadius = 0.3f;
    s->minRegionArea = 6;  // no islands on furniture tops
    return root;
}

// Court marks on the floor (pictures only): the circle, the triangle and the square in a row, and a border.
void BuildMarks(Transform* root) {
    const float y = 0.012f;
    shapes::Shape(P::Torus, "MarkCircle", root, Vector3(-4.2f, y, 0), Vector3(3, 0.02f, 3), kPaint, shapes::Unlit);
    auto line = [&](const char* name, Vector3 a, Vector3 b, float width) {
        const Vector3 d = b - a;
        GameObject* go = shapes::Shape(P::Cube, name, root, (a + b) * 0.5f + Vector3(0, y, 0),
                                       Vector3(width, 0.01f, d.magnitude()), kPaint, shapes::Unlit);
        go->transform->SetLocalEulerAngles(Vector3(0, std::atan2(d.x, d.z) * 57.2958f, 0));
    };
    const float r = 1.5f;
    const Vector3 c(0, 0, 0);
    Vector3 tri[3];
    for (int i = 0; i < 3; ++i) {
        const float a = 1.5708f + i * 2.0944f;
        tri[i] = c + Vector3(std::cos(a) * r, 0, std::sin(a) * r);
    }
    for (int i = 0; i < 3; ++i) line("MarkTriangle", tri[i], tri[(i + 1) % 3], 0.18f);
    const Vector3 q(4.2f, 0, 0);
    for (int i = 0; i < 4; ++i) {
        const float a0 = i * 1.5708f, a1 = a0 + 1.5708f;
        line("MarkSquare", q + Vector3(std::cos(a0), 0, std::sin(a0)) * 1.4f,
             q + Vector3(std::cos(a1), 0, std::sin(a1)) * 1.4f, 0.18f);
    }
    const float b = H - 0.6f;
    line("MarkBorder", Vector3(-b, 0, -b), Vector3(b, 0, -b), 0.12f);
    line("MarkBorder", Vector3(-b, 0, b), Vector3(b, 0, b), 0.12f);
    line("MarkBorder", Vector3(-b, 0, -b), Vector3(-b, 0, b), 0.12f);
    line("MarkBorder", Vector3(b, 0, -b), Vector3(b, 0, b), 0.12f);
}

// The pits: a dark shaft under each, a hazard frame of yellow and black around the edge.
void BuildPits(Transform* root) {
    const float ph = KillAllScene::PitHalf, depth = 7.0f;
    for (float s : {-1.0f, 1.0f}) {
        const Vector3 c(s * KillAllScene::PitX, 0, KillAllScene::PitZ);
        for (int side = 0; side < 4; ++side) {
            const bool alongX = side < 2;
            const float o = (side % 2 == 0 ? -1.0f : 1.0f) * (ph + 0.05f);
            const Vector3 at = c + (alongX ? Vector3(0, -depth * 0.5f, o) : Vector3(o, -depth * 0.5f, 0));
            shapes::Shape(P::Cube, "Shaft", root, at,
                          alongX ? Vector3(ph * 2, depth, 0.1f) : Vector3(0.1f, depth, ph * 2), kDark);
            // The hazard frame: alternating tiles along the edge.
            for (int k = 0; k < 8; ++k) {
                const float t = -ph + 0.25f + k * 0.5f;
                const Vector3 tile = c + (alongX ? Vector3(t, 0.014f, o * 1.06f) : Vector3(o * 1.06f, 0.014f, t));
                shapes::Shape(P::Cube, "Hazard", root, tile,
                              alongX ? Vector3(0.5f, 0.01f, 0.25f) : Vector3(0.25f, 0.01f, 0.5f),
                              (k + side) % 2 ? kDark : Color(1, 0.82f, 0.1f), shapes::Unlit);
            }
        }
        shapes::Shape(P::Cube, "PitBottom", root, c + Vector3(0, -depth, 0), Vector3(ph * 2, 0.1f, ph * 2),
                      Color(0, 0, 0), shapes::Unlit);
    }
}

// The hall's four walls ("Envi": shots stop on them), their trim and the painted shapes on them.
void BuildWalls(Transform* root) {
    const float t = 0.6f;
    struct Side {
        Vector3 centre, size;
    };
    const Side sides[] = {{Vector3(0, kWallHeight * 0.5f, H + t * 0.5f), Vector3(2 * H + 2 * t, kWallHeight, t)},
                          {Vector3(0, kWallHeight * 0.5f, -H - t * 0.5f), Vector3(2 * H + 2 * t, kWallHeight, t)},
                          {Vector3(H + t * 0.5f, kWallHeight * 0.5f, 0), Vector3(t, kWallHeight, 2 * H)},
                          {Vector3(-H - t * 0.5f, kWallHeight * 0.5f, 0), Vector3(t, kWallHeight, 2 * H)}};
    for (const Side& s : sides) {
        shapes::Shape(P::Cube, "Wall", root, s.centre, s.size, kWall, shapes::Ground);
        shapes::Shape(P::Cube, "WallTrim", root, Vector3(s.centre.x, kWallHeight + 0.08f, s.centre.z),
                      Vector3(s.size.x + 0.2f, 0.16f, s.size.z + 0.2f), kTrim);
        shapes::Shape(P::Cube, "WallBase", root, Vector3(s.centre.x, 0.15f, s.centre.z),
                      Vector3(s.size.x + 0.06f, 0.3f, s.size.z + 0.06f), Color(0.75f, 0.3f, 0.42f));
    }
    // Big white shapes painted on the far wall.
    const float z = H - 0.02f, y = 1.9f;
    shapes::Shape(P::Torus, "WallCircle", root, Vector3(-5, y, z), Vector3(1.6f, 0.3f, 1.6f), kPaint, shapes::Unlit)
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    shapes::Shape(P::Cone, "WallTriangle", root, Vector3(0, y, z), Vector3(1.8f, 1.5f, 0.05f), kPaint, shapes::Unlit);
    shapes::Shape(P::Cube, "WallSquare", root, Vector3(5, y, z), Vector3(1.4f, 1.4f, 0.05f), kPaint, shapes::Unlit);
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerKillAll");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->radius = 0.3f;
    agent->height = 1.8f;
    agent->acceleration = 12;
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GamerKillAll* bot = go->AddComponent<GamerKillAll>();
    bot->rigid = body;
    bot->agent = agent;
    bot->lookTargetGo = look;
    bot->beginPoint = Vector3(0, 0, 1);
    // The whole hall, not a huddle in its middle: a spread crowd is a hunt, and far cheaper to simulate.
    bot->minX = -8.5f;
    bot->maxX = 8.5f;
    bot->minZ = -8.5f;
    bot->maxZ = 8.5f;
    bot->speed = 2.6f;
    GameObject* radar = GameObject::Create("Radar", go->transform);
    radar->layer = GameLayers::UserTouch;  // it sees the user's presence and nothing else
    radar->transform->SetLocalPosition(Vector3(0, 0.9f, 0));
    SphereCollider* sphere = radar->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    InteractRadaFlee* rada = radar->AddComponent<InteractRadaFlee>();
    rada->controller = go;
    rada->col = sphere;
    return go;
}

// An attack range of the user: a sphere sensor reporting "Enemy" bodies, centred `ahead` metres in front.
GameObject* Sensor(const char* name, Transform* user, float radius, float ahead) {
    GameObject* go = GameObject::Create(name, user);
    go->layer = GameLayers::PlayerTouch;  // living bots only: the dead and the scenery never enter it
    go->transform->SetLocalPosition(Vector3(0, 0.9f, ahead));
    SphereCollider* c = go->AddComponent<SphereCollider>();
    c->isTrigger = true;
    c->radius = radius;
    AttackTrigger* t = go->AddComponent<AttackTrigger>();
    t->character = user->gameObject;
    t->tagTarget = GameTags::Enemy;
    go->SetActive(false);
    return go;
}

PlayerKillAll* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerKillAll", root);
    go->tag = GameTags::Player;
    go->transform->SetPosition(KillAllScene::UserStart());
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    body->drag = 0;
    go->AddComponent<Weapon>();
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    // The crowd wears the same tracksuits: a ring of light on the floor tells the player which figure is theirs.
    shapes::Shape(P::Torus, "YouRing", go->transform, Vector3(0, 0.03f, 0), Vector3(1.15f, 0.02f, 1.15f),
                  Color(1, 0.84f, 0.15f), shapes::Unlit);
    // What the bots' radars see of the user: a trigger of the body's size, tagged "Player" like the body.
    GameObject* presence = GameObject::Create("Presence", go->transform);
    presence->tag = GameTags::Player;
    presence->layer = GameLayers::UserPresence;
    presence->transform->SetLocalPosition(Vector3(0, 0.9f, 0));
    SphereCollider* seen = presence->AddComponent<SphereCollider>();
    seen->isTrigger = true;
    seen->radius = 0.35f;
    GameObject* melee = Sensor("AttackMelee", go->transform, 1.3f, 0.7f);
    GameObject* gun = Sensor("AttackGun", go->transform, 7.0f, 0);
    GameObject* thrown = Sensor("AttackThrow", go->transform, 6.0f, 0);
    ConstructionScope scope(go);
    PlayerKillAll* player = go->AddComponent<PlayerKillAll>();
    player->rigid = body;
    player->lookTargetGo = look;
    player->attackMelee = melee;
    player->attackGun = gun;
    player->attackThrow = thrown;
    return player;
}

void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("KillAllLayout_Bunks", [] { return BuildLayout(false); });
    RegisterRoundPrefab("KillAllLayout_Crates", [] { return BuildLayout(true); });
    RegisterRoundPrefab("Gamer_KillAll", BuildBot);
    Transform* world = kit.world->transform;

    // The bare floor shown until the round's layout exists.
    GameObject* plan = GameObject::Create("Plan", world);
    BuildFloor(plan->transform);
    BuildMarks(world);
    BuildPits(world);
    BuildWalls(world);
    {
        GameObject* go = GameObject::Create("NavigatorBaker");
        ConstructionScope scope(go);
        NavigatorBaker* baker = go->AddComponent<NavigatorBaker>();
        baker->plan = plan;
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("KillAllLayout_Bunks", kit.templates->transform));
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("KillAllLayout_Crates", kit.templates->transform));
    }
    kit.user = BuildPlayer(world)->transform;
}

}  // namespace

RoundSceneDef KillAllScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    // The user's gamer counts the deaths; the clock display shows the players left.
    def.hud = RoundHudKind::Clock;
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 6), BuffItem(EventID::OnUIInviBuff, 6),
                 BuffItem(EventID::OnUIKillGunBuff, 10), BuffItem(EventID::OnUIKillThrowBuff, 10)};
    def.clockSeconds = RoundSeconds;
    def.crowd.botPrefab = "Gamer_KillAll";
    def.crowd.centre = Vector3(0, 0, 1);
    def.crowd.halfX = 6.5f;
    def.crowd.halfZ = 7.0f;
    def.camera.followUser = true;
    // High over the user's shoulder: the hall is hunted in every direction, and the near wall must not hide it.
    def.camera.followOffset = Vector3(0, 13, -8);
    def.camera.followLook = Vector3(0, 0, 3.5f);
    // The hall is wider than the view: the hunter stays in the middle of the picture wherever it runs.
    def.camera.followLateral = 1.0f;
    def.camera.background = Color(0.55f, 0.78f, 0.9f);
    def.sun.eulerAngles = Vector3(58, -30, 0);
    def.deadPlane.position = Vector3(0, -9, 0);
    return def;
}

void KillAllScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
