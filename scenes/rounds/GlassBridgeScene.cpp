#include "scenes/rounds/GlassBridgeScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextMesh.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TriggerZone.h"
#include "gameplay/round/TurnBaseManager.h"
#include "gameplay/states/JumpFiniteState.h"
#include "minigames/glass/BreakManager.h"
#include "minigames/glass/GamerGrass.h"
#include "minigames/glass/GlassManager.h"
#include "minigames/glass/GrassController.h"
#include "minigames/glass/GrassFakeController.h"
#include "minigames/glass/PlayerGrass.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// ---- sizes and places (metres) ----
constexpr float kSide = 1.5f;               // |x| of a row's pane centres
constexpr float kPlatformHalfX = 3.2f;      // the platforms' half width
constexpr float kPlatformDepth = 7.0f;      // along z
constexpr float kPadSize = 0.16f;           // a jump pad's trigger, flat on the glass
constexpr float kDiagonalPadAhead = 0.45f;  // a diagonal pad's z from its pane's centre
constexpr float kStraightPadAhead = GlassBridgeScene::PaneDepth * 0.5f - 0.1f;
constexpr float kAbyssY = -14.0f;  // the floor far below
constexpr float kSafeZoneInset = 0.45f;  // the zone starts this far onto the end platform: a winner stops on it
constexpr float kGamerRadius = 0.25f;

const Color kGlass(0.66f, 0.9f, 1.0f, 0.34f);
const Color kShard(0.78f, 0.95f, 1.0f, 0.55f);
const Color kFrame(0.86f, 0.95f, 1.0f);
const Color kSteel(0.24f, 0.26f, 0.32f);
const Color kDeck(0.34f, 0.36f, 0.45f);
const Color kLamp(1.0f, 0.82f, 0.45f);
const Color kGlow(0.55f, 1.0f, 0.78f);
const Color kSheen(1.0f, 1.0f, 1.0f, 0.2f);
const Color kHall(0.07f, 0.08f, 0.17f);

// ---- the panes ----

// The glow of a safe pane: bright at the rim, softer inside.
std::shared_ptr<WorldSprite> GlowSprite() {
    static std::shared_ptr<WorldSprite> sprite = [] {
        const int n = 64;
        auto tex = std::make_shared<Texture2D>(n, n, Color::white());
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float ex = std::min(x + 0.5f, n - x - 0.5f) / (n * 0.5f);
                const float ey = std::min(y + 0.5f, n - y - 0.5f) / (n * 0.5f);
                const float edge = std::min(ex, ey);  // 0 at the rim, 1 in the middle
                const float a = 0.45f + 0.55f * std::pow(1.0f - std::min(edge * 4.0f, 1.0f), 2.0f);
                tex->SetPixel(x, y, Color(1, 1, 1, a));
            }
        tex->Apply();
        return WorldSprite::Create(tex, {}, {0.5f, 0.5f}, (float)n);
    }();
    return sprite;
}

// A pane's glass slab (walkable, "Envi") and its bright frame.
GameObject* GlassSlab(const std::string& name, Transform* parent) {
    const float w = GlassBridgeScene::PaneWidth, d = GlassBridgeScene::PaneDepth;
    GameObject* glass = shapes::Shape(PrimitiveType::Cube, name, parent, Vector3(0, -0.04f, 0), Vector3(w, 0.08f, d),
                                      kGlass, shapes::Ground);
    if (auto* r = glass->GetComponent<MeshRenderer>()) r->shadowCastingMode = ShadowCastingMode::Off;
    // Two faint streaks of reflected light across the glass.
    for (float at : {-0.35f, 0.15f}) {
        GameObject* streak = shapes::Shape(PrimitiveType::Cube, "Sheen", parent, Vector3(at * w, 0.004f, 0),
                                           Vector3(0.09f, 0.004f, d * 0.95f), kSheen, shapes::Unlit);
        streak->transform->SetLocalEulerAngles(Vector3(0, 28, 0));
        if (auto* r = streak->GetComponent<MeshRenderer>()) r->shadowCastingMode = ShadowCastingMode::Off;
    }
    for (float s : {-1.0f, 1.0f}) {
        shapes::Shape(PrimitiveType::Cube, "FrameX", parent, Vector3(0, 0.005f, s * (d * 0.5f - 0.02f)),
                      Vector3(w, 0.02f, 0.04f), kFrame);
        shapes::Shape(PrimitiveType::Cube, "FrameZ", parent, Vector3(s * (w * 0.5f - 0.02f), 0.005f, 0),
                      Vector3(0.04f, 0.02f, d), kFrame);
    }
    return glass;
}

