// The marbles yard. Sections: the look of a glass marble and the round's cues; the hole; the board and its
// obstacles; the launcher; the crowd and the guards; the content and the kit's settings.
#include "scenes/rounds/MarblesScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Resources.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/marbles/MarbleGame.h"
#include "minigames/marbles/PlayerMarble.h"
#include "minigames/marbles/PredictionManager.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

constexpr float kR = MarblesScene::MarbleRadius;
constexpr float kHalfW = 1.6f;    // the sand's half width
constexpr float kNearZ = -0.9f;   // the sand's near edge (behind the launcher)
constexpr float kFarZ = 5.8f;     // its far edge
constexpr float kYardY = -0.32f;  // the yard floor around the raised board
constexpr float kCupY = -0.13f;   // the hole's floor
constexpr float kRailH = 0.3f, kRailT = 0.16f;
constexpr float kPitch = 45;  // the throw's pitch, down onto the sand

const Color kSand(0.9f, 0.78f, 0.56f);
const Color kWood(0.56f, 0.36f, 0.2f);
const Color kWoodLight(0.72f, 0.5f, 0.3f);
const Color kYard(0.62f, 0.5f, 0.4f);
const Color kPink(0.93f, 0.45f, 0.58f);
const Color kTeal(0.2f, 0.55f, 0.6f);

// ---- the look of a glass marble and the round's cues ----

// Glass tints and their swirls; the i-th marble of a round wears entry i.
struct GlassLook {
    Color glass, swirl;
};
const GlassLook kLooks[] = {
    {Color(0.35f, 0.65f, 1.0f, 0.5f), Color(1.0f, 0.85f, 0.2f)},
    {Color(1.0f, 0.35f, 0.45f, 0.5f), Color(1, 1, 1)},
    {Color(0.35f, 0.95f, 0.6f, 0.5f), Color(0.15f, 0.3f, 0.9f)},
    {Color(1.0f, 0.75f, 0.25f, 0.5f), Color(0.9f, 0.2f, 0.3f)},
    {Color(0.75f, 0.5f, 1.0f, 0.5f), Color(0.2f, 0.95f, 0.8f)},
    {Color(0.9f, 0.95f, 1.0f, 0.45f), Color(1.0f, 0.4f, 0.1f)},
    {Color(0.2f, 0.85f, 0.9f, 0.5f), Color(1.0f, 0.3f, 0.7f)},
    {Color(1.0f, 0.55f, 0.8f, 0.5f), Color(0.3f, 0.2f, 0.8f)},
};
constexpr int kLookCount = (int)(sizeof kLooks / sizeof kLooks[0]);

MaterialPtr GlassPaint(Color c) {
    MaterialPtr m = shapes::Paint(c);
    m->SetFloat("_Rim", 0.9f);  // a bright rim reads as glass
    m->castShadows = false;
    return m;
}

// A marble's visuals under `root` (a unit sphere of the root's scale): the tinted glass and two crossed swirls.
void BuildGlass(Transform* root, const GlassLook& look) {
    shapes::Shape(PrimitiveType::Sphere, "SwirlA", root, Vector3::zero(), Vector3(0.64f, 0.16f, 0.64f), look.swirl)
        ->transform->SetLocalEulerAngles(Vector3(0, 0, 28));
    shapes::Shape(PrimitiveType::Sphere, "SwirlB", root, Vector3::zero(), Vector3(0.16f, 0.64f, 0.64f), look.swirl)
        ->transform->SetLocalEulerAngles(Vector3(0, 30, 0));
    GameObject* glass =
        shapes::Shape(PrimitiveType::Sphere, "Glass", root, Vector3::zero(), Vector3::one(), look.glass);
    glass->GetComponent<MeshRenderer>()->SetMaterial(GlassPaint(look.glass));
}

