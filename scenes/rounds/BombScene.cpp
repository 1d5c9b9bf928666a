/*
 * Builds the bomb round's scene in code and registers it: a walled round floor with props, guards,
 * a ring border, the user's gamer and the objects that run the round. Def gathers the settings,
 * and Register passes them on with BuildContent as the builder. BuildContent first registers three
 * prefab builders by name, because the crowd settings, the floor and MagicManager refer to them by
 * those names. It then builds the field and last wires border, grid, referee, player and guards to
 * each other. Positions mostly come from OnCircle, and sizes shared with the rest of the round
 * come from BombScene's constants.
 */
#include "scenes/rounds/BombScene.h"

#include <cmath>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/NavigatorBaker.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "minigames/bomb/BombObject.h"
#include "minigames/bomb/BorderController.h"
#include "minigames/bomb/GamerBomb.h"
#include "minigames/bomb/MagicManager.h"
#include "minigames/bomb/PlayerBomb.h"
#include "minigames/bomb/ReceiveExplosion.h"
#include "minigames/bomb/TerrainController.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;
using namespace PlovisMiniGame;

// Sections: palette; the bomb template; the bot template; the field (floor, wall, props); the ring, grid, dropper
// and referee; the user; the def.

namespace {

// These radii are to centre lines. The wall is 0.6 thick, so its inner faces lie at 24.7, and a
// guard's stand, 0.7 in radius, ends at 23.3, clear of it.
constexpr float kWallRadius = 25.0f;
constexpr float kGuardRadius = 22.6f;
constexpr float kBombRadius = 0.35f;       // the bomb's ball
constexpr float kRingModelRadius = 50.0f;  // the ring drawn at scale 1 (the border scales it by 0.02 a metre)
// One point every 3.75 degrees. With the ring at radius 20 each straight piece is about 1.3 long,
// short enough to read as a curve.
constexpr int kRingSegments = 96;

const Color kFloorA(0.98f, 0.76f, 0.80f), kFloorB(0.93f, 0.58f, 0.68f), kCentre(0.36f, 0.72f, 0.74f);
const Color kOutside(0.24f, 0.42f, 0.48f), kWall(0.93f, 0.42f, 0.55f), kTrim(0.98f, 0.86f, 0.55f);
const Color kRing(1.0f, 0.12f, 0.16f), kWarning(1.0f, 0.15f, 0.1f, 0.38f), kYou(1, 0.8f, 0.15f);

// Angles start at +Z and turn towards +X, the same way as a yaw, so OnCircle(25, 90) gives (25, 0,
// 0). An object placed at some angle and given that angle as its yaw therefore has its Z axis
// pointing away from the centre; add 180 to make it face inwards.
Vector3 OnCircle(float radius, float degrees, float y = 0) {
    const float a = degrees * Mathf::Deg2Rad;
    return Vector3(std::sin(a) * radius, y, std::cos(a) * radius);
}

// ---- the bomb template ----

// A soft round dot (alpha falling off to the rim), so blast particles read as puffs, not squares.
const std::shared_ptr<Texture2D>& SoftDot() {
    // Built once, on the first call, and then shared by every blast material.
    static std::shared_ptr<Texture2D> dot = [] {
        const int n = 32;
        auto t = std::make_shared<Texture2D>(n, n, Color(1, 1, 1, 0));
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples at the pixel's centre and maps it to -1..1, which keeps the dot
                // symmetric: of 32 columns the first gives -0.96875 and the last 0.96875.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // A solid core out to half the radius, then a soft edge.
                const float d = Mathf::Clamp01(2 * (1 - std::sqrt(dx * dx + dy * dy)));
                // Smooths the linear falloff so that neither end shows a crease. At distance 0.75
                // from the middle d is 0.5 and the alpha 0.5; up to distance 0.5 it is 1, and from
                // 1 outwards, corners included, it is 0.
                t->SetPixel(x, y, Color(1, 1, 1, d * d * (3 - 2 * d)));
            }
        t->Apply();
        return t;
    }();
    return dot;
}