JumpPoint* Pad(const std::string& name, Transform* pane, Vector3 local, JumpDirector dir) {
    GameObject* go = GameObject::Create(name, pane);
    go->transform->SetLocalPosition(local);
    ConstructionScope scope(go);
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vector3(kPadSize, 0.06f, kPadSize);
    JumpPoint* pad = go->AddComponent<JumpPoint>();
    pad->jumpDirector = dir;
    return pad;
}

GrassController* RealPane(Transform* row, float x) {
    GameObject* go = GameObject::Create("Real", row);
    go->transform->SetLocalPosition(Vector3(x, 0, 0));
    ConstructionScope scope(go);
    GlassSlab("Glass", go->transform);
    GameObject* glow = GameObject::Create("Highlight", go->transform);
    glow->transform->SetLocalPosition(Vector3(0, 0.014f, 0));
    glow->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    glow->transform->SetLocalScale(Vector3(GlassBridgeScene::PaneWidth - 0.1f, GlassBridgeScene::PaneDepth - 0.1f, 1));
    auto* sprite = glow->AddComponent<SpriteRenderer>();
    sprite->sprite = GlowSprite();
    sprite->color = kGlow;
    sprite->shadowCastingMode = ShadowCastingMode::Off;
    // The pads in the order the board reads them: left diagonal, straight on, right diagonal. A diagonal pad
    // sits at the pane's edge towards the middle of the bridge (the other one is switched off).
    const float inner = GlassBridgeScene::PaneWidth * 0.5f - kPadSize * 0.5f;
    Pad("JumpTopLeft", go->transform, Vector3(-inner, 0.03f, kDiagonalPadAhead), JumpDirector::TopLeft);
    Pad("JumpTop", go->transform, Vector3(0, 0.03f, kStraightPadAhead), JumpDirector::Top);
    Pad("JumpTopRight", go->transform, Vector3(inner, 0.03f, kDiagonalPadAhead), JumpDirector::TopRight);
    GrassController* pane = go->AddComponent<GrassController>();
    pane->highlight = sprite;
    pane->Config();
    return pane;
}

// The pre-cut shards of a pane, in its plane: a fan of pieces round an off-centre point, each split once more
// across, as outlines in (x, z) around their own centres.
struct ShardCut {
    std::vector<Vector2> outline;  // around `centre`
    Vector2 centre;
};

const std::vector<ShardCut>& ShardCuts() {
    static const std::vector<ShardCut> cuts = [] {
        const float hw = GlassBridgeScene::PaneWidth * 0.5f - 0.03f, hd = GlassBridgeScene::PaneDepth * 0.5f - 0.03f;
        const Vector2 c(0.18f * hw, -0.12f * hd);
        // The rim, anticlockwise: the corners and a point on each side between them.
        const std::vector<Vector2> rim = {{hw, -hd},          {hw, 0.2f * hd},  {hw, hd},           {-0.15f * hw, hd},
                                          {-hw, hd},          {-hw, -0.3f * hd}, {-hw, -hd},         {0.4f * hw, -hd}};
        std::vector<ShardCut> out;
        const float t = 0.42f;  // where each wedge is split, from the centre out
        for (size_t i = 0; i < rim.size(); ++i) {
            const Vector2 a = rim[i], b = rim[(i + 1) % rim.size()];
            const Vector2 ai = c + (a - c) * t, bi = c + (b - c) * t;
            for (const std::vector<Vector2>& poly : {std::vector<Vector2>{c, ai, bi}, std::vector<Vector2>{ai, a, b, bi}}) {
                Vector2 m;
                for (const Vector2& p : poly) m += p;
                m = m / (float)poly.size();
                ShardCut cut;
                cut.centre = m;
                for (const Vector2& p : poly) cut.outline.push_back(p - m);
                out.push_back(cut);
            }
        }
        return out;
    }();
    return cuts;
}

