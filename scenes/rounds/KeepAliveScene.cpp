#include "scenes/rounds/KeepAliveScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/NavigatorBaker.h"
#include "gameplay/weapons/AttackTrigger.h"
#include "gameplay/weapons/Weapon.h"
#include "minigames/keepalive/GamerKeepAlive.h"
#include "minigames/keepalive/PlayerKeepAlive.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

constexpr float kHalf = KeepAliveScene::DeckHalf;
constexpr float kSea = -7.0f;  // the water's surface, under the dead plane: the fallen come to rest there

const Color kDeck(0.94f, 0.86f, 0.7f);
const Color kDeckDark(0.88f, 0.77f, 0.6f);
const Color kPink(0.93f, 0.45f, 0.58f);
const Color kTeal(0.2f, 0.55f, 0.6f);
const Color kCrate(0.78f, 0.52f, 0.3f);

// The hits as a player hears them: a thud where a thrown weapon lands on a gamer, a ping when the user's shield
// takes it.
class KeepAliveCues : public Behaviour {
public:
    Ref<PlayerKeepAlive> user;

protected:
    void OnEnable() override {
        EventDispatcherExtension::RegisterListener(EventID::OnAttack, {this, &KeepAliveCues::OnAttackHandle});
    }
    void OnDisable() override {
        EventDispatcherExtension::RemoveListener(EventID::OnAttack, {this, &KeepAliveCues::OnAttackHandle});
    }

private:
    void OnAttackHandle(const std::any& obj) {
        auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
        if (!msg || !msg->victim) return;
        const BaseGamer* victim = msg->victim->GetComponent<BaseGamer>();
        if (!victim || victim->isDead || victim->isVictory) return;
        const bool shielded = user && victim == user.get() && user->isShieldUp && !msg->forceDeath;
        SoundManager::Play(shielded ? "sfx_shield_hit" : "sfx_melee_hit");
    }
};

// A thin ring of radius 1 on the deck: the range's scale makes it the range.
GameObject* RangeRing(Transform* parent, Color color) {
    static const MeshPtr ring = Primitives::Torus(1.0f, 0.035f, 48, 4);
    GameObject* go = GameObject::Create("Ring", parent);
    go->transform->SetLocalPosition(Vector3(0, 0.03f, 0));
    go->transform->SetLocalScale(Vector3(1, 0.3f, 1));
    go->AddComponent<MeshFilter>()->sharedMesh = ring;
    go->AddComponent<MeshRenderer>()->SetMaterial(shapes::Paint(color, true));
    return go;
}

// A thrower's range: a sphere of radius 1 at its feet (scaled to the range) that reports the bodies tagged "Enemy"
// entering and leaving it, with its ring. The sensor meets living gamers only (layer "PlayerTouch").
GameObject* AttackRange(GameObject* owner, Color ring) {
    GameObject* go = GameObject::Create("AttackRange", owner->transform);
    go->layer = GameLayers::PlayerTouch;
    SphereCollider* sphere = go->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 1.0f;
    AttackTrigger* trigger = go->AddComponent<AttackTrigger>();
    trigger->character = owner;
    trigger->tagTarget = GameTags::Enemy;
    RangeRing(go->transform, ring);
    return go;
}

// The deck slab; each layout carries its own copy, baked with the layout's props.
void Deck(Transform* root) {
    shapes::Shape(PrimitiveType::Cube, "Deck", root, Vector3(0, -0.5f, 0), Vector3(kHalf * 2, 1, kHalf * 2), kDeck,
                  shapes::Ground);
}

// A wooden crate (a nav obstacle that stops throws).
void Crate(Transform* root, Vector3 at, float size, float yaw) {
    GameObject* c = shapes::Shape(PrimitiveType::Cube, "Crate", root, at + Vector3(0, size * 0.5f, 0),
                                  Vector3(size, size, size), kCrate, shapes::Ground);
    c->transform->SetLocalEulerAngles(Vector3(0, yaw, 0));
    // Slats on the sides the camera sees.
    const Color slat(0.62f, 0.38f, 0.2f);
    shapes::Shape(PrimitiveType::Cube, "Slat", c->transform, Vector3(0, 0, 0), Vector3(1.02f, 0.18f, 1.02f), slat);
    shapes::Shape(PrimitiveType::Cube, "Slat", c->transform, Vector3(0, 0.41f, 0), Vector3(1.02f, 0.12f, 1.02f), slat);
}

void Barrel(Transform* root, Vector3 at, Color color) {
    shapes::Shape(PrimitiveType::Cylinder, "Barrel", root, at + Vector3(0, 0.55f, 0), Vector3(0.9f, 0.55f, 0.9f), color,
                  shapes::Ground);
    shapes::Shape(PrimitiveType::Cylinder, "Hoop", root, at + Vector3(0, 0.8f, 0), Vector3(0.94f, 0.04f, 0.94f),
                  Color(0.3f, 0.3f, 0.34f));
    shapes::Shape(PrimitiveType::Cylinder, "Hoop", root, at + Vector3(0, 0.3f, 0), Vector3(0.94f, 0.04f, 0.94f),
                  Color(0.3f, 0.3f, 0.34f));
}