// A burst that flares from the ground, grows as it fades and is drawn as soft puffs.
ParticleSystem* BlastParticles(GameObject* go, Color a, Color b, int count, float speed, float life, float size,
                               float gravity) {
    // Burst does the basic setup, so the settings below must come after it to take effect. Callers
    // change the returned system in turn, for example its end size or start delay.
    ParticleSystem* ps = GameplayContent::Burst(go, a, b, count, speed, life, size);
    // Particles leave at 40 to 100 percent of the given speed, which fills the puff instead of
    // forming a shell: the fire's 7 becomes 2.8 to 7.
    ps->main.startSpeed = MinMaxCurve(speed * 0.4f, speed);
    // A positive value pulls particles down, as for the debris at 1.5; the smoke passes -0.15 and
    // drifts up.
    ps->main.gravityModifier = gravity;
    ps->shape.shapeType = ParticleSystemShapeType::Hemisphere;
    ps->shape.radius = 0.3f;
    ps->fade.endSize = 1.8f;
    // Each call makes its own material, so changing one effect's look leaves the others alone.
    // Only the dot texture is shared.
    MaterialPtr m = Material::Create(Color::white(), ShadingModel::Unlit);
    m->blendMode = BlendMode::Transparent;
    m->mainTexture = SoftDot();
    ps->SetMaterial(m);
    return ps;
}

// The physics sits on the root, and the look is split into three children: the model, the landing
// mark and the blast. BombObject receives references to them at the end, so a child that is
// renamed still works, but one that is replaced must be assigned again.
GameObject* BuildBomb() {
    GameObject* root = GameObject::Create("Bomb");
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->mass = 4;
    body->drag = 0.5f;
    body->angularDrag = 2.0f;  // a bomb that rolls off something comes to rest
    // The collider is on the root and not on the model, so hiding the model does not remove it.
    SphereCollider* ball = root->AddComponent<SphereCollider>();
    ball->radius = kBombRadius;

    GameObject* model = GameObject::Create("Render", root->transform);
    shapes::Shape(PrimitiveType::Sphere, "Shell", model->transform, Vector3::zero(), Vector3::one() * (kBombRadius * 2),
                  Color(0.12f, 0.11f, 0.16f));
    shapes::Shape(PrimitiveType::Sphere, "Shine", model->transform, Vector3(-0.12f, 0.14f, -0.12f),
                  Vector3::one() * 0.16f, Color(0.55f, 0.55f, 0.65f));
    shapes::Shape(PrimitiveType::Cylinder, "Cap", model->transform, Vector3(0, kBombRadius + 0.02f, 0),
                  Vector3(0.18f, 0.05f, 0.18f), Color(0.4f, 0.38f, 0.45f));
    shapes::Shape(PrimitiveType::Cylinder, "Fuse", model->transform, Vector3(0.03f, kBombRadius + 0.12f, 0),
                  Vector3(0.04f, 0.09f, 0.04f), Color(0.75f, 0.6f, 0.4f));
    shapes::Shape(PrimitiveType::Sphere, "Spark", model->transform, Vector3(0.04f, kBombRadius + 0.24f, 0),
                  Vector3::one() * 0.1f, Color(1, 0.85f, 0.2f), shapes::Unlit);
    // The model starts hidden, as does the landing mark below. BombObject holds the references
    // through which they can be shown.
    model->SetActive(false);

    // The landing mark: the blast's reach as a red disc with a bright rim and cross hairs.
    GameObject* warning = GameObject::Create("Warning", root->transform);
    // A cylinder at scale 1 is one unit across, so twice the blast radius draws a disc that
    // reaches exactly as far as bomb->radius, set from the same constant below.
    shapes::Shape(PrimitiveType::Cylinder, "Reach", warning->transform, Vector3::zero(),
                  Vector3(BombScene::BlastRadius * 2, 0.005f, BombScene::BlastRadius * 2), kWarning, shapes::Unlit);
    GameObject* rim = GameObject::Create("Rim", warning->transform);
    LineRenderer* line = rim->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->loop = true;
    line->startWidth = line->endWidth = 0.08f;
    line->startColor = line->endColor = Color(1, 0.2f, 0.1f);
    line->SetMaterial(shapes::Paint(Color(1, 0.2f, 0.1f), true));
    std::vector<Vector3> rimPoints;
    // 32 points, 11.25 degrees apart. The line loops, so the first point is not repeated at the
    // end. The height of 0.02 keeps the rim above the disc.
    for (int i = 0; i < 32; ++i) rimPoints.push_back(OnCircle(BombScene::BlastRadius, i * 360.0f / 32, 0.02f));
    line->SetPositions(rimPoints);
    for (float yaw : {0.0f, 90.0f}) {
        GameObject* bar = shapes::Shape(PrimitiveType::Cube, "Cross", warning->transform, Vector3(0, 0.015f, 0),
                                        Vector3(0.9f, 0.01f, 0.12f), Color(1, 0.95f, 0.9f), shapes::Unlit);
        bar->transform->SetLocalEulerAngles(Vector3(0, yaw, 0));
    }
    warning->SetActive(false);

    // The blast: a flash the size of its reach, fire, smoke that lingers and dark debris.
    GameObject* blast = GameObject::Create("Blast", root->transform);
    // The fire is on the blast object itself and the other three effects are on its children, so
    // the one reference handed to BombObject stands for the whole blast.
    ParticleSystem* fire =
        BlastParticles(blast, Color(1, 0.78f, 0.12f), Color(0.95f, 0.28f, 0.02f), 70, 7, 0.6f, 1.5f, 0.3f);
    // A single particle with no speed: it stays in place and is a little wider than the blast's
    // diameter, 2.2 radii against 2.
    ParticleSystem* flash = BlastParticles(GameObject::Create("Flash", blast->transform), Color(1, 0.85f, 0.3f),
                                           Color(1, 0.55f, 0.1f), 1, 0, 0.3f, BombScene::BlastRadius * 2.2f, 0);
    // Sets one fixed size, since with a single particle any spread in size would make the flash
    // misstate the reach.
    flash->main.startSize = MinMaxCurve(BombScene::BlastRadius * 2.2f);
    flash->fade.endSize = 1.3f;
    // The smoke rises once the fire has flared.
    BlastParticles(GameObject::Create("Smoke", blast->transform), Color(0.3f, 0.28f, 0.3f, 0.7f),
                   Color(0.55f, 0.52f, 0.55f, 0.55f), 18, 2.5f, 1.0f, 1.3f, -0.15f)
        ->main.startDelay = 0.15f;
    BlastParticles(GameObject::Create("Debris", blast->transform), Color(0.15f, 0.12f, 0.12f), Color(0.4f, 0.3f, 0.25f),
                   14, 8, 0.9f, 0.25f, 1.5f)
        ->fade.endSize = 1;

    ConstructionScope scope(root);
    BombObject* bomb = root->AddComponent<BombObject>();
    // A layer mask, not a layer number: the shift turns the index into its bit.
    bomb->enviLayer = 1 << GameLayers::Envi;
    bomb->radius = BombScene::BlastRadius;
    bomb->warningObject = warning;
    bomb->render = model;
    bomb->_rigidbody = body;
    bomb->particleOnExplosion = fire;  // the smoke below it plays with it
    return root;
}

