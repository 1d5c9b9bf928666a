/*
 * Builds the candy-cutting round in code and supplies the small behaviours that run on its stage.
 * Register passes the settings from Def and the builder BuildContent to the round kit, and
 * BuildContent then fills the kit's world from back to front: hall, stand, camera rig, crowd,
 * tins, prompt and needle. The builders link the parts by pointer, so order matters: the rig must
 * exist before the tins that signal it, and the manager before the prompt that polls it. During
 * play, a chosen tin sends the camera to the candy, while game state changes move the camera again
 * and switch the prompt and the crack meter.
 */
#include "scenes/rounds/DalgonaScene.h"

// Sections: the stage's own small behaviours (camera, prompt, needle bounds) - the hall - the crowd and the guard -
// the tins and the candies - the needle and its meter - the round's content and settings.
#include <cmath>
#include <string>

#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/dalgona/CandyCase.h"
#include "minigames/dalgona/CandyGame.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/DalgonaManager.h"
#include "minigames/dalgona/PlayerNeedle.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"
#include "scenes/rounds/DalgonaCandy.h"
#include "scenes/screens/ScreenKit.h"

using namespace engine;

namespace {

constexpr float kTinsZ = 3.0f;       // the row of tins on the floor
constexpr float kTinRadius = 1.38f;  // holds a candy of 1.25
// Front row first: BuildCrowd seats the user in row 0, and its row loop runs to a fixed 2, so a
// third entry here would get a table but no figures.
constexpr float kRowZ[] = {8.0f, 10.6f};
constexpr int kSeats = 8;
constexpr float kSeatStep = 1.5f;
constexpr float kTableHeight = 0.72f;
const Vector3 kPlay(DalgonaScene::PlayX, DalgonaScene::PlayY, DalgonaScene::PlayZ);
const Vector3 kGuardAt(3.9f, 0, 6.1f);

// ---- the stage's own small behaviours ----

// The camera: over the tins while a tin is chosen, over the candy with the slide, back to the crowd when the
// round ends (the user's cheer or execution), over the candy again when a revive resumes the cutting.
class DalgonaCamera : public Behaviour {
public:
    // Both are points in the world. GoTo turns them into a rotation by subtracting, so lookAt must
    // differ from position.
    struct View {
        Vector3 position, lookAt;
    };
    View choose{{0, 12.5f, -13.5f}, {0, 0, 4.2f}};
    // With the play spot at (0, 0.5, -2) this puts the camera at (0, 4.8, -4.7) looking at (0,
    // 0.5, -1.85), a downward angle of about 56 degrees.
    View candy{{kPlay.x, kPlay.y + 4.3f, kPlay.z - 2.7f}, {kPlay.x, kPlay.y, kPlay.z + 0.15f}};
    View crowd{{1.6f, 4.4f, 3.6f}, {1.4f, 0.6f, 9.2f}};
    float glide = 1.0f;

