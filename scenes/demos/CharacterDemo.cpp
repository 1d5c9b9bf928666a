/*
 * Lays out a scene of posed characters, guards, a doll and props in front of a fixed camera.
 * BuildCharacterDemo registers the model prefabs, then places instances by name and either sets an
 * animator flag directly or attaches a Poser. The builder fills in the Poser's fields after adding
 * it, and Poser reads them in Start, so Start has to run after the builder is done with the
 * figure. From then on Update repeats the trigger or cross-fade and counts down to the ragdoll
 * drop.
 */
#include "scenes/demos/CharacterDemo.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/Ragdoll.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "gameplay/round/GameLayers.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

// Keeps one figure doing its thing: a state's parameters, a repeated trigger or cross-fade.
class Poser : public Behaviour {
public:
    std::string trigger;    // fired every `every` seconds
    std::string crossFade;  // or this state cross-faded into
    // Zero or less means the trigger or cross-fade is fired once, from Start, and not repeated.
    float every = 0;
    // Animator layer raised to full weight in Start. Zero leaves the layer weights alone.
    int weaponLayer = 0;
    float speed = 0, idleType = 0, idleRand = 0, victoryType = 0, leftRight = 0;
    // Any negative value means no drop is pending, which is both the default and the state after
    // the drop.
    float ragdollAt = -1;  // seconds until it drops as a ragdoll, pushed back
    // The parameters go in before Fire, so that a trigger such as Victory finds its VictoryType
    // already set when the animator acts on it.
    void Start() override {
        anim_ = GetComponent<Animator>();
        if (!anim_) return;
        anim_->SetFloat("Speed", speed);
        anim_->SetFloat("IdleType", idleType);
        anim_->SetFloat("IdleRand", idleRand);
        anim_->SetFloat("VictoryType", victoryType);
        anim_->SetFloat("LeftRight", leftRight);
        if (weaponLayer > 0) anim_->SetLayerWeight(weaponLayer, 1);
        Fire();
    }
    void Update() override {
        // Counts down and fires once: the step that takes the value below zero also makes the
        // first test fail from then on. With 0.2 s frames, 0.5 goes to 0.3, 0.1 and -0.1, so the
        // figure drops on the third frame.
        if (ragdollAt >= 0 && (ragdollAt -= Time::deltaTime) < 0) {
            if (auto* rag = GetComponent<Ragdoll>()) {
                // The ragdoll is switched on first so that its bodies are live when the push
                // arrives. Index 9 needs a ragdoll with at least ten bodies.
                rag->SetActive(true);
                rag->rigids[9]->AddForce({0.5f, 1.5f, 3.5f}, ForceMode::VelocityChange);
            }
        }
        // Comes after the ragdoll countdown, so a figure with no repeat or no animator can still
        // drop.
        if (every <= 0 || !anim_) return;
        next_ -= Time::deltaTime;
        if (next_ <= 0) Fire();
    }

private:
    // Restarts the timer from the full interval, so time overshot in the last frame is not carried
    // over: at 1.2 s the real gap is 1.2 s or up to a frame longer. Trigger and cross-fade are
    // independent, and an empty name skips its part.
    void Fire() {
        next_ = every;
        if (!trigger.empty()) anim_->SetTrigger(trigger);
        if (!crossFade.empty()) anim_->CrossFadeInFixedTime(crossFade, 0.25f);
    }
    Animator* anim_ = nullptr;
    float next_ = 0;
};

// Instantiates a registered prefab by name, turned yaw degrees about the vertical. Returns null
// for an unknown name, so callers that go on to use the object check it first and the figure is
// simply left out.
GameObject* Place(const char* prefab, Vector3 at, float yaw) {
    Prefab* p = Prefab::Find(prefab);
    if (!p) return nullptr;
    GameObject* go = Instantiate(*p, at, Quaternion::Euler(0, yaw, 0));
    return go;
}


}  // namespace