// ---- the bot template ----

GameObject* BuildBot() {
    // Has no parent and no position of its own, as it is only a pattern. BuildContent registers it
    // under the name that Def gives to the crowd.
    GameObject* go = GameObject::Create("GamerBomb");
    go->tag = GameTags::Enemy;
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
    // Keep this equal to the body's radius above and to agentRadius in BuildNavLayout. A mesh
    // baked for a thinner agent would lead bots closer to walls than their bodies fit.
    agent->radius = 0.35f;
    agent->height = 1.8f;
    agent->stoppingDistance = 0.3f;
    agent->acceleration = 12.0f;
    agent->angularSpeed = 360.0f;
    GameObject* marker = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    ConstructionScope scope(go);
    GamerBomb* bot = go->AddComponent<GamerBomb>();
    bot->rigid = body;
    bot->agent = agent;
    bot->lookTargetGo = marker;
    return go;
}

// ---- the field ----

// The round's nav layout, baked at Init: the walkable part of the floor (inside the wall) as a bare collider
// on the visible slab, so the bake covers no more than the bots may walk.
GameObject* BuildNavLayout() {
    GameObject* root = GameObject::Create("ArenaLayout");
    GameObject* walk = GameObject::Create("Walkable", root->transform);
    walk->layer = GameLayers::Envi;
    walk->tag = GameTags::Envi;
    // The box is 1 high, so its centre at -0.5 puts the top at y = 0, level with the visible slab.
    walk->transform->SetPosition(Vector3(0, -0.5f, 0));
    walk->AddComponent<BoxCollider>()->size = Vector3(2 * kWallRadius, 1, 2 * kWallRadius);
    NavMeshSurface* nav = root->AddComponent<NavMeshSurface>();
    nav->agentRadius = 0.35f;
    nav->voxelSize = 0.25f;
    // The walkable box is on this layer; moved to another one, it would drop out of the bake.
    nav->layerMask = 1 << GameLayers::Envi;
    return root;
}