const std::vector<MeshPtr>& ShardMeshes() {
    static const std::vector<MeshPtr> meshes = [] {
        std::vector<MeshPtr> out;
        for (const ShardCut& cut : ShardCuts()) out.push_back(Primitives::Extrude(cut.outline, 0.06f));
        return out;
    }();
    return meshes;
}

GrassFakeController* FakePane(Transform* row, float x, const MaterialPtr& shardPaint) {
    GameObject* go = GameObject::Create("Fake", row);
    go->transform->SetLocalPosition(Vector3(x, 0, 0));
    ConstructionScope scope(go);
    // Whatever comes down on the glass breaks it before it touches; a gamer on the pane beside stays clear of it.
    BoxCollider* trigger = go->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->center = Vector3(0, 0.33f, 0);
    trigger->size = Vector3(GlassBridgeScene::PaneWidth - 0.24f, 0.6f, GlassBridgeScene::PaneDepth - 0.06f);

    GameObject* intact = GameObject::Create("Intact", go->transform);
    GameObject* glass = GlassSlab("Glass", intact->transform);

    GameObject* set = GameObject::Create("Shards", go->transform);
    std::vector<Ref<BreakObj>> pieces;
    const std::vector<ShardCut>& cuts = ShardCuts();
    for (size_t i = 0; i < cuts.size(); ++i) {
        GameObject* shard = GameObject::Create("Shard", set->transform);
        // Lying in the pane: the outline's plane turned flat.
        shard->transform->SetLocalPosition(Vector3(cuts[i].centre.x, -0.03f, cuts[i].centre.y));
        shard->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
        shard->AddComponent<MeshFilter>()->sharedMesh = ShardMeshes()[i];
        auto* r = shard->AddComponent<MeshRenderer>();
        r->SetMaterial(shardPaint);
        r->shadowCastingMode = ShadowCastingMode::Off;
        // A body and no collider: the shards fly through everything and break nothing else.
        Rigidbody* body = shard->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->useGravity = false;
        BreakObj* piece = shard->AddComponent<BreakObj>();
        piece->rigid = body;
        piece->tumble = 7;
        pieces.emplace_back(piece);
    }
    BreakManager* breaker = set->AddComponent<BreakManager>();
    breaker->breakFake = intact;
    breaker->breakObjs = pieces;

    GrassFakeController* fake = go->AddComponent<GrassFakeController>();
    fake->breakManager = breaker;
    fake->colliderGlass = glass->GetComponent<BoxCollider>();
    return fake;
}

// ---- platforms and scenery ----

void Railing(Transform* root, Vector3 from, Vector3 to) {
    const Vector3 d = to - from;
    const float length = d.magnitude();
    const Vector3 mid = (from + to) * 0.5f;
    const bool alongX = std::fabs(d.x) > std::fabs(d.z);
    // An invisible wall keeps the crowd on the platform; the rail and posts are what shows.
    GameObject* wall = shapes::Shape(PrimitiveType::Cube, "RailWall", root, mid + Vector3(0, 0.6f, 0),
                                     alongX ? Vector3(length, 1.2f, 0.1f) : Vector3(0.1f, 1.2f, length), kSteel,
                                     shapes::Ground);
    if (auto* r = wall->GetComponent<MeshRenderer>()) r->SetEnabled(false);
    shapes::Shape(PrimitiveType::Cube, "Rail", root, mid + Vector3(0, 1.05f, 0),
                  alongX ? Vector3(length, 0.08f, 0.08f) : Vector3(0.08f, 0.08f, length), kFrame);
    shapes::Shape(PrimitiveType::Cube, "RailLow", root, mid + Vector3(0, 0.55f, 0),
                  alongX ? Vector3(length, 0.05f, 0.05f) : Vector3(0.05f, 0.05f, length), kSteel);
    const int posts = std::max(2, (int)std::round(length / 1.4f) + 1);
    for (int i = 0; i < posts; ++i) {
        const Vector3 p = Vector3::Lerp(from, to, i / (float)(posts - 1));
        shapes::Shape(PrimitiveType::Cube, "Post", root, p + Vector3(0, 0.52f, 0), Vector3(0.08f, 1.05f, 0.08f),
                      kSteel);
    }
}