GameObject* BuildLayout(bool second) {
    GameObject* root = GameObject::Create(second ? "LayoutBarrels" : "LayoutCrates");
    Deck(root->transform);
    if (!second) {
        Crate(root->transform, Vector3(-2.6f, 0, 2.2f), 1.1f, 12);
        Crate(root->transform, Vector3(2.8f, 0, 2.6f), 1.0f, -20);
        Crate(root->transform, Vector3(-2.2f, 0, -1.8f), 0.9f, 35);
        Crate(root->transform, Vector3(2.4f, 0, -2.2f), 1.1f, 5);
    } else {
        Barrel(root->transform, Vector3(-3, 0, 0.4f), Color(0.85f, 0.25f, 0.3f));
        Barrel(root->transform, Vector3(3, 0, 0.4f), Color(0.2f, 0.5f, 0.85f));
        Barrel(root->transform, Vector3(0, 0, -2.6f), Color(0.95f, 0.7f, 0.2f));
        // A low wall across the back half, with room to walk round it at both ends.
        shapes::Shape(PrimitiveType::Cube, "Wall", root->transform, Vector3(0, 0.5f, 2.8f), Vector3(3.6f, 1, 0.5f),
                      kTeal, shapes::Ground);
    }
    NavMeshSurface* s = root->AddComponent<NavMeshSurface>();
    s->agentRadius = 0.3f;
    return root;
}

// The deck's paint, its rim and its corner lamps, the pier under it and the sea around.
void BuildSurroundings(Transform* root) {
    // A checker of boards on the deck.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            if ((i + j) % 2) continue;
            shapes::Shape(PrimitiveType::Cube, "Board", root, Vector3(-kHalf + 1 + i * 2, 0.004f, -kHalf + 1 + j * 2),
                          Vector3(2, 0.008f, 2), kDeckDark);
        }
    // The rim, a step below the edge so it never trips a runner.
    for (float side : {-1.0f, 1.0f}) {
        shapes::Shape(PrimitiveType::Cube, "Rim", root, Vector3(side * (kHalf + 0.1f), -0.45f, 0),
                      Vector3(0.2f, 0.9f, kHalf * 2 + 0.4f), kPink);
        shapes::Shape(PrimitiveType::Cube, "Rim", root, Vector3(0, -0.45f, side * (kHalf + 0.1f)),
                      Vector3(kHalf * 2 + 0.4f, 0.9f, 0.2f), kPink);
    }
    // Lamp posts at the corners (inside the deck: the bots' walks keep clear of them).
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f}) {
            const Vector3 at(x * (kHalf - 0.45f), 0, z * (kHalf - 0.45f));
            shapes::Shape(PrimitiveType::Cylinder, "LampPost", root, at + Vector3(0, 1.1f, 0),
                          Vector3(0.22f, 1.1f, 0.22f), kTeal, shapes::Solid);
            shapes::Shape(PrimitiveType::Sphere, "Lamp", root, at + Vector3(0, 2.35f, 0), Vector3(0.5f, 0.5f, 0.5f),
                          Color(1, 0.93f, 0.7f), shapes::Unlit);
        }
    // The pier: legs from the deck into the sea.
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            shapes::Shape(PrimitiveType::Cylinder, "Leg", root,
                          Vector3(x * (kHalf - 1), kSea * 0.5f - 0.5f, z * (kHalf - 1)),
                          Vector3(0.8f, -kSea * 0.5f, 0.8f), Color(0.45f, 0.36f, 0.3f));
    // The sea, solid under the water line so the fallen float there, its wave crests and its buoys.
    shapes::Shape(PrimitiveType::Cube, "Sea", root, Vector3(0, kSea - 0.5f, 0), Vector3(120, 1, 120),
                  Color(0.1f, 0.38f, 0.6f), shapes::Solid);
    for (int i = 0; i < 40; ++i) {
        // Spread by a fixed sequence: the scene takes nothing from the round's random source.
        const float x = std::fmod(i * 7.3f + 3.1f, 44.0f) - 22.0f;
        const float z = std::fmod(i * 11.7f + 5.3f, 40.0f) - 14.0f;
        if (std::abs(x) < kHalf + 1.5f && std::abs(z) < kHalf + 1.5f) continue;
        shapes::Shape(PrimitiveType::Cube, "Crest", root, Vector3(x, kSea + 0.01f, z),
                      Vector3(1.2f + (i % 3) * 0.5f, 0.01f, 0.12f), Color(0.7f, 0.9f, 1, 0.55f), shapes::Unlit);
    }
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            shapes::Shape(PrimitiveType::Torus, "Foam", root, Vector3(x * (kHalf - 1), kSea + 0.02f, z * (kHalf - 1)),
                          Vector3(1.5f, 0.2f, 1.5f), Color(0.85f, 0.95f, 1, 0.7f), shapes::Unlit);
    for (int i = 0; i < 8; ++i) {
        const float a = i * 0.785f + 0.3f;
        const float r = 10.5f + (i % 3) * 2.5f;
        const Vector3 at(std::cos(a) * r, kSea + 0.15f, std::sin(a) * r);
        shapes::Shape(PrimitiveType::Sphere, "Buoy", root, at, Vector3(0.9f, 0.8f, 0.9f),
                      i % 2 ? Color(0.95f, 0.25f, 0.25f) : Color(0.98f, 0.96f, 0.92f));
        shapes::Shape(PrimitiveType::Torus, "Foam", root, at + Vector3(0, -0.12f, 0), Vector3(2, 0.3f, 2),
                      Color(0.85f, 0.95f, 1, 0.6f), shapes::Unlit);
    }
}