    // Moves the main camera to a view, gliding for the given seconds or jumping at once when they
    // are zero or less. Without a camera it does nothing.
    void GoTo(const View& v, float seconds, float delay = 0) {
        Transform* t = Camera();
        if (!t) return;
        // This comes before the choice between jump and glide, so either one replaces a move still
        // under way. Otherwise an older tween would go on writing to the same transform.
        Tweens::Kill(t);
        const Quaternion look = Quaternion::LookRotation(v.lookAt - v.position);
        if (seconds <= 0) {
            t->SetPosition(v.position);
            t->SetRotation(look);
            return;
        }
        // The move and the turn share duration, delay and ease, so they start and end together and
        // the target doesn't drift out of the frame halfway.
        DOMove(t, v.position, seconds).SetDelay(delay).SetEase(Ease::InOutCubic);
        DORotateQuaternion(t, look, seconds).SetDelay(delay).SetEase(Ease::InOutCubic);
    }
    // Subscribed to every tin in BuildCandies. Which tin was tapped makes no difference, because
    // the candy is cut at the one play spot.
    void OnTinChosen(Transform*) { GoTo(candy, glide); }

protected:
    // The kit makes the round's camera after the content: the rig takes it over at the start.
    void Start() override { GoTo(choose, 0); }
    // The event is static and outlives this rig, so the same object and method pair has to be
    // removed in OnDisable. A handler left behind would be called on an object that is gone.
    void OnEnable() override { GameStateManager::OnStateChanged += {this, &DalgonaCamera::OnGameStateChanged}; }
    void OnDisable() override { GameStateManager::OnStateChanged -= {this, &DalgonaCamera::OnGameStateChanged}; }

private:
    // Finds the camera by tag on first use and keeps it. While none is found camera_ stays empty,
    // so the next call searches again.
    Transform* Camera() {
        if (!camera_)
            if (GameObject* go = GameObject::FindWithTag(GameTags::MainCamera)) camera_ = go->transform;
        return camera_.get();
    }
    Ref<Transform> camera_;
    // The crowd view waits 0.6 seconds before it starts to glide. Ready is also the state in which
    // a tin is chosen, so it leads to the candy only when it follows RebornContinue; reached from
    // any other state, it leaves the camera where it is.
    void OnGameStateChanged(GameState current, GameState last, const std::any&) {
        if (current == GameState::WaitComplete || current == GameState::WaitGameOver) GoTo(crowd, glide, 0.6f);
        if (current == GameState::Ready && last == GameState::RebornContinue) GoTo(candy, glide);
    }
};

// "TAP A TIN" over the tins while the choice is open, with the seconds left before one is drawn.
class TinPrompt : public Behaviour {
public:
    Ref<DalgonaManager> manager;
    Ref<TextMesh> text;
    // The label below this object, not the object itself. Update has to keep running to bring the
    // label back, so the behaviour must not sit on what it switches off.
    Ref<GameObject> shown;

protected:
    void Update() override {
        // The state alone isn't enough: a revive passes through Ready again, and by then the
        // manager already holds a candy, which keeps the prompt hidden.
        const bool open = manager && !manager->candy && GameStateManager::CurrentState() == GameState::Ready;
        if (shown && shown->activeSelf() != open) shown->SetActive(open);
        if (!open || !text) return;
        // Rounded up, so 9.2 seconds left reads 10 and 0.3 still reads 1. At zero the number is
        // dropped and the plain text remains.
        const int left = (int)std::ceil(manager->ChooseTimeLeft());
        const std::string line = left > 0 ? "TAP A TIN  " + std::to_string(left) : "TAP A TIN";
        if (text->text != line) text->text = line;
        // A gentle pulse between 0.96 and 1.04 of full size, about once every 1.26 seconds (2 pi /
        // 5). It scales the parent, so the label's own transform is left alone.
        transform->SetLocalScale(Vector3::one() * (1.0f + 0.04f * std::sin(Time::time * 5)));
    }
};

// Keeps the needle over the stand: it slides along the edge instead of leaving the candy.
class KeepWithin : public Behaviour {
public:
    Ref<Rigidbody> body;
    Vector3 centre;
    float radius = 1.5f;

protected:
    // Treats the limit as an upright cylinder round the centre: height is removed before
    // measuring, and inside the radius the body isn't touched. Past it, the direction n is well
    // defined because the distance is already greater than the radius, which must be positive.
    void FixedUpdate() override {
        if (!body) return;
        Vector3 p = body->position(), d = p - centre;
        d.y = 0;
        if (d.magnitude() <= radius) return;
        const Vector3 n = d.normalized();
        Vector3 v = body->velocity();
        const float out = Vector3::Dot(v, n);
        // Takes away just the outward part of the velocity. With n = (1, 0, 0) a velocity of (2,
        // 0, 1) becomes (0, 0, 1), so the needle keeps moving along the edge; a velocity already
        // pointing inward is left as it is.
        if (out > 0) body->SetVelocity(v - n * out);
        // Puts the body back exactly on the circle but keeps its own height, so the fence never
        // lifts or lowers it.
        body->SetPosition(Vector3(centre.x + n.x * radius, p.y, centre.z + n.z * radius));
    }
};

// ---- the hall ----

GameObject* Mesh(const std::string& name, Transform* parent, MeshPtr mesh, Vector3 pos, Vector3 scale, Color c,
                 bool unlit = false) {
    // The result is for show: a mesh and a material without a collider. Callers that need to be
    // hit or stood on add their own, as the stools do.
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetLocalPosition(pos);
    go->transform->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    go->AddComponent<MeshRenderer>()->SetMaterial(shapes::Paint(c, unlit));
    return go;
}

MeshPtr Round() {
    // One cylinder shared by all round props. Its width is 1 and its height 2, so a scale's x and
    // z give the diameter while y gives half the height: y scale 0.23 at height 0.23 stands from
    // the floor to 0.46.
    static MeshPtr m = Primitives::Cylinder(0.5f, 2.0f, 48);
    return m;
}

void BuildHall(Transform* root) {
    // One metre thick and centred at -0.5, which puts the walking surface at y = 0, the level the
    // other heights are counted from.
    shapes::Shape(PrimitiveType::Cube, "Floor", root, Vector3(0, -0.5f, 2), Vector3(22, 1, 34),
                  Color(0.86f, 0.8f, 0.7f), shapes::Ground);
    // Big pastel floor tiles.
    for (int x = -4; x < 4; ++x)
        for (int z = -3; z < 7; ++z)
            if ((x + z) % 2 == 0)
                shapes::Shape(PrimitiveType::Cube, "Tile", root, Vector3(x * 2.6f + 1.3f, 0.004f, z * 2.6f + 1.3f),
                              Vector3(2.6f, 0.008f, 2.6f), Color(0.92f, 0.87f, 0.78f));
    const Color pink(0.95f, 0.55f, 0.66f), mint(0.55f, 0.82f, 0.74f), trim(1, 0.9f, 0.62f);
    shapes::Shape(PrimitiveType::Cube, "WallBack", root, Vector3(0, 4, 14.5f), Vector3(22, 8, 1), pink, shapes::Solid);
    for (float s : {-1.0f, 1.0f}) {
        shapes::Shape(PrimitiveType::Cube, "WallSide", root, Vector3(s * 10.5f, 4, 2), Vector3(1, 8, 34), mint,
                      shapes::Solid);
        shapes::Shape(PrimitiveType::Cube, "Skirting", root, Vector3(s * 9.95f, 0.2f, 2), Vector3(0.12f, 0.4f, 34),
                      trim);
    }
    shapes::Shape(PrimitiveType::Cube, "Skirting", root, Vector3(0, 0.2f, 13.95f), Vector3(22, 0.4f, 0.12f), trim);
    // The painted symbols on the back wall: circle, triangle, square.
    shapes::Shape(PrimitiveType::Cylinder, "Circle", root, Vector3(-5, 4.6f, 13.95f), Vector3(2.2f, 0.05f, 2.2f),
                  Color(1, 1, 1), shapes::Unlit)
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    // A cone squashed to 0.05 in depth, so from the hall its outline reads as a flat triangle. The
    // circle needs a quarter turn instead, to point a cylinder's flat end at the viewer.
    GameObject* tri = shapes::Shape(PrimitiveType::Cone, "Triangle", root, Vector3(0, 4.4f, 13.95f),
                                    Vector3(2.6f, 2.2f, 0.05f), Color(1, 1, 1), shapes::Unlit);
    tri->transform->SetLocalEulerAngles(Vector3(0, 0, 0));
    shapes::Shape(PrimitiveType::Cube, "Square", root, Vector3(5, 4.6f, 13.95f), Vector3(2, 2, 0.05f), Color(1, 1, 1),
                  shapes::Unlit);
}

// ---- the crowd and the guard ----

// A long low table with its stools; the figures sit behind it facing the tins.
void BuildTable(Transform* root, float z) {
    const Color wood(0.64f, 0.42f, 0.26f), top(0.76f, 0.54f, 0.34f), stool(0.25f, 0.42f, 0.62f);
    // The figures face towards -z, so the table goes 0.62 in front of the row's own z. The width
    // is 8 * 1.5 + 0.6 = 12.6, leaving some table beyond the outer seats.
    const float width = kSeats * kSeatStep + 0.6f, tz = z - 0.62f;
    shapes::Shape(PrimitiveType::Cube, "TableTop", root, Vector3(0, kTableHeight - 0.03f, tz),
                  Vector3(width, 0.06f, 0.62f), top, shapes::Solid);
    for (float s : {-1.0f, 1.0f})
        shapes::Shape(PrimitiveType::Cube, "TableLeg", root, Vector3(s * (width * 0.5f - 0.15f), 0.35f, tz),
                      Vector3(0.1f, 0.7f, 0.5f), wood);
    for (int k = 0; k < kSeats; ++k) {
        // Centres the seats on x = 0, from -5.25 for the first to 5.25 for the eighth. BuildCrowd
        // places the figures with the same formula, so a change here must be made there too or
        // they will miss their stools.
        const float x = (k - (kSeats - 1) * 0.5f) * kSeatStep;
        Mesh("Stool", root, Round(), Vector3(x, 0.21f, z + 0.02f), Vector3(0.42f, 0.21f, 0.42f), stool)
            ->AddComponent<BoxCollider>();
        // Each player's own little tin with its candy.
        if (GameObject* tin = Instantiate(*Prefab::Find("Prop_CandyTin"), root)) {
            tin->transform->SetLocalPosition(Vector3(x, kTableHeight, tz - 0.08f));
            tin->transform->SetLocalScale(Vector3(0.62f, 1, 0.62f));
        }
    }
}

// Makes one seated figure and returns it for CandyGame. For the user, look is ignored and no
// character is put on here; for a bot it picks the character.
PlayerBase* BuildSeat(Transform* root, const std::string& name, Vector3 at, bool user, int look) {
    GameObject* go = GameObject::Create(name, root);
    go->transform->SetLocalPosition(at);
    go->transform->SetLocalEulerAngles(Vector3(0, 180, 0));  // facing the tins
    ConstructionScope scope(go);
    PlayerBase* seat = go->AddComponent<PlayerBase>();
    seat->idleType = HumanoidClipTimes::SitPose;
    if (user) {
        go->tag = GameTags::Player;  // wears the selected character
    } else {
        go->tag = GameTags::Enemy;
        const auto& looks = CharacterLooks();
        // The remainder wraps the index, so there may be fewer looks than bots and they simply
        // repeat: with 6 looks, index 8 would give look 2. The list must not be empty.
        seat->Wear(Prefab::Find(looks[look % looks.size()].prefab));
    }
    return seat;
}

void BuildCrowd(Transform* root, CandyGame* game) {
    GameObject* crowd = GameObject::Create("Crowd", root);
    for (float z : kRowZ) BuildTable(crowd->transform, z);
    // Counted apart from the seats because the user's seat is skipped, which keeps the names
    // without a gap, Gamer0 to Gamer14.
    int bot = 0;
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < kSeats; ++k) {
            const Vector3 at((k - (kSeats - 1) * 0.5f) * kSeatStep, 0, kRowZ[row]);
            // The user in the middle of the front row.
            if (row == 0 && k == kSeats / 2) {
                // With eight seats there is no exact middle: k = 4 puts the user at x = 0.75, just
                // right of the centre line.
                game->player = BuildSeat(crowd->transform, "User", at, true, 0);
                continue;
            }
            game->gamers.emplace_back(BuildSeat(crowd->transform, "Gamer" + std::to_string(bot), at, false, bot + 1));
            ++bot;
        }
    // The user isn't in gamers and is added here: 15 + 1 = 16.
    game->totalPlayer = (int)game->gamers.size() + 1;
    // The guard at the crowd's side, watching it.
    const Vector3 d = Vector3(0, 0, 9.3f) - kGuardAt;
    // The point watched, z = 9.3, is halfway between the rows at 8 and 10.6. Taking x before z
    // measures the angle from +z: the offset (-3.9, 0, 3.2) gives about -51 degrees.
    const float yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    game->solider = GameplayContent::BuildGuard("Guard_Square", kGuardAt, yaw, root);
}