// A platform from z0 to z1, railed on the sides and on the side away from the bridge (at z1 when bridgeAtZ1).
void Platform(const std::string& name, Transform* root, float z0, float z1, bool bridgeAtZ1) {
    const float hx = kPlatformHalfX;
    shapes::Shape(PrimitiveType::Cube, name, root, Vector3(0, -0.3f, (z0 + z1) * 0.5f), Vector3(hx * 2, 0.6f, z1 - z0),
                  kDeck, shapes::Ground);
    // Hazard stripes along the edge over the drop.
    const float edge = bridgeAtZ1 ? z1 - 0.12f : z0 + 0.12f;
    for (int i = 0; i < 16; ++i)
        shapes::Shape(PrimitiveType::Cube, "Stripe", root, Vector3(-hx + 0.2f + i * 0.4f, 0.004f, edge),
                      Vector3(0.2f, 0.01f, 0.2f), i % 2 ? Color(0.1f, 0.1f, 0.12f) : Color(1.0f, 0.78f, 0.1f),
                      shapes::Unlit);
    const float farZ = bridgeAtZ1 ? z0 : z1;
    Railing(root, Vector3(-hx, 0, z0), Vector3(-hx, 0, z1));
    Railing(root, Vector3(hx, 0, z0), Vector3(hx, 0, z1));
    Railing(root, Vector3(-hx, 0, farZ), Vector3(hx, 0, farZ));
    for (float x : {-hx + 0.5f, hx - 0.5f})
        for (float z : {z0 + 0.6f, z1 - 0.6f})
            shapes::Shape(PrimitiveType::Cylinder, "Pillar", root, Vector3(x, (kAbyssY - 0.6f) * 0.5f, z),
                          Vector3(0.7f, (-0.6f - kAbyssY) * 0.5f, 0.7f), kSteel);
}

void Label(Transform* root, const std::string& text, Vector3 at, float size, Color c) {
    GameObject* go = GameObject::Create("Label", root);
    go->transform->SetLocalPosition(at);
    go->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    auto* t = go->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = size;
    t->color = c;
    t->bold = true;
}

