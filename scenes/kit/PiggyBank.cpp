/*
 * Builds the bank out of primitive shapes under one root object, then attaches the PiggyMoneys
 * component and gives it a drop point and a bill template. Body, balloons and drop point are all
 * placed in the root's local space, so moving or turning the root carries everything along.
 */
#include "scenes/kit/PiggyBank.h"

#include "core/PiggyMoneys.h"
#include "engine/core/Prefab.h"
#include "engine/render/LineRenderer.h"
#include "foundation/ObjectPool.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

namespace {

const Color kPink(0.98f, 0.62f, 0.74f), kDeep(0.9f, 0.44f, 0.6f), kDark(0.22f, 0.12f, 0.16f);

// The bank itself, in its own space: snout towards +z, belly at the origin's height + 0.9.
void BuildPig(Transform* pig) {
    using shapes::Shape;
    Shape(PrimitiveType::Sphere, "Body", pig, {0, 1.0f, 0}, {2.1f, 1.8f, 2.6f}, kPink);
    // The quarter turn about x lays the cylinder's axis along z, so its flat end faces forward and
    // its thin 0.14 scale becomes the snout's depth.
    Shape(PrimitiveType::Cylinder, "Snout", pig, {0, 1.05f, 1.28f}, {0.8f, 0.14f, 0.66f}, kDeep)
        ->transform->SetLocalEulerAngles({90, 0, 0});
    // Each pass builds one side of the face and body, with s mirroring the x positions and the
    // ear's yaw.
    for (float s : {-1.0f, 1.0f}) {
        Shape(PrimitiveType::Sphere, "Nostril", pig, {s * 0.15f, 1.06f, 1.43f}, {0.12f, 0.18f, 0.05f}, kDark);
        Shape(PrimitiveType::Sphere, "Eye", pig, {s * 0.42f, 1.45f, 1.02f}, {0.16f, 0.2f, 0.1f}, kDark);
        Shape(PrimitiveType::Sphere, "Cheek", pig, {s * 0.68f, 1.05f, 0.95f}, {0.3f, 0.2f, 0.1f},
              Color(1, 0.48f, 0.6f));
        GameObject* ear = Shape(PrimitiveType::Cube, "Ear", pig, {s * 0.55f, 1.88f, 0.6f}, {0.42f, 0.42f, 0.1f}, kDeep);
        ear->transform->SetLocalEulerAngles({-20, s * 25, 45});
        for (float z : {-0.7f, 0.7f})
            Shape(PrimitiveType::Cylinder, "Leg", pig, {s * 0.55f, 0.22f, z}, {0.42f, 0.22f, 0.42f}, kDeep);
    }
    Shape(PrimitiveType::Sphere, "Tail", pig, {0, 1.2f, -1.32f}, {0.22f, 0.22f, 0.22f}, kDeep);
    // The coin slot on the back, and the opening under the belly the bills drop from.
    Shape(PrimitiveType::Cube, "Slot", pig, {0, 1.9f, -0.2f}, {0.12f, 0.04f, 0.6f}, kDark);
    Shape(PrimitiveType::Cylinder, "Opening", pig, {0, 0.12f, 0}, {0.7f, 0.02f, 0.7f}, kDark);
}

// Three balloons on strings over the bank: what keeps it up.
void BuildBalloons(Transform* pig) {
    const struct {
        Vector3 at;
        Color color;
    } balloons[] = {
        {{-0.9f, 4.6f, 0.2f}, Color(1, 0.84f, 0.25f)},
        {{0.2f, 5.1f, -0.3f}, Color(0.35f, 0.7f, 1)},
        {{1.0f, 4.5f, 0.4f}, Color(0.38f, 0.85f, 0.55f)},
    };
    for (const auto& b : balloons) {
        shapes::Shape(PrimitiveType::Sphere, "Balloon", pig, b.at, {0.9f, 1.05f, 0.9f}, b.color);
        GameObject* go = GameObject::Create("String", pig);
        auto* line = go->AddComponent<LineRenderer>();
        // Local points keep the string tied to bank and balloon wherever the root is placed or
        // turned.
        line->useWorldSpace = false;
        line->startWidth = line->endWidth = 0.03f;
        line->startColor = line->endColor = Color(0.95f, 0.95f, 0.95f);
        line->SetMaterial(shapes::Paint(Color(0.95f, 0.95f, 0.95f), true));
        // The string starts near the top of the back and ends half a unit below the balloon's
        // centre, close to its lower edge.
        line->SetPositions({{0, 1.85f, 0}, b.at - Vector3(0, 0.5f, 0)});
    }
}

}  // namespace

PiggyMoneys* BuildPiggyBank(RoundSceneKit& kit, Vector3 position, float yaw) {
    GameObject* root = GameObject::Create("PiggyBank", kit.world->transform);
    // The root's origin lies 0.9 below the requested position: a y of 6.5 puts it at 5.6, and
    // StartPos, 0.05 higher, at 5.65.
    root->transform->SetPosition(position - Vector3(0, 0.9f, 0));
    root->transform->SetEulerAngles({0, yaw, 0});
    BuildPig(root->transform);
    BuildBalloons(root->transform);
    GameObject* start = GameObject::Create("StartPos", root->transform);
    start->transform->SetLocalPosition({0, 0.05f, 0});

    GameObject* bill = GameplayContent::MakeTemplate("Fx_Money", kit.templates->transform);
    ObjectPool::CreatePool(bill, 24);  // the opening burst without a new object
    // The scope is open before the component is added and lasts until the return, so both
    // references are assigned inside it. The bank gets the same template object that the pool was
    // created for.
    ConstructionScope scope(root);
    auto* bank = root->AddComponent<PiggyMoneys>();
    bank->startPos = start->transform;
    bank->moneyPrefab = bill;
    return bank;
}