void BuildFloor(RoundSceneKit& kit) {
    Transform* root = kit.world->transform;
    shapes::Shape(PrimitiveType::Cube, "Ground", root, Vector3(0, -0.5f, 0), Vector3(60, 1, 60), kOutside,
                  shapes::Ground);
    {
        GameObject* go = GameObject::Create("NavigatorBaker");
        ConstructionScope scope(go);
        NavigatorBaker* baker = go->AddComponent<NavigatorBaker>();
        // The layout is fetched by name, so BuildContent has to register "BombArena_Layout" before
        // it calls BuildFloor.
        baker->surfaces.emplace_back(GameplayContent::MakeTemplate("BombArena_Layout", kit.templates->transform));
    }
    // The arena's disc and rings are paint on the slab.
    const float radii[] = {BombScene::FloorRadius, 19.5f, 16, 12.5f, 9, 5.5f};
    // Each disc lies 0.002 above the one before, so the smaller ones show on top and do not
    // flicker against the larger. The heights run from 0.002 to 0.012; the centre, spokes and mark
    // follow at 0.016, 0.018 and 0.02.
    for (int i = 0; i < (int)std::size(radii); ++i)
        shapes::Shape(PrimitiveType::Cylinder, "FloorRing", root, Vector3(0, 0.002f + i * 0.002f, 0),
                      Vector3(radii[i] * 2, 0.001f, radii[i] * 2), i % 2 == 0 ? kFloorA : kFloorB);
    shapes::Shape(PrimitiveType::Cylinder, "Centre", root, Vector3(0, 0.016f, 0), Vector3(4, 0.001f, 4), kCentre);
    shapes::Shape(PrimitiveType::Torus, "CentreMark", root, Vector3(0, 0.02f, 0), Vector3(3, 0.05f, 3), Color(1, 1, 1),
                  shapes::Unlit);
    // Spokes from the centre to the rim, like a target.
    for (int i = 0; i < 8; ++i) {
        // The length and the centre go together: a spoke FloorRadius - 2 long, centred at half the
        // radius plus 1, runs from radius 2, the edge of the centre disc, to the floor's rim.
        // Change one and the other must follow.
        GameObject* spoke = shapes::Shape(
            PrimitiveType::Cube, "Spoke", root, OnCircle(BombScene::FloorRadius * 0.5f + 1, i * 45.0f, 0.018f),
            Vector3(0.18f, 0.002f, BombScene::FloorRadius - 2), Color(1, 1, 1, 0.55f), shapes::Unlit);
        spoke->transform->SetEulerAngles(Vector3(0, i * 45.0f, 0));
    }
}

