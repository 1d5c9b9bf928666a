/*
 * Makes coloured primitives, markers and trigger boxes for scenes built in code. Shape is the
 * centre: it paints through Paint, and Marker is a preset of it.
 */
#include "scenes/kit/Shapes.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

namespace shapes {

MaterialPtr Paint(Color c, bool unlit) {
    auto m = Material::Create(c, unlit ? ShadingModel::Unlit : ShadingModel::Lit);
    // An alpha of 0.55 blends; exactly 1 stays opaque.
    if (c.a < 1) m->blendMode = BlendMode::Transparent;
    return m;
}

GameObject* Shape(PrimitiveType type, const std::string& name, Transform* parent, Vector3 position, Vector3 scale,
                  Color color, unsigned flags) {
    GameObject* go = CreatePrimitive(type, name);
    go->transform->SetParent(parent, false);
    go->transform->SetLocalPosition(position);
    go->transform->SetLocalScale(scale);
    if (auto* r = go->GetComponent<MeshRenderer>()) r->SetMaterial(Paint(color, flags & Unlit));
    if (flags & Solid) go->AddComponent<BoxCollider>();
    // Ground contains the Solid bit, so both bits are compared: Solid alone gives 1 against 5 and
    // keeps its default layer and tag, while Ground has already got its collider above.
    if ((flags & Ground) == Ground) {
        go->layer = GameLayers::Envi;
        go->tag = GameTags::Envi;
    }
    return go;
}

GameObject* Marker(const std::string& name, Transform* parent, float height, Color color) {
    return Shape(PrimitiveType::Sphere, name, parent, Vector3(0, height, 0), Vector3(0.28f, 0.28f, 0.28f), color,
                 Unlit);
}

BoxCollider* TriggerBox(const std::string& name, Transform* parent, Vector3 position, Vector3 size) {
    GameObject* go = GameObject::Create(name, parent);
    // Placed in world space, whereas Shape's position is local to the parent.
    go->transform->SetPosition(position);
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return box;
}

}  // namespace shapes