// ---- the tins and the candies ----

CandyCase* BuildTin(Transform* root, int index, Color lid) {
    GameObject* go = GameObject::Create("Tin" + std::to_string(index), root);
    // The four tins stand at x = -4.5, -1.5, 1.5 and 4.5. A lid is 2.84 wide, so 0.16 stays free
    // between neighbours; a larger radius needs a larger step.
    go->transform->SetLocalPosition(Vector3(-4.5f + 3.0f * (float)index, 0, kTinsZ));
    GameObject* body = GameObject::Create("Case", go->transform);
    const Color tin(0.83f, 0.68f, 0.3f), inside(0.58f, 0.45f, 0.2f);
    Mesh("Wall", body->transform, Round(), Vector3(0, 0.1f, 0), Vector3(kTinRadius * 2, 0.1f, kTinRadius * 2), tin);
    BoxCollider* side = body->AddComponent<BoxCollider>();  // a tap may meet the tin's side instead of its lid
    side->center = Vector3(0, 0.1f, 0);
    side->size = Vector3(kTinRadius * 2, 0.2f, kTinRadius * 2);
    // The wall is a solid cylinder with its top at 0.2, so the hollow is faked: this darker disc
    // reaches 0.205 and covers all but a thin rim. The candy above it reaches 0.23 and stays
    // hidden within the lid, which spans 0.21 to 0.31.
    Mesh("Inside", body->transform, Round(), Vector3(0, 0.17f, 0),
         Vector3(kTinRadius * 2 - 0.1f, 0.035f, kTinRadius * 2 - 0.1f), inside);
    // The candy waiting in an unchosen tin.
    Mesh("Candy", body->transform, Round(), Vector3(0, 0.2f, 0), Vector3(2.3f, 0.03f, 2.3f),
         Color(0.93f, 0.66f, 0.27f));
    GameObject* cover = GameObject::Create("Lid", go->transform);
    cover->transform->SetLocalPosition(Vector3(0, 0.26f, 0));
    Mesh("Top", cover->transform, Round(), Vector3::zero(),
         Vector3(kTinRadius * 2 + 0.08f, 0.05f, kTinRadius * 2 + 0.08f), lid);
    // The paint is layered by tiny steps so the surfaces don't flicker: the lid's top is at 0.05,
    // the band's at 0.056 and the question mark at 0.06.
    Mesh("Band", cover->transform, Round(), Vector3(0, 0.052f, 0), Vector3(2.0f, 0.004f, 2.0f), lid * 0.82f);
    Mesh("Knob", cover->transform, Round(), Vector3(0, 0.1f, 0), Vector3(0.36f, 0.06f, 0.36f), Color(1, 1, 1));
    // A question mark painted on the lid.
    GameObject* mark = GameObject::Create("Mark", cover->transform);
    mark->transform->SetLocalPosition(Vector3(0, 0.06f, -0.55f));
    mark->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    TextMesh* q = mark->AddComponent<TextMesh>();
    q->text = "?";
    q->characterSize = 0.5f;
    q->bold = true;
    q->color = Color(1, 1, 1);
    // Sits on the lid's object, so it goes wherever the lid goes. It reaches from 0.1 below the
    // lid's centre to 0.2 above, enough to take in the knob, whose top is at 0.16.
    BoxCollider* hit = cover->AddComponent<BoxCollider>();
    hit->size = Vector3(kTinRadius * 2, 0.3f, kTinRadius * 2);
    hit->center = Vector3(0, 0.05f, 0);
    ConstructionScope scope(go);
    CandyCase* tinCase = go->AddComponent<CandyCase>();
    tinCase->coverObject = cover;
    tinCase->caseObject = body;
    // A mask with one bit per layer: the default layer 0 and Envi.
    tinCase->groundLayer = (1 << 0) | (1 << GameLayers::Envi);
    return tinCase;
}