void BuildCharacterDemo() {
    // Must come before the first Place call, which looks prefabs up by name.
    RegisterModelPrefabs();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = GameTags::MainCamera;
    Camera* cam = camGo->AddComponent<Camera>();
    cam->backgroundColor = Color(0.72f, 0.86f, 0.95f, 1);
    cam->fieldOfView = 36;
    cam->farClipPlane = 90;
    camGo->transform->SetPosition(Vector3(0, 2.5f, -13.5f));
    camGo->transform->LookAt(Vector3(0, 1.75f, 0.5f));

    GameObject* sun = GameObject::Create("Directional Light");
    sun->AddComponent<Light>();
    sun->transform->SetEulerAngles(Vector3(48, 28, 0));

    GameObject* floor = shapes::Shape(PrimitiveType::Plane, "Ground", nullptr, {0, 0, 0}, {8, 1, 8}, Color(0.93f, 0.86f, 0.72f));
    // The box is 0.2 high and centred 0.1 below the origin, which puts its top face at y = 0,
    // level with the plane and the figures' feet.
    auto* floorCollider = floor->AddComponent<BoxCollider>();
    floorCollider->size = {10, 0.2f, 10};
    floorCollider->center = {0, -0.1f, 0};
    shapes::Shape(PrimitiveType::Cube, "Ground", nullptr, {0, 3.5f, 8}, {40, 7, 0.4f}, Color(0.55f, 0.78f, 0.62f));  // the field's wall

    // Players: each in a different clip, facing the camera.
    struct Pose {
        // One row per figure. The columns are copied into the Poser fields of the same meaning,
        // and a null trigger stands for none.
        const char* prefab;
        float speed, idleType, idleRand, victoryType;
        const char* trigger;
        float every;
        int layer;
    };
    const Pose poses[] = {
        {"Character_0", 0, 0, 2, 0, nullptr, 0, 0},      // arms crossed
        {"Character_1", 1, 0, 0, 0, nullptr, 0, 0},      // running
        {"Character_2", 0, 0, 0, 1, "Victory", 0, 0},    // jumping jacks
        {"Character_3", 0, 2, 0, 0, nullptr, 0, 0},      // caught on one leg
        {"Character_4", 0, 0, 0, 0, "Victory", 0, 0},    // fist pump
        {"Character_5", 0, 0, 0, 0, "Attack", 1.2f, 2},  // hammer swing
        {"Character_6", 0, 0, 0, 4, "Victory", 0, 0},    // arms up
        {"Character_7", 0, 0, 3, 0, nullptr, 0, 0},      // hands on hips
        {"Character_8", 0, 0, 0, 6, "Victory", 0, 0},    // chicken dance
        {"Character_9", 0, 0, 0, 0, "PullIdle", 0, 0},   // holding a rope
    };
    int count = (int)std::size(poses);
    for (int i = 0; i < count; ++i) {
        const Pose& p = poses[i];
        // Centres the row on x = 0 with 1.25 between neighbours: for ten figures, i = 0 gives -4.5
        // * 1.25 = -5.625 and i = 9 gives 5.625. Odd figures stand 0.9 nearer the camera, so the
        // row is staggered.
        float x = (i - (count - 1) / 2.0f) * 1.25f;
        float z = (i % 2) * -0.9f;
        // 180 faces the camera, and each step from the middle turns a figure 3 degrees more: i = 0
        // gets 165, i = 5 gets 180 and i = 9 gets 192.
        GameObject* go = Place(p.prefab, {x, 0, z}, 180 + (i - count / 2) * 3.0f);
        if (!go) continue;
        auto* poser = go->AddComponent<Poser>();
        poser->speed = p.speed;
        poser->idleType = p.idleType;
        poser->idleRand = p.idleRand;
        poser->victoryType = p.victoryType;
        // Building a std::string from a null pointer is undefined, so rows without a trigger keep
        // the empty default.
        if (p.trigger) poser->trigger = p.trigger;
        poser->every = p.every;
        poser->weaponLayer = p.layer;
    }
    // Guards at the ends: one aiming, one firing again and again.
    if (GameObject* g = Place("Guard_Circle", {-6.9f, 0, 1.4f}, 160)) g->GetComponent<Animator>()->SetBool("Aim", true);
    // A Poser is used here because the shot has to repeat: the Fire state is cross-faded into at
    // the start and again every 1.6 s.
    if (GameObject* g = Place("Guard_Triangle", {7.5f, 0, 0.4f}, 200)) {
        auto* poser = g->AddComponent<Poser>();
        poser->crossFade = "Fire";
        poser->every = 1.6f;
    }
    // This guard keeps the pose its prefab starts in, so there is nothing to set on it.
    if (GameObject* g = Place("Guard_Square", {-5.2f, 0, 3.4f}, 165)) (void)g;
    // The doll behind them, singing.
    if (GameObject* d = Place("Doll", {0, 0, 5.0f}, 180)) d->GetComponent<Animator>()->SetBool("Sing", true);
    // One knocked down: the ragdoll, from the pose it had.
    if (GameObject* fallen = Place("Character_10", {2.6f, 0, -2.6f}, 200)) {
        // It runs for half a second first, so the ragdoll takes over from a mid-stride pose.
        auto* poser = fallen->AddComponent<Poser>();
        poser->speed = 1;
        poser->ragdollAt = 0.5f;
    }
    // A few props on the ground.
    if (GameObject* b = Place("Prop_Bomb", {-4.8f, 0.25f, -2.2f}, 0)) b->transform->SetLocalScale({0.7f, 0.7f, 0.7f});
    if (GameObject* t = Place("Prop_CandyTin", {4.7f, 0.0f, -2.3f}, 0)) t->transform->SetLocalScale({0.9f, 1, 0.9f});
    // Five marbles in a zigzag: x goes from -3.6 to -2.88 in steps of 0.18, while z alternates
    // between -2.6 and -2.53.
    for (int i = 0; i < 5; ++i) Place("Prop_Marble", {-3.6f + 0.18f * i, 0.025f, -2.6f + 0.07f * (i % 2)}, 0);
}
