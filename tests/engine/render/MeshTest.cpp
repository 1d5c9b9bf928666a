/*
 * Checks mesh geometry by its numbers, without drawing: the built-in shapes by their triangles,
 * and Mesh by what its streams, normals, bounds and version do after edits. Winding runs through
 * the shape tests: for a triangle a, b, c the cross product of b - a and c - a must point to the
 * visible side. Closed shapes share one helper that tests against an inner point, while the plane
 * and quad are tested against one axis. Bad input must leave a mesh unchanged or give an empty
 * one.
 */
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Every triangle of a closed primitive faces away from the centre (clockwise seen from outside), its normals
// point out, and the bounds hold every vertex.
void ExpectOutwardAndBounded(const Mesh& m, Vector3 centre) {
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    // The sizes must match before the loop, which indexes the normals with vertex indices. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(n.size(), v.size());
    ASSERT_EQ(m.uv().size(), v.size());
    ASSERT_GT(t.size(), 0u);
    for (size_t i = 0; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a);
        // With almost no area the direction of the cross product is rounding noise, so neither
        // check below would mean anything.
        if (face.sqrMagnitude() < 1e-12f) continue;  // pole slivers
        Vector3 mid = (a + b + c) / 3.0f;
        EXPECT_GT(Vector3::Dot(face, n[t[i]] + n[t[i + 1]] + n[t[i + 2]]), 0) << m.name << " tri " << i / 3;
        // This holds because the shapes passed in are convex: seen from a point inside, each face
        // plane lies further out. The small negative limit absorbs rounding.
        EXPECT_GE(Vector3::Dot(face, mid - centre), -1e-5f) << m.name << " tri " << i / 3;
    }
    for (const Vector3& p : v) EXPECT_TRUE(m.bounds().Contains(p)) << m.name;
}

}  // namespace

TEST(PrimitivesTest, ClosedShapesFaceOutwardWithTheOriginalSizes) {
    struct Case {
        MeshPtr mesh;
        Vector3 centre, size;
    };
    Case cases[] = {
        {Primitives::Cube(), {}, {1, 1, 1}},
        {Primitives::Sphere(), {}, {1, 1, 1}},
        {Primitives::Capsule(), {}, {1, 2, 1}},
        {Primitives::Cylinder(), {}, {1, 2, 1}},
        {Primitives::Cone(0.5f, 1), {0, 0.3f, 0}, {1, 1, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mesh->name);
        ExpectOutwardAndBounded(*c.mesh, c.centre);
        Vector3 s = c.mesh->bounds().size();
        EXPECT_NEAR(s.x, c.size.x, 0.02f);
        EXPECT_NEAR(s.y, c.size.y, 0.02f);
        EXPECT_NEAR(s.z, c.size.z, 0.02f);
    }
}

TEST(PrimitivesTest, PlaneFacesUpAndQuadFacesTheDefaultCamera) {
    auto plane = Primitives::Plane();
    EXPECT_NEAR(plane->bounds().size().x, 10, 1e-4f);
    EXPECT_NEAR(plane->bounds().size().y, 0, 1e-6f);
    const auto& v = plane->vertices();
    const auto& t = plane->triangles();
    for (size_t i = 0; i < t.size(); i += 3)
        EXPECT_GT(Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0);
    auto quad = Primitives::Quad();
    const auto& q = quad->vertices();
    const auto& qt = quad->triangles();
    // Seen from a camera at -Z looking +Z, the front is the -Z side.
    EXPECT_LT(Vector3::Cross(q[qt[1]] - q[qt[0]], q[qt[2]] - q[qt[0]]).z, 0);
}

TEST(PrimitivesTest, ExtrudeTriangulatesConcaveOutlinesOfEitherWinding) {
    // An L shape: concave, area 3.
    std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reverse : {false, true}) {
        auto pts = l;
        if (reverse) std::reverse(pts.begin(), pts.end());
        std::vector<int> tris = Primitives::Triangulate(pts);
        ASSERT_EQ(tris.size(), 12u);  // n - 2 triangles
        // Positive triangles that add up to 3 show that the notch stays open: the 2 x 2 square
        // less the 1 x 1 notch is 3, while filling out to the convex hull would give 3.5.
        float area = 0;
        for (size_t i = 0; i < tris.size(); i += 3) {
            Vector2 a = pts[tris[i]], b = pts[tris[i + 1]], c = pts[tris[i + 2]];
            float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // The indices refer to the outline as passed, so a reversed outline must still yield
            // counter-clockwise triangles.
            EXPECT_GT(cross, 0);
            area += cross / 2;
        }
        EXPECT_NEAR(area, 3, 1e-4f);
        auto mesh = Primitives::Extrude(pts, 0.5f);
        EXPECT_NEAR(mesh->bounds().size().z, 0.5f, 1e-5f);
        EXPECT_EQ(mesh->triangleCount(), 4 * 2 + 6 * 2);  // two caps of 4, six sides of 2
        for (size_t i = 0; i < mesh->triangles().size(); i += 3) {
            const auto& v = mesh->vertices();
            const auto& t = mesh->triangles();
            const auto& n = mesh->normals();
            EXPECT_GT(Vector3::Dot(Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]), n[t[i]]), 0);
        }
    }
    // Two points enclose nothing, and the four below fold back onto one segment. Both give a mesh
    // with no vertices, not a null pointer.
    EXPECT_EQ(Primitives::Extrude({{0, 0}, {1, 1}}, 1)->vertexCount(), 0);
    EXPECT_EQ(Primitives::Extrude({{0, 0}, {1, 0}, {1, 0}, {0, 0}}, 1)->vertexCount(), 0);
}