// The stand at the play spot: a dark tray on a short foot. The candy's layer meets only its top, a small disc
// in the middle, so a freed piece tips over its edge and falls onto the mat round the foot.
void BuildStand(Transform* root) {
    const Color navy(0.16f, 0.19f, 0.3f), rim(0.95f, 0.93f, 0.88f);
    Mesh("Mat", root, Round(), Vector3(kPlay.x, 0.01f, kPlay.z), Vector3(4.2f, 0.01f, 4.2f), Color(0.3f, 0.34f, 0.5f));
    Mesh("Foot", root, Round(), Vector3(kPlay.x, 0.23f, kPlay.z), Vector3(0.8f, 0.23f, 0.8f), rim);
    // Its top lands exactly on the play height, 0.5. The tray has no collider; what holds the
    // candy is the support below.
    Mesh("Tray", root, Round(), Vector3(kPlay.x, kPlay.y - 0.02f, kPlay.z), Vector3(2.7f, 0.02f, 2.7f), navy);
    GameObject* support = GameObject::Create("CandySupport", root);
    support->layer = GameLayers::Candy;
    support->transform->SetLocalPosition(Vector3(kPlay.x, kPlay.y, kPlay.z));
    // Two unit squares, one turned by 45 degrees, overlap into an eight-pointed star that stands
    // in for a disc. Its edge lies between 0.5 and 0.71 from the centre, well inside the tray's
    // 1.35.
    for (float yaw : {0.0f, 45.0f}) {
        GameObject* part = GameObject::Create("Top", support->transform);
        part->layer = GameLayers::Candy;
        part->transform->SetLocalEulerAngles(Vector3(0, yaw, 0));
        BoxCollider* box = part->AddComponent<BoxCollider>();
        box->size = Vector3(1.0f, 0.06f, 1.0f);
        box->center = Vector3(0, 0.0f, 0);
    }
    // The floor for the candy's layer, with its top at y = 0, level with the hall's floor.
    GameObject* catcher = GameObject::Create("CandyCatcher", root);
    catcher->layer = GameLayers::Candy;
    BoxCollider* floor = catcher->AddComponent<BoxCollider>();
    floor->center = Vector3(kPlay.x, -0.05f, kPlay.z);
    floor->size = Vector3(14, 0.1f, 14);
}