void BuildWall(Transform* root) {
    GameObject* wall = GameObject::Create("Wall", root);
    const int segments = 36;
    // The side of a 36-sided polygon drawn around a circle of radius 25: 50 * tan(5 degrees) is
    // about 4.37. The extra 0.05 makes neighbours overlap, so no gap shows at the corners.
    const float width = 2 * kWallRadius * std::tan(Mathf::PI / segments) + 0.05f;
    for (int i = 0; i < segments; ++i) {
        const float yaw = i * 360.0f / segments;
        GameObject* w =
            shapes::Shape(PrimitiveType::Cube, "WallPart", wall->transform, OnCircle(kWallRadius, yaw, 0.9f),
                          Vector3(width, 1.8f, 0.6f), i % 2 == 0 ? kWall : Color(0.86f, 0.34f, 0.48f), shapes::Solid);
        w->transform->SetEulerAngles(Vector3(0, yaw, 0));
        // Puts the wall part on the layer that the bombs' masks include. The trim and flags are
        // decoration and keep their default layer.
        w->layer = GameLayers::Envi;
        // The wall part is 1.8 high and stands on the floor, so a trim 0.2 high centred at 1.9
        // rests exactly on top of it.
        GameObject* t = shapes::Shape(PrimitiveType::Cube, "WallTrim", wall->transform,
                                      OnCircle(kWallRadius, yaw, 1.9f), Vector3(width, 0.2f, 0.8f), kTrim);
        t->transform->SetEulerAngles(Vector3(0, yaw, 0));
    }
    // Flags on poles over the wall.
    const Color flags[] = {Color(0.3f, 0.8f, 0.6f), Color(0.98f, 0.8f, 0.2f), Color(0.45f, 0.55f, 0.95f)};
    for (int i = 0; i < 12; ++i) {
        const float yaw = 15 + i * 30.0f;
        shapes::Shape(PrimitiveType::Cylinder, "Pole", wall->transform, OnCircle(kWallRadius + 0.6f, yaw, 2.5f),
                      Vector3(0.1f, 1.3f, 0.1f), Color(0.9f, 0.9f, 0.92f));
        GameObject* f =
            shapes::Shape(PrimitiveType::Cube, "Flag", wall->transform, OnCircle(kWallRadius + 0.6f, yaw + 1.1f, 3.4f),
                          Vector3(0.04f, 0.5f, 0.8f), flags[i % 3]);
        f->transform->SetEulerAngles(Vector3(0, yaw, 0));
    }
}

// A prop that blasts push: a body on "Envi" (bombs land on it, gamers bump into it) with its look.
GameObject* Prop(Transform* root, const char* name, Vector3 at, Vector3 size, float mass) {
    GameObject* go = GameObject::Create(name, root);
    go->layer = GameLayers::Envi;
    // The caller gives the point on the floor. The origin ends up at the box's middle, so the
    // look's parts are placed around zero.
    go->transform->SetPosition(at + Vector3(0, size.y * 0.5f, 0));
    // A quarter turn covers every distinct pose, as the props built here have square footprints.
    go->transform->SetEulerAngles(Vector3(0, Random::Range(0.0f, 90.0f), 0));
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->size = size;
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    body->drag = 0.4f;
    body->angularDrag = 1.0f;
    ReceiveExplosion* push = go->AddComponent<ReceiveExplosion>();
    push->_rigidbody = body;
    return go;
}

void BuildProps(Transform* root) {
    GameObject* props = GameObject::Create("Props", root);
    const Color wood(0.78f, 0.55f, 0.32f), plank(0.6f, 0.4f, 0.22f);
    const Color barrels[] = {Color(0.25f, 0.62f, 0.85f), Color(0.95f, 0.7f, 0.2f), Color(0.4f, 0.75f, 0.45f)};
    for (int i = 0; i < 10; ++i) {
        // Keeps props out of the middle, and inside the ring's widest radius of 20.
        const float r = Random::Range(6.0f, 17.0f);
        // Each prop has its own 36 degree sector and strays at most 12 degrees, so neighbours stay
        // at least 12 degrees apart. At radius 6 that is about 1.25, more than the 1.13 a crate
        // and a barrel need corner to corner, so none start out overlapping.
        const Vector3 at = OnCircle(r, i * 36.0f + Random::Range(-12.0f, 12.0f));
        if (i % 2 == 0) {
            GameObject* crate = Prop(props->transform, "Crate", at, Vector3(0.9f, 0.9f, 0.9f), 3);
            shapes::Shape(PrimitiveType::Cube, "Box", crate->transform, Vector3::zero(), Vector3::one() * 0.9f, wood);
            for (float y : {-0.3f, 0.3f})
                shapes::Shape(PrimitiveType::Cube, "Plank", crate->transform, Vector3(0, y, 0),
                              Vector3(0.94f, 0.12f, 0.94f), plank);
        } else {
            GameObject* barrel = Prop(props->transform, "Barrel", at, Vector3(0.7f, 1.0f, 0.7f), 2);
            // Only odd i reach this branch, so i / 2 counts the barrels 0 to 4 and the colours go
            // 0, 1, 2, 0, 1.
            const Color c = barrels[(i / 2) % 3];
            // A cylinder at scale 1 is two units tall, so a y scale of 0.5 fills the collider's
            // height of 1.
            shapes::Shape(PrimitiveType::Cylinder, "Body", barrel->transform, Vector3::zero(),
                          Vector3(0.7f, 0.5f, 0.7f), c);
            for (float y : {-0.3f, 0.3f})
                shapes::Shape(PrimitiveType::Cylinder, "Hoop", barrel->transform, Vector3(0, y, 0),
                              Vector3(0.74f, 0.04f, 0.74f), Color(0.3f, 0.3f, 0.34f));
        }
    }
}