void Scenery(Transform* root) {
    const float endZ = GlassBridgeScene::EndZ();
    // The floor far below, with a faint grid to show how deep it is.
    shapes::Shape(PrimitiveType::Cube, "Abyss", root, Vector3(0, kAbyssY - 0.5f, endZ * 0.5f), Vector3(90, 1, 140),
                  Color(0.05f, 0.05f, 0.1f), shapes::Solid);
    const Color grid(0.16f, 0.2f, 0.42f);
    for (int i = -10; i <= 10; ++i)
        shapes::Shape(PrimitiveType::Cube, "GridX", root, Vector3(i * 4.0f, kAbyssY + 0.01f, endZ * 0.5f),
                      Vector3(0.06f, 0.02f, 140), grid, shapes::Unlit);
    for (int i = -16; i <= 16; ++i)
        shapes::Shape(PrimitiveType::Cube, "GridZ", root, Vector3(0, kAbyssY + 0.01f, endZ * 0.5f + i * 4.0f),
                      Vector3(90, 0.02f, 0.06f), grid, shapes::Unlit);

    // The bridge's steel: side girders, the seam between the panes, a cross beam in every gap, lamps.
    const float outer = kSide + GlassBridgeScene::PaneWidth * 0.5f + 0.08f;
    for (float s : {-1.0f, 1.0f})
        shapes::Shape(PrimitiveType::Cube, "Girder", root, Vector3(s * outer, -0.14f, endZ * 0.5f),
                      Vector3(0.16f, 0.26f, endZ), kSteel);
    shapes::Shape(PrimitiveType::Cube, "Seam", root, Vector3(0, -0.12f, endZ * 0.5f), Vector3(0.05f, 0.14f, endZ),
                  kSteel);
    for (int i = 0; i <= GlassBridgeScene::Rows; ++i) {
        const float z = i == 0 ? GlassBridgeScene::RowGap * 0.5f
                               : GlassBridgeScene::RowZ(i - 1) + (GlassBridgeScene::PaneDepth + GlassBridgeScene::RowGap) * 0.5f;
        shapes::Shape(PrimitiveType::Cube, "CrossBeam", root, Vector3(0, -0.13f, z), Vector3(outer * 2, 0.1f, 0.07f),
                      kSteel);
        for (float s : {-1.0f, 1.0f})
            shapes::Shape(PrimitiveType::Sphere, "Lamp", root, Vector3(s * outer, 0.03f, z), Vector3(0.13f, 0.13f, 0.13f),
                          kLamp, shapes::Unlit);
    }
    for (int i = 0; i < GlassBridgeScene::Rows; ++i)
        for (float s : {-1.0f, 1.0f})
            Label(root, std::to_string(i + 1), Vector3(s * (outer + 0.35f), 0.02f, GlassBridgeScene::RowZ(i)), 0.42f,
                  kLamp);
    // The hall around the drop: tall piers with lamps beside the bridge, and the far wall's rows of lights.
    for (int i = 0; i < 5; ++i)
        for (float s : {-1.0f, 1.0f}) {
            const Vector3 at(s * 8.0f, 0, -5.0f + i * 6.0f);
            shapes::Shape(PrimitiveType::Cylinder, "Pier", root, Vector3(at.x, (kAbyssY + 5) * 0.5f, at.z),
                          Vector3(1.0f, (5 - kAbyssY) * 0.5f, 1.0f), kSteel);
            shapes::Shape(PrimitiveType::Cylinder, "PierCap", root, Vector3(at.x, 5.1f, at.z), Vector3(1.4f, 0.1f, 1.4f),
                          kDeck);
            shapes::Shape(PrimitiveType::Sphere, "PierLamp", root, Vector3(at.x, 5.55f, at.z),
                          Vector3(0.75f, 0.75f, 0.75f), kLamp, shapes::Unlit);
        }
    const float wallZ = endZ + 24;
    shapes::Shape(PrimitiveType::Cube, "FarWall", root, Vector3(0, 2, wallZ), Vector3(80, 40, 1), kHall);
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 13; ++i)
            shapes::Shape(PrimitiveType::Cube, "WallLight", root,
                          Vector3(-24 + i * 4.0f, -9 + row * 3.5f, wallZ - 0.55f), Vector3(1.6f, 0.35f, 0.1f),
                          row == 2 ? Color(0.95f, 0.35f, 0.55f) : Color(1.0f, 0.8f, 0.5f), shapes::Unlit);
    Label(root, "START", Vector3(0, 0.01f, -5.8f), 0.7f, Color(1, 1, 1, 0.85f));
    Label(root, "FINISH", Vector3(0, 0.01f, endZ + 2.0f), 0.8f, Color(0.55f, 1.0f, 0.78f));
}

// ---- the board ----