DalgonaManager* BuildCandies(Transform* root, DalgonaCamera* camera) {
    GameObject* go = GameObject::Create("DalgonaManager", root);
    GameObject* spot = GameObject::Create("PlayPos", root);
    spot->transform->SetPosition(kPlay);
    GameObject* shelf = GameObject::Create("Candies", root);
    shelf->transform->SetPosition(Vector3(0, -20, 0));  // out of sight until chosen
    ConstructionScope scope(go);
    DalgonaManager* manager = go->AddComponent<DalgonaManager>();
    manager->playPos = spot->transform;
    manager->chooseTime = DalgonaScene::ChooseSeconds;
    const Color lids[] = {Color(0.95f, 0.36f, 0.52f), Color(0.27f, 0.72f, 0.6f), Color(0.33f, 0.6f, 0.93f),
                          Color(0.98f, 0.74f, 0.25f)};
    for (int i = 0; i < 4; ++i) {
        CandyCase* tin = BuildTin(root, i, lids[i]);
        // The tins keep a pointer to the rig's handler, so the rig has to be there before this
        // function is called.
        tin->OnSelectChanged += {camera, &DalgonaCamera::OnTinChosen};
        manager->candyCaseList.emplace_back(tin);
    }
    for (dalgona::CandyShape shape : dalgona::kCandyShapes)
        manager->candyList.emplace_back(dalgona::BuildCandy(shape, shelf->transform));
    return manager;
}