// ---- the ring, grid, dropper and referee ----

BorderController* BuildRing(Transform* root) {
    GameObject* go = GameObject::Create("Border", root);
    GameObject* model = GameObject::Create("RingModel", go->transform);
    // Two lines: the rope on the floor and a glow a little above it, both in the border's own scale.
    const float heights[] = {0.6f, 3.0f};
    const float widths[] = {0.28f, 0.1f};
    for (int k = 0; k < 2; ++k) {
        GameObject* lineGo = GameObject::Create(k == 0 ? "Rope" : "Glow", model->transform);
        LineRenderer* line = lineGo->AddComponent<LineRenderer>();
        // The points are local, so the lines follow the scale of the object above them; in world
        // space the ring would stay at its model radius.
        line->useWorldSpace = false;
        line->loop = true;
        line->startWidth = line->endWidth = widths[k];
        const Color c = k == 0 ? kRing : Color(1, 0.5f, 0.45f, 0.8f);
        line->startColor = line->endColor = c;
        line->SetMaterial(shapes::Paint(c, true));
        std::vector<Vector3> points;
        points.reserve(kRingSegments);
        for (int i = 0; i < kRingSegments; ++i)
            points.push_back(OnCircle(kRingModelRadius, i * 360.0f / kRingSegments, heights[k]));
        line->SetPositions(points);
    }
    ConstructionScope scope(go);
    BorderController* border = go->AddComponent<BorderController>();
    border->maxRadius = 20;
    border->minRadius = 2;
    border->time = BombScene::RingSeconds;
    // The model has radius 50, so a border radius of 20 means a scale of 20 * 0.02 = 0.4, which
    // draws the ring at 20. Derived from the constant, it stays right if the model's radius
    // changes.
    border->scaleOffset = 1.0f / kRingModelRadius;
    // Called by hand, and only once the radii, time and scale above are set.
    border->Init();
    return border;
}

std::vector<Ref<SoliderController>> BuildGuards(Transform* root) {
    GameObject* holder = GameObject::Create("Guards", root);
    const char* models[] = {"Guard_Circle", "Guard_Triangle", "Guard_Square"};
    std::vector<Ref<SoliderController>> guards;
    for (int i = 0; i < 6; ++i) {
        // Six guards 60 degrees apart, starting at 30. With three models in turn, each one faces
        // its own kind across the arena: guards 0 and 3 stand at 30 and 210 degrees.
        const float yaw = 30 + i * 60.0f;
        const Vector3 at = OnCircle(kGuardRadius, yaw);
        // The stand is 0.2 tall, two units times 0.1, and centred at 0.1, so its top is at 0.2,
        // the height at which the guard is placed. The guard's yaw of +180 turns it to the centre.
        shapes::Shape(PrimitiveType::Cylinder, "GuardStand", holder->transform, at + Vector3(0, 0.1f, 0),
                      Vector3(1.4f, 0.1f, 1.4f), Color(0.2f, 0.2f, 0.24f));
        guards.emplace_back(
            GameplayContent::BuildGuard(models[i % 3], at + Vector3(0, 0.2f, 0), yaw + 180, holder->transform));
    }
    return guards;
}

PlayerBomb* BuildPlayer(Transform* root) {
    GameObject* go = GameObject::Create("PlayerBomb", root);
    go->tag = GameTags::Player;
    go->transform->SetPosition(Vector3(0, 0, BombScene::UserStartZ));
    Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
    // Replaces whatever drag AddGamerBody set, so it has to come after that call.
    body->drag = 0;
    GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
    // Which of the crowd is the user's: an arrow over its head and a ring at its feet, round shapes that read the
    // same whichever way it turns.
    GameObject* you = GameObject::Create("You", go->transform);
    GameObject* arrow = shapes::Shape(PrimitiveType::Cone, "Arrow", you->transform, Vector3(0, 2.55f, 0),
                                      Vector3(0.55f, 0.5f, 0.55f), kYou, shapes::Unlit);
    // The cone points up by default; the half turn aims it down at the gamer's head.
    arrow->transform->SetLocalEulerAngles(Vector3(180, 0, 0));
    shapes::Shape(PrimitiveType::Torus, "Ring", you->transform, Vector3(0, 0.03f, 0), Vector3(1.1f, 0.05f, 1.1f), kYou,
                  shapes::Unlit);
    ConstructionScope scope(go);
    PlayerBomb* player = go->AddComponent<PlayerBomb>();
    player->rigid = body;
    player->speed = 1.0f;
    player->isInvicibleTime = 3.0f;
    player->lookTargetGo = look;
    // The arrow and the ring share one parent, so this single reference covers both.
    player->warningGo = you;
    return player;
}