void Tint(GameObject* marble, const GlassLook& look) {
    for (Transform* t :
         {marble->transform->Find("Glass"), marble->transform->Find("SwirlA"), marble->transform->Find("SwirlB")}) {
        auto* r = t ? t->gameObject->GetComponent<MeshRenderer>() : nullptr;
        if (!r) continue;
        if (t->gameObject->name == "Glass")
            r->SetMaterial(GlassPaint(look.glass));
        else
            r->SetMaterial(shapes::Paint(look.swirl));
    }
}

// The round's cues: each new marble in hand gets the next glass; a throw whooshes, a marble that changes course
// sharply (a rail, a block, another marble) clicks, and the fastest rolling marble sets the rumble's loudness.
class MarblesCues : public Behaviour {
public:
    Ref<PlayerMarble> launcher;
    Ref<AudioSource> roll;
    Ref<ParticleSystem> confetti;  // over the hole, at a win

protected:
    void OnEnable() override { GameStateManager::OnStateChanged += {this, &MarblesCues::OnGameStateChanged}; }
    void OnDisable() override { GameStateManager::OnStateChanged -= {this, &MarblesCues::OnGameStateChanged}; }
    void OnGameStateChanged(GameState current, GameState, const std::any&) {
        if (current == GameState::WaitComplete && confetti) confetti->Play();
        if (current != GameState::Play && current != GameState::Ready && roll) roll->Stop();
        // A drag the outcome cut short leaves no arrow standing over the win or the execution.
        if ((current == GameState::WaitComplete || current == GameState::WaitGameOver) && launcher &&
            launcher->aimArrow)
            launcher->aimArrow->gameObject->SetActive(false);
    }
    void LateUpdate() override {
        if (!launcher) return;
        Rigidbody* hand = launcher->marbleInHand();
        if (hand && hand != lastHand_.get()) Tint(hand->gameObject, kLooks[placed_++ % kLookCount]);
        lastHand_ = hand;
        if (launcher->marblesOnGame.empty()) placed_ = hand ? 1 : 0;

        const auto& thrown = launcher->marblesOnGame;
        if (thrown.size() > last_.size()) SoundManager::Play("sfx_marble_launch");
        last_.resize(thrown.size());
        float fastest = 0;
        for (size_t i = 0; i < thrown.size(); ++i) {
            if (!thrown[i]) continue;
            const Vector3 v = thrown[i]->velocity();
            if ((v - last_[i]).magnitude() > 1.2f && hitCooldown_ <= 0) {
                SoundManager::Play("sfx_marble_hit");
                hitCooldown_ = 0.08f;
            }
            last_[i] = v;
            fastest = std::max(fastest, Vector3(v.x, 0, v.z).magnitude());
        }
        hitCooldown_ -= Time::deltaTime;
        if (roll) {
            roll->volume = SoundManager::IsOn() ? SoundManager::Volume() * std::min(1.0f, fastest / 3.0f) : 0;
            if (fastest > 0.1f && !roll->isPlaying()) roll->Play();
            if (fastest <= 0.1f && roll->isPlaying()) roll->Stop();
        }
    }

private:
    Ref<Rigidbody> lastHand_;
    int placed_ = 0;
    std::vector<Vector3> last_;
    float hitCooldown_ = 0;
};

// ---- the hole ----

// The cup's trigger: every marble inside is reported to the referee at every step, so one that settles there
// wins; a marble dropping in clinks.
class MarbleHole : public Behaviour {
public:
    Ref<MarbleGame> game;

protected:
    void OnTriggerEnter(Collider* other) override {
        if (Rigidbody* body = other->attachedRigidbody()) {
            SoundManager::Play("sfx_marble_hole");
            if (game) game->TakeHold(body->gameObject);
        }
    }
    void OnTriggerStay(Collider* other) override {
        if (Rigidbody* body = other->attachedRigidbody())
            if (game) game->TakeHold(body->gameObject);
    }
};

// ---- the board and its obstacles ----