void BuildPrompt(Transform* root, DalgonaManager* manager) {
    GameObject* go = GameObject::Create("TinPrompt", root);
    go->transform->SetPosition(Vector3(0, 0.9f, kTinsZ + 1.9f));
    // The choosing camera looks down at about 35 degrees, so this tilt turns the text almost
    // square to it. If that view changes, the tilt should follow.
    go->transform->SetEulerAngles(Vector3(38, 0, 0));
    GameObject* label = GameObject::Create("Label", go->transform);
    TextMesh* text = label->AddComponent<TextMesh>();
    text->text = "TAP A TIN";
    text->characterSize = 0.9f;
    text->bold = true;
    text->color = Color(0.93f, 0.2f, 0.42f);
    ConstructionScope scope(go);
    TinPrompt* prompt = go->AddComponent<TinPrompt>();
    prompt->manager = manager;
    prompt->text = text;
    prompt->shown = label;
}

// ---- the needle and its meter ----

// The crack meter: a bar that empties as the candy is pressed, and the warning sign, on a canvas of its own.
void BuildMeter(PlayerNeedle* needle) {
    using namespace screenkit;
    GameObject* go = CreateUIObject("NeedleMeter", nullptr);
    go->AddComponent<Canvas>()->SetSortingOrder(11);
    go->AddComponent<CanvasScaler>()->referenceResolution = {360, 640};
    // Images passed through here don't take part in pointer hits, so the meter can't swallow a
    // touch meant for the game beneath it.
    auto deco = [](Image* img) {
        img->raycastTarget = false;
        return img;
    };
    // Shown during Play only, with the needle.
    RectTransform* group = Stretch("Group", go->transform);
    {
        ConstructionScope scope(go);
        // The listener is on the canvas object, which stays active, and switches the group below
        // it. On the group itself it would be switched off along with what it controls.
        auto* shown = go->AddComponent<GameStateMultiListener>();
        GameObject* g = group->gameObject;
        shown->Play.AddListener([g] { g->SetActive(true); });
        // States in neither this list nor Play leave the group as it was, so a new state that
        // should hide the meter has to be added here.
        for (auto* list : {&shown->Init, &shown->Ready, &shown->WaitGameOver, &shown->GameOver, &shown->WaitComplete,
                           &shown->Complete, &shown->Idle})
            list->AddListener([g] { g->SetActive(false); });
    }
    group->gameObject->SetActive(false);
    RectTransform* panel = Node("Meter", group->transform, {0.5f, 1}, {0, -150}, {176, 30});
    deco(Panel("Back", panel->transform, {0.5f, 0.5f}, {0, 0}, {176, 30}, Color(0.09f, 0.07f, 0.17f, 0.82f),
               Kit::Get().pill));
    RectTransform* caption = Node("Caption", panel->transform, {0, 0.5f}, {30, 0}, {50, 30});
    Label(caption->transform, "CANDY", 10, palette::mist, TextAnchor::MiddleCenter, true);
    deco(Panel("Track", panel->transform, {0.5f, 0.5f}, {24, 0}, {104, 10}, Color(1, 1, 1, 0.2f), Kit::Get().pill));
    // Has the same place and size as the track and is added after it, so the track shows through
    // wherever the fill has shrunk away.
    Image* fill = deco(Panel("Fill", panel->transform, {0.5f, 0.5f}, {24, 0}, {104, 10}, palette::gold, nullptr));
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->fillOrigin = 0;
    needle->imageFill = fill;

    RectTransform* warn = Node("Warning", group->transform, {0.5f, 1}, {0, -192}, {210, 36});
    deco(Panel("Back", warn->transform, {0.5f, 0.5f}, {0, 0}, {210, 36}, palette::red, Kit::Get().pill));
    Label(Node("Text", warn->transform, {0.5f, 0.5f}, {0, 0}, {210, 36})->transform, "! LIFT THE NEEDLE !", 14,
          Color(1, 1, 1), TextAnchor::MiddleCenter, true);
    warn->gameObject->SetActive(false);
    needle->imageWarning = warn->gameObject;
}

