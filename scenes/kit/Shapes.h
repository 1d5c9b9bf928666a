#pragma once
// Shapes and paint for the scenes we author in code: a primitive placed under a parent with a material of its own.
//
//   shapes::Shape(PrimitiveType::Cube, "Ground", root, {0, -0.5f, 0}, {20, 1, 40}, sand, shapes::Ground);
//
// Flags (combine with |):
//   Decor   a picture only, no collider (the default)
//   Solid   a box collider over the shape's unit cube (scaled with it)
//   Unlit   unlit paint: lines, signs and markers that must read the same in shade
//   Ground  solid, on layer "Envi" and tagged "Envi": walkable ground and walls
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace shapes {

enum ShapeFlags : unsigned {
    Decor = 0,
    Solid = 1u << 0,
    Unlit = 1u << 1,
    Ground = Solid | 1u << 2,
};

// A new material of colour `c`; a colour with alpha below 1 blends.
engine::MaterialPtr Paint(engine::Color c, bool unlit = false);

// The primitive at `position` (local to `parent`, which may be null), scaled to `scale`.
engine::GameObject* Shape(engine::PrimitiveType type, const std::string& name, engine::Transform* parent,
                          engine::Vector3 position, engine::Vector3 scale, engine::Color color, unsigned flags = Decor);

// The small unlit ball `height` metres above a gamer's feet (a look-at target, a warning light).
engine::GameObject* Marker(const std::string& name, engine::Transform* parent, float height, engine::Color color);

// An invisible trigger box of `size` at `position` (world space when `parent` is null).
engine::BoxCollider* TriggerBox(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                                engine::Vector3 size);

}  // namespace shapes