// An invisible solid box between two corners (the sand's collision pieces around the hole).
void SolidBox(Transform* parent, const std::string& name, Vector3 min, Vector3 max) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform->SetPosition((min + max) * 0.5f);
    go->AddComponent<BoxCollider>()->size = max - min;
}

// Builds the board; its colliders go under `obstacles` (the preview copies them).
void BuildBoard(Transform* world, Transform* obstacles, MarbleGame* game) {
    const Vector3 h = MarblesScene::HoleCentre();
    const float g = MarblesScene::HoleRadius;
    const float bottom = -0.4f;
    // The sand: four solid pieces around the hole's opening and the cup's floor below it.
    SolidBox(obstacles, "SandNear", Vector3(-kHalfW, bottom, kNearZ), Vector3(kHalfW, 0, h.z - g));
    SolidBox(obstacles, "SandFar", Vector3(-kHalfW, bottom, h.z + g), Vector3(kHalfW, 0, kFarZ));
    SolidBox(obstacles, "SandLeft", Vector3(-kHalfW, bottom, h.z - g), Vector3(h.x - g, 0, h.z + g));
    SolidBox(obstacles, "SandRight", Vector3(h.x + g, bottom, h.z - g), Vector3(kHalfW, 0, h.z + g));
    SolidBox(obstacles, "Cup", Vector3(h.x - g, bottom, h.z - g), Vector3(h.x + g, kCupY, h.z + g));

    // What the eye sees of it: one sand slab (over the cup too, so a marble in the hole sinks into the dark) in
    // its wooden frame, the hole's dark mouth and a chalk ring around it.
    const float len = kFarZ - kNearZ, midZ = (kFarZ + kNearZ) * 0.5f;
    shapes::Shape(PrimitiveType::Cube, "Sand", world, Vector3(0, -0.15f, midZ), Vector3(kHalfW * 2, 0.3f, len), kSand);
    shapes::Shape(PrimitiveType::Cube, "Frame", world, Vector3(0, (kYardY - 0.02f) * 0.5f, midZ),
                  Vector3(kHalfW * 2 + 2 * kRailT + 0.08f, -kYardY - 0.02f, len + 2 * kRailT + 0.08f), kWood);
    for (int i = 0; i < 9; ++i)  // rake lines in the sand
        shapes::Shape(PrimitiveType::Cube, "Rake", world, Vector3(0, 0.001f, kNearZ + 0.9f + i * 0.75f),
                      Vector3(kHalfW * 2 - 0.1f, 0.002f, 0.03f), Color(0.8f, 0.66f, 0.45f), shapes::Unlit);
    shapes::Shape(PrimitiveType::Cylinder, "HoleChalk", world, h + Vector3(0, 0.002f, 0),
                  Vector3(g * 3.2f, 0.001f, g * 3.2f), Color(0.98f, 0.96f, 0.9f), shapes::Unlit);
    shapes::Shape(PrimitiveType::Cylinder, "HoleMouth", world, h + Vector3(0, 0.004f, 0),
                  Vector3(g * 2.25f, 0.001f, g * 2.25f), Color(0.12f, 0.08f, 0.06f), shapes::Unlit);

    // The cup's trigger: anything lying in it.
    BoxCollider* cup = shapes::TriggerBox("Hole", world, h + Vector3(0, (kCupY + 0.02f) * 0.5f, 0),
                                          Vector3(g * 2, 0.02f - kCupY, g * 2));
    cup->gameObject->AddComponent<MarbleHole>()->game = game;

    // The rails: low wooden walls that throw a marble back.
    auto rail = [&](const char* name, Vector3 centre, Vector3 size) {
        GameObject* r = shapes::Shape(PrimitiveType::Cube, name, obstacles, centre, size, kWoodLight, shapes::Solid);
        r->GetComponent<BoxCollider>()->material.bounciness = 0.8f;
    };
    const float ry = kRailH * 0.5f - 0.02f;
    rail("RailLeft", Vector3(-kHalfW - kRailT * 0.5f, ry, midZ), Vector3(kRailT, kRailH + 0.04f, len + 2 * kRailT));
    rail("RailRight", Vector3(kHalfW + kRailT * 0.5f, ry, midZ), Vector3(kRailT, kRailH + 0.04f, len + 2 * kRailT));
    rail("RailFar", Vector3(0, ry, kFarZ + kRailT * 0.5f), Vector3(kHalfW * 2, kRailH + 0.04f, kRailT));
    rail("RailNear", Vector3(0, ry, kNearZ - kRailT * 0.5f), Vector3(kHalfW * 2, kRailH + 0.04f, kRailT));

    // The obstacles: two painted blocks across the way and round stones guarding the hole.
    auto block = [&](const char* name, Vector3 at, float length, float yaw, Color c) {
        GameObject* b = shapes::Shape(PrimitiveType::Cube, name, obstacles, at + Vector3(0, 0.11f, 0),
                                      Vector3(length, 0.22f, 0.24f), c, shapes::Solid);
        b->transform->SetEulerAngles(Vector3(0, yaw, 0));
        b->GetComponent<BoxCollider>()->material.bounciness = 0.35f;
    };
    block("BlockLeft", Vector3(-0.7f, 0, 1.9f), 1.1f, 12, kPink);
    block("BlockRight", Vector3(0.95f, 0, 2.9f), 0.9f, -18, kTeal);
    auto stone = [&](const char* name, Vector3 at, float radius) {
        GameObject* s = shapes::Shape(PrimitiveType::Sphere, name, obstacles, at, Vector3::one() * radius * 2,
                                      Color(0.58f, 0.58f, 0.62f));
        s->AddComponent<SphereCollider>()->material.bounciness = 0.3f;
    };
    stone("StoneLeft", h + Vector3(-0.6f, 0.02f, -0.7f), 0.17f);
    stone("StoneRight", h + Vector3(0.55f, 0.02f, -0.5f), 0.15f);
    stone("StoneFar", Vector3(-1.0f, 0.02f, kFarZ - 0.6f), 0.2f);
}