TEST(MeshTest, StreamsAreWritableAndDerivedDataFollows) {
    Mesh m("tri");
    uint32_t v0 = m.version();
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetTriangles({0, 1, 2});
    EXPECT_GT(m.version(), v0);
    // The edges are (0, 1, 0) and (1, 0, 0), and their cross product is (0, 0, -1).
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 3u);
    // Clockwise seen from -Z: the normal points to -Z.
    EXPECT_NEAR(m.normals()[0].z, -1, 1e-5f);
    EXPECT_EQ(m.bounds().max(), Vector3(1, 1, 0));
    m.Transform(Matrix4x4::Translate({0, 0, 5}));
    EXPECT_EQ(m.bounds().center, Vector3(0.5f, 0.5f, 5));

    testing_support::LogCapture log;
    Log::SetConsole(false);
    // With three vertices the highest valid index is 2. A refused call keeps the previous triangle
    // list whole.
    m.SetTriangles({0, 1, 3});  // out of range: refused
    m.SetTriangles({0, 1});     // not whole triangles: refused
    Log::SetConsole(true);
    EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log.Count("[Mesh]"), 2);
}

TEST(MeshTest, AppendOffsetsIndicesAndFillsMissingStreams) {
    // A copy, so that Append changes this mesh and not the one the primitive returned.
    Mesh a(*Primitives::Cube());
    Mesh b("bare");
    b.SetVertices({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}});
    b.SetTriangles({0, 1, 2});
    int before = a.vertexCount();
    a.Append(b);
    EXPECT_EQ(a.vertexCount(), before + 3);
    EXPECT_EQ(a.normals().size(), a.vertices().size());
    EXPECT_EQ(a.uv().size(), a.vertices().size());
    // The last index of b is 2, and it moves up by the number of vertices that were there before.
    EXPECT_EQ(a.triangles().back(), before + 2);
    // No vertex sits at (6, 6, 5); it is the corner of the box around b, so the bounds must have
    // grown to take in all of b.
    EXPECT_TRUE(a.bounds().Contains({6, 6, 5}));
}
