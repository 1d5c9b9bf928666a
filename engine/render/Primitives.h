#pragma once
// Mesh generators for the built-in shapes, and objects made from them.
//
// Sizes follow the original engine's primitives: a unit cube, a sphere of diameter 1, a capsule and a cylinder
// 2 high with radius 0.5 (along Y), a 10 x 10 plane on XZ facing up, a 1 x 1 quad on XY facing -Z.
// Every generated mesh has normals and uvs; front faces wind clockwise seen from outside.
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

class GameObject;

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone, Torus };

struct Primitives {
    // Shared, cached instances (never modify them: copy with std::make_shared<Mesh>(*mesh) first).
    static MeshPtr Get(PrimitiveType type);

    static MeshPtr Cube(Vector3 size = Vector3::one());
    static MeshPtr Sphere(float radius = 0.5f, int longitude = 24, int latitude = 16);
    static MeshPtr Capsule(float radius = 0.5f, float height = 2.0f, int longitude = 20, int capRings = 6);
    static MeshPtr Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static MeshPtr Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static MeshPtr Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 32,
                         int minorSegments = 12);
    static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int divisions = 10);
    static MeshPtr Quad(float width = 1.0f, float height = 1.0f);
    // A closed 2D outline on XY (either winding, no self-intersection) extruded along Z from -depth/2 to +depth/2,
    // with flat caps and hard side edges. Fewer than 3 distinct points gives an empty mesh.
    static MeshPtr Extrude(const std::vector<Vector2>& outline, float depth);
    // Ear-clipping triangulation of a simple polygon; indices into the outline, counter-clockwise triangles.
    static std::vector<int> Triangulate(const std::vector<Vector2>& outline);
};

// A new object with a MeshFilter and a MeshRenderer of the shape and the default lit material.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = {});

}  // namespace engine