// The yard around the board: the floor, pastel walls stepped like stands, lamps.
void BuildYard(Transform* root) {
    shapes::Shape(PrimitiveType::Cube, "Yard", root, Vector3(0, kYardY - 0.5f, 3), Vector3(30, 1, 30), kYard,
                  shapes::Ground);
    for (int i = -7; i <= 7; ++i)  // painted tiles of the yard
        shapes::Shape(PrimitiveType::Cube, "YardStripe", root, Vector3(i * 1.6f, kYardY + 0.002f, 3),
                      Vector3(0.05f, 0.004f, 30), Color(0.55f, 0.44f, 0.36f), shapes::Unlit);
    for (int step = 0; step < 3; ++step) {
        const float y = kYardY + 1.0f + step * 1.6f, d = 4.6f + step * 1.2f;
        const Color c = step % 2 ? kTeal : kPink;
        shapes::Shape(PrimitiveType::Cube, "WallBack", root, Vector3(0, y, kFarZ + 3.2f + step * 1.2f),
                      Vector3(20, 1.6f, 1.2f), c);
        shapes::Shape(PrimitiveType::Cube, "WallLeft", root, Vector3(-d, y, 3), Vector3(1.2f, 1.6f, 20), c);
        shapes::Shape(PrimitiveType::Cube, "WallRight", root, Vector3(d, y, 3), Vector3(1.2f, 1.6f, 20), c);
    }
    for (int i = -4; i <= 4; ++i)
        shapes::Shape(PrimitiveType::Sphere, "Lamp", root, Vector3(i * 1.9f, kYardY + 5.6f, kFarZ + 5.7f),
                      Vector3(0.5f, 0.5f, 0.5f), Color(1, 0.93f, 0.7f), shapes::Unlit);
}

// ---- the launcher ----