// The crack lines round the tip that darken as the pressure grows.
MeshPtr CrackMesh() {
    // The engine prefix is needed: in this namespace plain Mesh names the helper function above.
    auto mesh = std::make_shared<engine::Mesh>("Cracks");
    std::vector<Vector3> v;
    std::vector<int> t;
    for (int i = 0; i < 7; ++i) {
        // The seven angles run from 0.3 to 5.7 radians in steps of 0.9, which nearly closes the
        // circle: the last gap is about 0.88. The lengths cycle through 0.22, 0.29 and 0.36 so the
        // star looks uneven.
        const float a = (float)i * 0.9f + 0.3f, len = 0.22f + 0.07f * (float)(i % 3);
        const Vector3 dir(std::cos(a), 0, std::sin(a)), side(-dir.z * 0.012f, 0, dir.x * 0.012f);
        const int base = (int)v.size();
        v.push_back(dir * 0.05f + side);
        v.push_back(dir * 0.05f - side);
        v.push_back(dir * len);
        // Each crack is one triangle, 0.024 wide near the tip and running out to a point. Putting
        // the far point second makes the cross product of its edges point up, in line with the
        // normals set below.
        t.insert(t.end(), {base, base + 2, base + 1});
    }
    mesh->SetVertices(v);
    mesh->SetNormals(std::vector<Vector3>(v.size(), Vector3::up()));
    mesh->SetTriangles(t);
    mesh->RecalculateBounds();
    return mesh;
}