void BuildContent(RoundSceneKit& kit) {
    // Registration comes first because BuildFloor and the MagicManager setup below make templates
    // from these names. The strings must match those uses and def.crowd.botPrefab.
    RegisterRoundPrefab("Gamer_Bomb", BuildBot);
    RegisterRoundPrefab("Bomb_Arena", BuildBomb);
    RegisterRoundPrefab("BombArena_Layout", BuildNavLayout);
    Transform* world = kit.world->transform;
    BuildFloor(kit);
    BuildWall(world);
    BuildProps(world);
    BorderController* border = BuildRing(world);
    std::vector<Ref<SoliderController>> guards = BuildGuards(world);
    PlayerBomb* player = BuildPlayer(world);
    kit.user = player->transform;

    GameObject* magicGo = GameObject::Create("MagicManager");
    GameObject* terrainGo = GameObject::Create("TerrainController");
    GameObject* refereeGo = GameObject::Create("BombGameplayManager");
    // All three scopes stay open to the end of the function, so the objects can be given
    // references to one another before any scope closes. They close in reverse order, the
    // referee's first.
    ConstructionScope magicScope(magicGo), terrainScope(terrainGo), refereeScope(refereeGo);
    MagicManager* magic = magicGo->AddComponent<MagicManager>();
    // Two layers combined into one mask: gamers, and the "Envi" layer that holds the props and the
    // wall.
    magic->explosionMask = (1 << GameLayers::Player) | (1 << GameLayers::Envi);
    magic->bombObjectPrefab = GameplayContent::MakeTemplate("Bomb_Arena", kit.templates->transform);

    TerrainController* terrain = terrainGo->AddComponent<TerrainController>();
    BombGameplayManager* referee = refereeGo->AddComponent<BombGameplayManager>();
    terrain->border = border;
    terrain->controller = referee;
    terrain->pointSize = Vector3(1, 1, 1);
    // Covers the ring at its widest, with a cell to spare on each side.
    const int cells = 2 * ((int)border->maxRadius + 1);
    terrain->boardSize = Vector2Int{cells, cells};
    // Comes after the border, point size and board size are set, since the board is made to those
    // measures.
    terrain->CreateBoard();

    referee->border = border;
    referee->terrainController = terrain;
    referee->player = player;
    referee->soliders = guards;
    // The same constant feeds def.clockSeconds, so the clock on screen and the referee start from
    // the same length.
    referee->gameTime = BombScene::RoundSeconds;
}

}  // namespace

RoundSceneDef BombScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    // The gamers count their own deaths: the display only shows them.
    def.hud = RoundHudKind::Clock;
    def.buffs = {BuffItem(EventID::OnUISpeedBuff, 5), BuffItem(EventID::OnUIInviBuff, 5),
                 BuffItem(EventID::OnUIShieldBuff, 5)};
    def.clockSeconds = RoundSeconds;
    def.crowd.botPrefab = "Gamer_Bomb";
    def.crowd.centre = Vector3(0, 0, 2);
    // Half sizes around the centre at z = 2: the crowd's area runs from -10 to 10 in x and from -8
    // to 12 in z.
    def.crowd.halfX = def.crowd.halfZ = 10;
    def.camera.followUser = true;
    def.camera.followOffset = Vector3(0, 13, -11);
    def.camera.followLook = Vector3(0, 0, 5);
    def.camera.background = Color(0.55f, 0.8f, 0.92f);
    def.sun.eulerAngles = Vector3(55, -30, 0);
    return def;
}

// BuildContent is passed as a function, not called here; Def, by contrast, runs at once, so its
// settings are fixed when the scene is registered.
void BombScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