// The aim arrow: a yellow shaft with a dark outline and a head that keeps its size as the shaft stretches.
std::shared_ptr<WorldSprite> ArrowSprite() {
    static std::shared_ptr<WorldSprite> sprite = [] {
        const int w = 64, hgt = 160, head = 60, shaft = 12, edge = 4;
        auto tex = std::make_shared<Texture2D>(w, hgt, Color(0, 0, 0, 0));
        for (int y = 0; y < hgt; ++y)
            for (int x = 0; x < w; ++x) {
                const float cx = std::fabs(x + 0.5f - w * 0.5f);
                float inside;  // distance inside the shape's edge, texels
                if (y < hgt - head) {
                    inside = std::min((float)shaft - cx, (float)y + 0.5f);
                } else {
                    const float t = (float)(hgt - y) / head;  // 1 at the head's base, 0 at its tip
                    inside = (w * 0.5f) * t - cx;
                }
                if (inside <= 0) continue;
                const Color c = inside > edge ? Color(1, 0.86f, 0.2f) : Color(0.25f, 0.12f, 0.05f);
                tex->SetPixel(x, y, c);
            }
        tex->Apply();
        return WorldSprite::Create(tex, {}, Vector2(0.5f, 0), 512, Vector4(0, 8, 0, head + 4));
    }();
    return sprite;
}

GameObject* BuildMarbleTemplate(Transform* templates) {
    GameObject* go = GameObject::Create("MarbleTemplate", templates);
    go->transform->SetLocalScale(Vector3::one() * kR * 2);
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->mass = 0.05f;
    body->drag = 0.55f;
    body->angularDrag = 0.9f;
    body->collisionDetectionMode = CollisionDetectionMode::Continuous;
    SphereCollider* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = 0.5f;
    sphere->material.bounciness = 0.3f;
    BuildGlass(go->transform, kLooks[0]);
    go->SetActive(false);
    return go;
}

PlayerMarble* BuildLauncher(Transform* world, Transform* templates) {
    GameObject* go = GameObject::Create("PlayerMarble", world);
    go->transform->SetPosition(MarblesScene::LauncherCentre());
    // The throwing line and the mat the marble waits on.
    shapes::Shape(PrimitiveType::Cube, "ThrowLine", world, Vector3(0, 0.002f, -0.16f),
                  Vector3(kHalfW * 2 - 0.2f, 0.003f, 0.05f), Color(1, 1, 1, 0.9f), shapes::Unlit);
    shapes::Shape(PrimitiveType::Cylinder, "Mat", world, Vector3(0, 0.002f, 0), Vector3(0.32f, 0.002f, 0.32f),
                  Color(0.95f, 0.95f, 0.9f, 0.6f), shapes::Unlit);

    GameObject* aim = GameObject::Create("AimDirection", go->transform);
    // Flat on the board whatever the pitch: this frame's up axis runs along the throw and its -z points up.
    GameObject* flat = GameObject::Create("AimFlat", aim->transform);
    flat->transform->SetLocalEulerAngles(Vector3(90 - kPitch, 0, 0));
    GameObject* arrow = GameObject::Create("AimArrow", flat->transform);
    arrow->transform->SetLocalPosition(Vector3(0, kR + 0.05f, kR - 0.012f));  // from the marble's front, on the sand
    arrow->transform->SetLocalScale(Vector3(1, 2.2f, 1));  // 0.22 m at the least power, 3.3 m at full
    SpriteRenderer* sprite = arrow->AddComponent<SpriteRenderer>();
    sprite->sprite = ArrowSprite();
    sprite->drawMode = SpriteDrawMode::Sliced;
    sprite->size = Vector2(0.3f, 0.5f);
    arrow->SetActive(false);

    // The marbles still to come, on a little rack beside the line.
    GameObject* rack = GameObject::Create("MarbleRack", world);
    rack->transform->SetPosition(Vector3(0.68f, 0, -0.05f));
    shapes::Shape(PrimitiveType::Cube, "Rack", rack->transform, Vector3(0, 0.02f, 0), Vector3(0.7f, 0.04f, 0.18f),
                  kWood);
    std::vector<GameObject*> icons;
    for (int i = 0; i < 5; ++i) {
        GameObject* icon = GameObject::Create("MarbleIcon" + std::to_string(i), rack->transform);
        icon->transform->SetLocalPosition(Vector3(-0.26f + 0.13f * i, 0.04f + kR * 0.6f, 0));
        icon->transform->SetLocalScale(Vector3::one() * kR * 1.2f);
        BuildGlass(icon->transform, kLooks[(i + 1) % kLookCount]);
        icons.push_back(icon);
    }

    ConstructionScope scope(go);
    PlayerMarble* launcher = go->AddComponent<PlayerMarble>();
    launcher->fixAngleX = kPitch;
    launcher->ballPrefab = BuildMarbleTemplate(templates);
    launcher->aimDirection = aim->transform;
    launcher->aimArrow = arrow->transform;
    launcher->aimArrowSprite = sprite;
    launcher->forceRange = Vector2(3900, 4300);
    for (GameObject* icon : icons) launcher->marblersUI.emplace_back(icon);
    return launcher;
}