GameObject* BuildBot() {
    GameObject* go = GameObject::Create("GamerKeepAlive");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    agent->radius = 0.3f;
    agent->height = 1.8f;
    agent->angularSpeed = 360;
    go->AddComponent<Weapon>();
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GameObject* range = AttackRange(go, Color(0.95f, 0.3f, 0.35f, 0.55f));
    GamerKeepAlive* bot = go->AddComponent<GamerKeepAlive>();
    bot->rigid = body;
    bot->agent = agent;
    bot->lookTargetGo = look;
    bot->attackRange = range;
    bot->targetTag = GameTags::Enemy;
    return go;
}

PlayerKeepAlive* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerKeepAlive", root);
    go->tag = GameTags::Enemy;
    go->transform->SetPosition(KeepAliveScene::UserStart());
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
    body->drag = 0;
    go->AddComponent<Weapon>();
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    GameObject* range = AttackRange(go, Color(1, 0.85f, 0.2f));
    ConstructionScope scope(go);
    PlayerKeepAlive* player = go->AddComponent<PlayerKeepAlive>();
    player->rigid = body;
    player->lookTargetGo = look;
    player->attackRange = range;
    return player;
}

void BuildContent(RoundSceneKit& kit) {
    RegisterRoundPrefab("KeepAliveLayout_Crates", [] { return BuildLayout(false); });
    RegisterRoundPrefab("KeepAliveLayout_Barrels", [] { return BuildLayout(true); });
    RegisterRoundPrefab("Gamer_KeepAlive", BuildBot);
    Transform* world = kit.world->transform;

    // The bare deck shown until the round's layout exists.
    GameObject* plan = GameObject::Create("Plan", world);
    Deck(plan->transform);
    BuildSurroundings(world);
    {
        GameObject* go = GameObject::Create("NavigatorBaker");
        ConstructionScope scope(go);
        NavigatorBaker* baker = go->AddComponent<NavigatorBaker>();
        baker->plan = plan;
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("KeepAliveLayout_Crates", kit.templates->transform));
        baker->surfaces.emplace_back(
            GameplayContent::MakeTemplate("KeepAliveLayout_Barrels", kit.templates->transform));
    }
    PlayerKeepAlive* user = BuildPlayer(world);
    kit.user = user->transform;
    GameObject* cues = GameObject::Create("Cues", world);
    ConstructionScope scope(cues);
    cues->AddComponent<KeepAliveCues>()->user = user;
}

}  // namespace

Vector3 KeepAliveScene::UserStart() { return Vector3(0, 0, -4.2f); }

RoundSceneDef KeepAliveScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    // The user's gamer counts the deaths; the clock display shows the players left.
    def.hud = RoundHudKind::Clock;
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 5), BuffItem(EventID::OnUIInviBuff, 5),
                 BuffItem(EventID::OnUIShieldBuff, 5)};
    def.clockSeconds = RoundSeconds;
    def.crowd.botPrefab = "Gamer_KeepAlive";
    def.crowd.playerCount = Throwers;
    def.crowd.centre = Vector3(0, 0, 1);
    def.crowd.halfX = 4.5f;
    def.crowd.halfZ = 3.5f;
    def.camera.fieldOfView = 60;
    def.camera.position = Vector3(0, 16.5f, -13.5f);
    def.camera.lookAt = Vector3(0, -1.2f, 0.4f);
    def.camera.background = Color(0.56f, 0.8f, 0.93f);
    def.sun.eulerAngles = Vector3(55, -30, 0);
    def.deadPlane.position = Vector3(0, -5.5f, 0);
    def.deadPlane.size = Vector3(120, 1, 120);
    return def;
}

void KeepAliveScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