PlayerNeedle* BuildNeedle(Transform* root) {
    const float scale = 3.4f;                                                      // the needle prop is 0.4 m tall
    // This is 0.408, and several heights depend on it: the origin is raised by it above the
    // candy's top at 0.61, and the aim ring and cracks are lowered by it to lie on that surface.
    const float downTravel = 0.12f * scale;                                        // the press lowers its tip this far
    const Vector3 origin(kPlay.x, kPlay.y + 0.11f + downTravel, kPlay.z - 1.05f);  // over the candy's front
    GameObject* go = GameObject::Create("PlayerNeedle", root);
    go->tag = GameTags::Player;
    go->layer = GameLayers::Candy;
    go->transform->SetPosition(origin);
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    // The body slides in the horizontal plane only. The dip towards the candy belongs to the
    // animated model, and the tip's trigger hangs from that model's bone so that it goes down with
    // it.
    body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;

    GameObject* model = GameObject::Create("Model", go->transform);
    GameObject* prop = Instantiate(*Prefab::Find("Needle"), model->transform);
    prop->transform->SetLocalScale(Vector3::one() * scale);
    // If the prop has no such child, the tip is hung on the prop itself.
    Transform* bone = prop->transform->Find("Needle");
    GameObject* tip = GameObject::Create("Tip", bone ? bone : prop->transform);
    tip->tag = GameTags::Player;
    tip->layer = GameLayers::Candy;
    tip->transform->SetLocalPosition(Vector3(0, 0.01f, 0));
    SphereCollider* point = tip->AddComponent<SphereCollider>();
    point->radius = 0.015f;  // in the prop's units: 5 cm
    point->isTrigger = true;

    // Under the tip, on the candy: the aim ring, shown with the needle, and the cracks, darkening with the pressure.
    GameObject* aim =
        Mesh("Aim", model->transform, Primitives::Torus(0.5f, 0.06f, 32, 8), Vector3(0, -downTravel + 0.01f, 0),
             Vector3(0.36f, 0.2f, 0.36f), Color(1, 0.2f, 0.3f, 0.7f), true);
    aim->layer = GameLayers::Candy;
    // Attached to the needle's root and not to Model, so hiding the model takes the aim ring away
    // but not the cracks. They lie 0.006 above the candy, just under the ring at 0.01.
    GameObject* cracks = GameObject::Create("Cracks", go->transform);
    cracks->transform->SetLocalPosition(Vector3(0, -downTravel + 0.006f, 0));
    cracks->AddComponent<MeshFilter>()->sharedMesh = CrackMesh();
    MeshRenderer* crackRenderer = cracks->AddComponent<MeshRenderer>();
    crackRenderer->SetMaterial(shapes::Paint(Color(0.35f, 0.16f, 0.04f, 0.99f), true));

    GameObject* crumbs = GameObject::Create("Crumbs", tip->transform);
    ParticleSystem* ps = crumbs->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.playOnAwake = false;
    ps->main.startLifetime = MinMaxCurve(0.3f, 0.6f);
    ps->main.startSpeed = MinMaxCurve(0.6f, 1.4f);
    ps->main.startSize = MinMaxCurve(0.03f, 0.06f);
    ps->main.startColor = MinMaxGradient(Color(0.98f, 0.78f, 0.4f), Color(0.8f, 0.52f, 0.2f));
    ps->main.gravityModifier = 1.0f;
    // Crumbs already thrown stay where they fell instead of being dragged along with the moving
    // tip.
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    // With no steady rate, no loop and no start on awake, nothing appears until the holder of this
    // system asks it to emit.
    ps->emission.rateOverTime = MinMaxCurve(0);
    ps->shape.shapeType = ParticleSystemShapeType::Sphere;
    ps->shape.radius = 0.03f;
    ps->SetMaterial(Material::Create(Color::white(), ShadingModel::Unlit));

    GameObject* scrape = GameObject::Create("Scrape", go->transform);
    AudioSource* audio = scrape->AddComponent<AudioSource>();
    audio->playOnAwake = false;
    audio->loop = true;
    audio->SetClip(Resources::Load<AudioClip>("Sounds/sfx_needle_scratch"));

    ConstructionScope scope(go);
    PlayerNeedle* needle = go->AddComponent<PlayerNeedle>();
    needle->_rigidbody = body;
    needle->animator = prop->GetComponent<Animator>();
    needle->model = model;
    needle->particle = ps;
    needle->meshRenderer = crackRenderer;
    needle->scratchSound = audio;
    // Called while the scope is still open, because it fills in the needle's last two references,
    // the fill image and the warning.
    BuildMeter(needle);
    KeepWithin* fence = go->AddComponent<KeepWithin>();
    fence->body = body;
    fence->centre = kPlay;
    // The candy's radius is 1.25, so the tip can go 0.2 past its edge but no further. The starting
    // point, 1.05 from the centre, is inside.
    fence->radius = 1.45f;
    return needle;
}

// ---- the round's content ----

void BuildContent(RoundSceneKit& kit) {
    Transform* world = kit.world->transform;
    BuildHall(world);
    BuildStand(world);

    GameObject* cam = GameObject::Create("CameraRig", world);
    DalgonaCamera* rig = cam->AddComponent<DalgonaCamera>();

    GameObject* referee = GameObject::Create("CandyGame", world);
    CandyGame* game = nullptr;
    {
        ConstructionScope scope(referee);
        game = referee->AddComponent<CandyGame>();
        // Fills in the game's player, gamers, count and guard while the referee's scope is open.
        // The figures themselves are placed under the world, not under the referee.
        BuildCrowd(world, game);
    }
    DalgonaManager* manager = BuildCandies(world, rig);
    BuildPrompt(world, manager);
    BuildNeedle(world);
}

}  // namespace

RoundSceneDef DalgonaScene::Def() {
    // Starts from the kit's defaults, so whatever isn't set below keeps its default value.
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::Clock;
    def.buffs = {BuffItem(EventID::OnUIHelpBuff, 1), BuffItem(EventID::OnUIGuileBuff, 1)};
    def.clockSeconds = RoundSeconds;
    def.clockStartAt = GameState::Play;  // the tin choice takes none of the round
    def.deadPlane.enabled = false;
    def.camera.fieldOfView = 60;
    def.camera.background = Color(0.98f, 0.84f, 0.86f);
    def.sun.eulerAngles = Vector3(58, -28, 0);
    return def;
}

void DalgonaScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