PredictionManager* BuildPreview(Transform* world, GameObject* obstacles) {
    GameObject* go = GameObject::Create("PredictionManager", world);
    LineRenderer* line = go->AddComponent<LineRenderer>();
    line->startWidth = 0.05f;
    line->endWidth = 0.02f;
    line->startColor = Color(1, 1, 1, 0.95f);
    line->endColor = Color(1, 1, 1, 0.1f);
    line->SetMaterial(shapes::Paint(Color(1, 1, 1, 0.99f), true));
    ConstructionScope scope(go);
    PredictionManager* preview = go->AddComponent<PredictionManager>();
    preview->obstacles = obstacles;
    preview->maxIterations = 150;
    return preview;
}

// A burst of paper over the hole.
ParticleSystem* BuildConfetti(Transform* world) {
    GameObject* go = GameObject::Create("Confetti", world);
    go->transform->SetPosition(MarblesScene::HoleCentre() + Vector3(0, 0.05f, 0));
    go->transform->SetEulerAngles(Vector3(-90, 0, 0));  // the cone opens upwards
    ParticleSystem* p = go->AddComponent<ParticleSystem>();
    p->main.loop = false;
    p->main.playOnAwake = false;
    p->main.duration = 0.3f;
    p->main.startLifetime = MinMaxCurve(1.2f, 1.8f);
    p->main.startSpeed = MinMaxCurve(2.5f, 4.5f);
    p->main.startSize = MinMaxCurve(0.05f, 0.1f);
    p->main.startColor = MinMaxGradient(Color(1, 0.85f, 0.2f), Color(0.95f, 0.3f, 0.55f));
    p->main.gravityModifier = 0.5f;
    p->main.simulationSpace = ParticleSystemSimulationSpace::World;
    p->shape.angle = 30;
    p->shape.radius = 0.2f;
    p->emission.rateOverTime = MinMaxCurve(0);
    p->emission.SetBursts({ParticleBurst{0, 60, 1, 0.01f}});
    p->fade.enabled = true;
    p->SetMaterial(shapes::Paint(Color::white(), true));
    return p;
}

// ---- the crowd and the guards ----

PlayerBase* BuildFigure(Transform* root, int index, Vector3 at, Vector3 lookAt) {
    GameObject* go = GameObject::Create("Gamer" + std::to_string(index), root);
    go->tag = GameTags::Enemy;
    go->transform->SetPosition(at);
    Vector3 d = lookAt - at;
    go->transform->SetEulerAngles(Vector3(0, std::atan2(d.x, d.z) * Mathf::Rad2Deg, 0));
    ConstructionScope scope(go);
    PlayerBase* figure = go->AddComponent<PlayerBase>();
    const auto& looks = CharacterLooks();
    figure->Wear(Prefab::Find(looks[index % looks.size()].prefab));
    return figure;
}