GlassManager* BuildBridge(Transform* root) {
    const float endZ = GlassBridgeScene::EndZ();
    Platform("StartPlatform", root, -kPlatformDepth, 0, true);
    Platform("EndPlatform", root, endZ, endZ + kPlatformDepth, false);

    GameObject* go = GameObject::Create("Bridge", root);
    ConstructionScope scope(go);
    // The start platform's pads, towards row 0's right pane (0) and its left pane (1).
    GameObject* start = GameObject::Create("StartPoint", go->transform);
    Pad("JumpRight", start->transform, Vector3(kSide, 0.03f, -0.1f), JumpDirector::Top);
    Pad("JumpLeft", start->transform, Vector3(-kSide, 0.03f, -0.1f), JumpDirector::Top);
    GrassController* startPoint = start->AddComponent<GrassController>();
    startPoint->Config();

    MaterialPtr shardPaint = shapes::Paint(kShard);
    for (int i = 0; i < GlassBridgeScene::Rows; ++i) {
        GameObject* row = GameObject::Create("Row" + std::to_string(i), go->transform);
        row->transform->SetLocalPosition(Vector3(0, 0, GlassBridgeScene::RowZ(i)));
        RealPane(row->transform, kSide);
        FakePane(row->transform, -kSide, shardPaint);
    }

    GameObject* end = GameObject::Create("EndPoint", go->transform);
    end->transform->SetLocalPosition(Vector3(0, 0, endZ + 2.5f));
    const float zoneDepth = kPlatformDepth - kSafeZoneInset;
    shapes::TriggerBox("SafeZone", root, Vector3(0, 1.5f, endZ + kSafeZoneInset + zoneDepth * 0.5f),
                       Vector3(kPlatformHalfX * 2, 3, zoneDepth))
        ->gameObject->AddComponent<SafeZone>();

    GlassManager* board = go->AddComponent<GlassManager>();
    board->startPoint = startPoint;
    board->endPoint = end->transform;
    board->sideOffset = kSide;
    board->Config();
    return board;
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerGrass");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, kGamerRadius);
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GameObject* warn = shapes::Marker("Warning", go->transform, 2.3f, Color(1, 0.8f, 0.1f));
    GamerGrass* bot = go->AddComponent<GamerGrass>();
    bot->rigid = body;
    bot->lookTargetGo = look;
    bot->warningGo = warn;
    // A gamer shot on the start platform slumps where it stood instead of bowling the crowd over.
    bot->ragdollForce = 7;
    return go;
}

PlayerGrass* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerGrass", root);
    go->tag = GameTags::Player;
    go->transform->SetPosition(Vector3(0, 0, -1.0f));
    Rigidbody* body = GameplayContent::AddGamerBody(go, kGamerRadius);
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GameObject* warn = shapes::Marker("Warning", go->transform, 2.3f, Color(1, 0.8f, 0.1f));
    ConstructionScope scope(go);
    PlayerGrass* player = go->AddComponent<PlayerGrass>();
    player->rigid = body;
    player->lookTargetGo = look;
    player->warningGo = warn;
    return player;
}

// The round's own content: the drop, the bridge and its board, the turns, the user's gamer.
void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("Gamer_Grass", BuildBot);
    Transform* world = kit.world->transform;
    Scenery(world);
    BuildBridge(world);
    GameObject::Create("TurnBaseManager")->AddComponent<TurnBaseManager>();
    kit.user = BuildPlayer(world)->transform;
}

}  // namespace

RoundSceneDef GlassBridgeScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::GlassBridge;
    def.buffs = {BuffItem(EventID::OnUIHelpBuff, 3), BuffItem(EventID::OnUIGuileBuff, 3)};
    def.actions = {{EventID::OnGoLeft, "LEFT", RoundHudAction::Arrow::Left},
                   {EventID::OnGoRight, "RIGHT", RoundHudAction::Arrow::Right}};
    def.clockSeconds = RoundSeconds;
    def.crowd.botPrefab = "Gamer_Grass";
    // Sixteen whatever the quality: a bigger crowd jams the start platform, and a bot cannot reach its pad
    // through it within its turn.
    def.crowd.playerCount = 16;
    // Nobody is shoved onto a pad, off a pane or through the queue: the gamers pass through one another.
    def.crowd.gamersCollide = false;
    def.crowd.centre = Vector3(0, 0, -3.4f);  // the start platform, behind the user
    def.crowd.halfX = kPlatformHalfX - 0.5f;
    def.crowd.halfZ = 1.6f;
    def.camera.followUser = true;
    def.camera.background = Color(0.05f, 0.06f, 0.14f);
    // The buttons are the way across; a finger may still walk the gamer, without a stick drawn over the bridge.
    def.stick = false;
    def.sun.eulerAngles = Vector3(58, -25, 0);
    def.sun.intensity = 1.05f;
    def.deadPlane.position = Vector3(0, -8, EndZ() * 0.5f);
    return def;
}

void GlassBridgeScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