void BuildCrowd(Transform* world, MarbleGame* game) {
    GameObject* crowd = GameObject::Create("Crowd", world);
    const float side = kHalfW + 0.75f;
    const Vector3 centre(0, kYardY, 3.2f);
    int n = 0;
    for (int i = 0; i < 5; ++i) {  // along both rails
        const float z = 1.4f + i * 1.15f;
        game->gamers.emplace_back(
            BuildFigure(crowd->transform, n++, Vector3(-side - 0.3f * (i % 2), kYardY, z), centre));
        game->gamers.emplace_back(
            BuildFigure(crowd->transform, n++, Vector3(side + 0.3f * (i % 2), kYardY, z), centre));
    }
    for (int i = 0; i < MarblesScene::CrowdSize - 10; ++i) {  // behind the far rail
        const float x = -1.75f + i * 0.7f;
        game->gamers.emplace_back(
            BuildFigure(crowd->transform, n++, Vector3(x, kYardY, kFarZ + 0.95f + 0.25f * (i % 2)), centre));
    }
    game->totalPlayer = (int)game->gamers.size();

    GameObject* guards = GameObject::Create("Guards", world);
    const Vector3 spots[] = {Vector3(-2.45f, kYardY, kFarZ + 0.75f), Vector3(2.45f, kYardY, kFarZ + 0.75f)};
    const char* models[] = {"Guard_Square", "Guard_Triangle"};
    for (int i = 0; i < 2; ++i) {
        const Vector3 d = centre - spots[i];
        SoliderController* guard =
            GameplayContent::BuildGuard(models[i], spots[i], std::atan2(d.x, d.z) * Mathf::Rad2Deg, guards->transform);
        guard->queueShots = true;  // the execution outpaces the clip: every victim waits its turn
        game->soliders.emplace_back(guard);
    }
}

// ---- the content and the kit's settings ----

void BuildContent(RoundSceneKit& kit) {
    Transform* world = kit.world->transform;
    BuildYard(world);

    GameObject* refereeGo = GameObject::Create("MarbleGame", world);
    MarbleGame* game = nullptr;
    {
        ConstructionScope scope(refereeGo);
        game = refereeGo->AddComponent<MarbleGame>();
    }
    GameObject* obstacles = GameObject::Create("Obstacles", world);
    BuildBoard(world, obstacles->transform, game);
    game->player = BuildLauncher(world, kit.templates->transform);
    BuildPreview(world, obstacles);
    BuildCrowd(world, game);

    GameObject* cuesGo = GameObject::Create("MarblesCues", world);
    AudioSource* roll = cuesGo->AddComponent<AudioSource>();
    roll->playOnAwake = false;
    roll->loop = true;
    roll->SetClip(Resources::Load<AudioClip>("Sounds/sfx_marble_roll"));
    ConstructionScope scope(cuesGo);
    MarblesCues* cues = cuesGo->AddComponent<MarblesCues>();
    cues->launcher = game->player;
    cues->roll = roll;
    cues->confetti = BuildConfetti(world);
}

}  // namespace

Vector3 MarblesScene::HoleCentre() { return Vector3(0.35f, 0, 5.05f); }
Vector3 MarblesScene::LauncherCentre() { return Vector3(0, kR + 0.002f, 0); }

RoundSceneDef MarblesScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::Clock;
    def.clockSeconds = RoundSeconds;
    def.input = false;  // the referee reads the fingers itself: no stick
    def.camera.fieldOfView = 55;
    def.camera.position = Vector3(0, 2.75f, -2.5f);
    def.camera.lookAt = Vector3(0, -0.25f, 3.0f);
    def.camera.background = Color(0.55f, 0.76f, 0.92f);
    def.deadPlane.enabled = false;  // the yard floor catches whatever leaves the board
    return def;
}

void MarblesScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
