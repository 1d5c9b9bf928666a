/*
 * Builds the engine's basic meshes by formula, along with flat outlines triangulated and extruded
 * into solids. The generators gather vertices and triangles in a local Builder, which turns each
 * triangle to face the way its vertex normals point, so they can list corners in either direction.
 * Round solids go through Revolve, which sweeps a profile around the Y axis, and flat ends are
 * added by Disc. Extrude relies on Triangulate for its caps. Get makes each default shape on first
 * request and then hands out that same shared mesh, which CreatePrimitive puts on a new object.
 */
#include "engine/render/Primitives.h"

#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// v, n and uv run in parallel, one entry per vertex, and t holds three indices into them per
// triangle. Build moves the arrays out, so a Builder makes one mesh.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> t;
    int Add(Vector3 p, Vector3 nn, Vector2 u) {
        v.push_back(p);
        n.push_back(nn);
        uv.push_back(u);
        return (int)v.size() - 1;
    }
    // Winds each triangle so that it faces along its vertices' normals.
    void Tri(int a, int b, int c) {
        // The cross product gives the side that the order a, b, c faces. When it points against
        // the summed normals, swapping two corners reverses it. A triangle without area gives 0
        // and keeps its order.
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        Vector3 want = n[a] + n[b] + n[c];
        if (Vector3::Dot(face, want) < 0) std::swap(b, c);
        t.insert(t.end(), {a, b, c});
    }
    // Corners must follow each other around the quad, because it is split along the diagonal from
    // a to c.
    void QuadIdx(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    MeshPtr Build(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(t));
        return m;
    }
};

constexpr float kPi = Mathf::PI;

// A ring strip between two latitudes of a surface of revolution (radius and height per ring).
void Revolve(Builder& b, const std::vector<std::array<float, 4>>& rings, int segments) {
    // rings: radius, y, normal radial component, normal y component
    int base = (int)b.v.size();
    // Each ring gets segments + 1 vertices: the last lies on the first but has u = 1 instead of 0,
    // so a texture does not run backwards across the seam.
    for (size_t r = 0; r < rings.size(); ++r) {
        for (int s = 0; s <= segments; ++s) {
            float a = (float)s / segments * 2 * kPi;
            float c = std::cos(a), sn = std::sin(a);
            auto [rad, y, nr, ny] = rings[r];
            b.Add({c * rad, y, sn * rad}, Vector3(c * nr, ny, sn * nr).normalized(),
                  {(float)s / segments, rings.size() > 1 ? (float)r / (rings.size() - 1) : 0});
        }
    }
    int stride = segments + 1;
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            // a and c are the same step on neighbouring rings. A ring with radius near 0 is a
            // pole, where one side of the quad has no length, so one triangle is enough.
            int a = base + (int)r * stride + s, c = a + stride;
            if (rings[r][0] < 1e-6f)
                b.Tri(a, c + 1, c);
            else if (rings[r + 1][0] < 1e-6f)
                b.Tri(a, a + 1, c);
            else
                b.QuadIdx(a, a + 1, c + 1, c);
        }
}

// A fan around a centre vertex. The disc has its own rim vertices facing ny, so the edge to a
// curved side stays hard instead of being shaded smooth.
void Disc(Builder& b, float radius, float y, int segments, float ny) {
    int centre = b.Add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
    int first = (int)b.v.size();
    for (int s = 0; s <= segments; ++s) {
        float a = (float)s / segments * 2 * kPi;
        b.Add({std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
              {0.5f + std::cos(a) * 0.5f, 0.5f + std::sin(a) * 0.5f});
    }
    for (int s = 0; s < segments; ++s) b.Tri(centre, first + s, first + s + 1);
}

// Twice the signed area of the triangle: above 0 when a, b, c turn counter-clockwise, 0 when they
// lie on one line.
float Cross2(Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

MeshPtr Primitives::Cube(Vector3 size) {
    Builder b;
    Vector3 h = size * 0.5f;
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& nrm : axes) {
        // u must not be parallel to the face normal, so the top and bottom faces take X and the
        // others take Y.
        Vector3 u = std::fabs(nrm.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 w = Vector3::Cross(nrm, u);
        // The sum has 1 or -1 in each component, so scaling by the half size lands on a corner.
        // For the +X face u is Y and w is Z, which gives (h.x, -h.y, -h.z) here. Faces share no
        // vertices, which keeps the edges hard.
        int i0 = b.Add(Vector3::Scale(nrm - u - w, h), nrm, {0, 0});
        int i1 = b.Add(Vector3::Scale(nrm + u - w, h), nrm, {1, 0});
        int i2 = b.Add(Vector3::Scale(nrm + u + w, h), nrm, {1, 1});
        int i3 = b.Add(Vector3::Scale(nrm - u + w, h), nrm, {0, 1});
        b.QuadIdx(i0, i1, i2, i3);
    }
    return b.Build("Cube");
}

MeshPtr Primitives::Sphere(float radius, int lon, int lat) {
    Builder b;
    std::vector<std::array<float, 4>> rings;
    for (int r = 0; r <= lat; ++r) {
        float phi = kPi * r / lat - kPi / 2;  // bottom to top
        float c = std::cos(phi), s = std::sin(phi);
        rings.push_back({c * radius, s * radius, c, s});
    }
    // The cosine at the poles comes out near zero, not exactly zero, and grows with the radius. An
    // exact 0 makes Revolve treat these rings as poles.
    rings.front()[0] = rings.back()[0] = 0;
    Revolve(b, rings, lon);
    return b.Build("Sphere");
}

MeshPtr Primitives::Capsule(float radius, float height, int lon, int capRings) {
    Builder b;
    // Half the length of the straight part. The defaults give 2 * 0.5 - 0.5 = 0.5, so the tips lie
    // at y = 1 and -1. A height below twice the radius gives 0, which is a sphere.
    float half = Mathf::Max(0.0f, height * 0.5f - radius);
    std::vector<std::array<float, 4>> rings;
    for (int r = 0; r <= capRings; ++r) {
        float phi = -kPi / 2 + kPi / 2 * r / capRings;
        rings.push_back({std::cos(phi) * radius, -half + std::sin(phi) * radius, std::cos(phi), std::sin(phi)});
    }
    // The upper cap starts with a second equator ring. The band Revolve makes between it and the
    // last ring of the lower cap is the straight wall.
    for (int r = 0; r <= capRings; ++r) {
        float phi = kPi / 2 * r / capRings;
        rings.push_back({std::cos(phi) * radius, half + std::sin(phi) * radius, std::cos(phi), std::sin(phi)});
    }
    rings.front()[0] = rings.back()[0] = 0;
    Revolve(b, rings, lon);
    return b.Build("Capsule");
}

MeshPtr Primitives::Cylinder(float radius, float height, int seg) {
    Builder b;
    float h = height * 0.5f;
    Revolve(b, {{radius, -h, 1, 0}, {radius, h, 1, 0}}, seg);
    Disc(b, radius, h, seg, 1);
    Disc(b, radius, -h, seg, -1);
    return b.Build("Cylinder");
}

MeshPtr Primitives::Cone(float radius, float height, int seg) {
    Builder b;
    // Slanted side normals: perpendicular to the slope.
    float len = std::sqrt(radius * radius + height * height);
    // With radius 0.5 and height 1 the normal is about (0.894, 0.447), at right angles to the
    // slope (-0.5, 1). The tip ring repeats its point once per step, each with its own normal.
    float nr = height / len, ny = radius / len;
    Revolve(b, {{radius, 0, nr, ny}, {0, height, nr, ny}}, seg);
    Disc(b, radius, 0, seg, -1);
    return b.Build("Cone");
}

MeshPtr Primitives::Torus(float R, float r, int maj, int mnr) {
    Builder b;
    for (int i = 0; i <= maj; ++i) {
        float a = (float)i / maj * 2 * kPi;
        Vector3 dir(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= mnr; ++j) {
            float c = (float)j / mnr * 2 * kPi;
            // dir points from the axis to the middle of the tube, and the normal turns from dir
            // towards Y as c grows.
            Vector3 nrm = dir * std::cos(c) + Vector3(0, std::sin(c), 0);
            b.Add(dir * R + nrm * r, nrm, {(float)i / maj, (float)j / mnr});
        }
    }
    for (int i = 0; i < maj; ++i)
        for (int j = 0; j < mnr; ++j) {
            // Each step around the ring holds mnr + 1 vertices, seam included, so c is the same
            // tube point one step further.
            int a = i * (mnr + 1) + j, c = a + mnr + 1;
            b.QuadIdx(a, a + 1, c + 1, c);
        }
    return b.Build("Torus");
}

MeshPtr Primitives::Plane(float w, float d, int div) {
    Builder b;
    // At least one cell, which also keeps the divisions below from dividing by zero.
    div = Mathf::Max(1, div);
    for (int z = 0; z <= div; ++z)
        for (int x = 0; x <= div; ++x) {
            float u = (float)x / div, v = (float)z / div;
            b.Add({(u - 0.5f) * w, 0, (v - 0.5f) * d}, {0, 1, 0}, {u, v});
        }
    for (int z = 0; z < div; ++z)
        for (int x = 0; x < div; ++x) {
            int a = z * (div + 1) + x;
            // A row holds div + 1 vertices. With div 10, the first cell uses 0, 1, 12 and 11.
            b.QuadIdx(a, a + 1, a + div + 2, a + div + 1);
        }
    return b.Build("Plane");
}

MeshPtr Primitives::Quad(float w, float h) {
    Builder b;
    Vector3 n(0, 0, -1);
    int a = b.Add({-w / 2, -h / 2, 0}, n, {0, 0});
    int c = b.Add({w / 2, -h / 2, 0}, n, {1, 0});
    int d = b.Add({w / 2, h / 2, 0}, n, {1, 1});
    int e = b.Add({-w / 2, h / 2, 0}, n, {0, 1});
    b.QuadIdx(a, c, d, e);
    return b.Build("Quad");
}

std::vector<int> Primitives::Triangulate(const std::vector<Vector2>& pts) {
    std::vector<int> out;
    int n = (int)pts.size();
    if (n < 3) return out;
    float area = 0;
    for (int i = 0; i < n; ++i) {
        const Vector2 &p = pts[i], &q = pts[(i + 1) % n];
        // The sum is twice the signed area, negative for a clockwise outline, whose indices are
        // then taken in reverse.
        area += p.x * q.y - q.x * p.y;
    }
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = area >= 0 ? i : n - 1 - i;  // work counter-clockwise
    int guard = 0;
    // Each pass takes one vertex out of idx, either as the tip of an ear or as a dropped one, so n
    // points need n - 3 passes. For a unit square the first ear is {3, 0, 1}, and {1, 2, 3} is
    // left for the end.
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        int m = (int)idx.size();
        for (int i = 0; i < m; ++i) {
            int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Cross2(a, b, c) <= 1e-9f) continue;  // reflex or degenerate
            bool inside = false;
            for (int j = 0; j < m && !inside; ++j) {
                int k = idx[j];
                if (k == ia || k == ib || k == ic) continue;
                Vector2 p = pts[k];
                // Points on an edge count as inside, so an ear that merely touches another vertex
                // is not cut yet.
                inside = Cross2(a, b, p) >= 0 && Cross2(b, c, p) >= 0 && Cross2(c, a, p) >= 0;
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {  // degenerate outline: drop a vertex rather than loop
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3 && Cross2(pts[idx[0]], pts[idx[1]], pts[idx[2]]) > 1e-9f)
        out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

MeshPtr Primitives::Extrude(const std::vector<Vector2>& outline, float depth) {
    Builder b;
    std::vector<Vector2> pts;
    for (const Vector2& p : outline)
        if (pts.empty() || (p - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(p);
    if (pts.size() > 1 && (pts.front() - pts.back()).sqrMagnitude() <= 1e-12f) pts.pop_back();
    if (pts.size() < 3) return b.Build("Extruded");
    std::vector<int> tris = Triangulate(pts);
    float hz = depth * 0.5f;
    // Caps: front faces -Z (towards a default camera), back faces +Z.
    Bounds bb;
    // Starts from the first point, so that the origin does not widen the box.
    bb.SetMinMax(Vector3(pts[0].x, pts[0].y, 0), Vector3(pts[0].x, pts[0].y, 0));
    for (auto& p : pts) bb.Encapsulate(Vector3(p.x, p.y, 0));
    Vector3 mn = bb.min(), sz = bb.size();
    auto uvOf = [&](Vector2 p) {
        return Vector2(sz.x > 0 ? (p.x - mn.x) / sz.x : 0, sz.y > 0 ? (p.y - mn.y) / sz.y : 0);
    };
    for (float side : {-1.0f, 1.0f}) {
        int base = (int)b.v.size();
        for (auto& p : pts) b.Add({p.x, p.y, side * hz}, {0, 0, side}, uvOf(p));
        // Both caps use the same triangles, shifted to their own vertices. Their normals are
        // opposite, so Tri reverses the winding on one of them.
        for (size_t i = 0; i + 2 < tris.size(); i += 3) b.Tri(base + tris[i], base + tris[i + 1], base + tris[i + 2]);
    }
    // Sides: one quad per edge with its own normal.
    float area = 0;
    int n = (int)pts.size();
    for (int i = 0; i < n; ++i) area += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    float perim = 0;
    for (int i = 0; i < n; ++i) {
        Vector2 p = pts[i], q = pts[(i + 1) % n];
        Vector2 e = q - p;
        // Turns the edge a quarter turn outwards. On a counter-clockwise outline the bottom edge
        // (1, 0) gives (0, -1).
        Vector2 out2 = area >= 0 ? Vector2(e.y, -e.x) : Vector2(-e.y, e.x);
        Vector3 nrm = Vector3(out2.x, out2.y, 0).normalized();
        float len = e.magnitude();
        // u counts the distance walked along the outline, in the outline's units, while v goes
        // from 0 to 1 across the depth.
        int a = b.Add({p.x, p.y, -hz}, nrm, {perim, 0});
        int c = b.Add({q.x, q.y, -hz}, nrm, {perim + len, 0});
        int d = b.Add({q.x, q.y, hz}, nrm, {perim + len, 1});
        int f = b.Add({p.x, p.y, hz}, nrm, {perim, 1});
        b.QuadIdx(a, c, d, f);
        perim += len;
    }
    return b.Build("Extruded");
}

MeshPtr Primitives::Get(PrimitiveType type) {
    // One slot per PrimitiveType value, indexed by it, so a new type needs a larger array and a
    // case below. m refers to the slot, so assigning it fills the cache.
    static MeshPtr cache[8];
    MeshPtr& m = cache[(int)type];
    if (m) return m;
    switch (type) {
        case PrimitiveType::Sphere:
            m = Sphere();
            break;
        case PrimitiveType::Capsule:
            m = Capsule();
            break;
        case PrimitiveType::Cylinder:
            m = Cylinder();
            break;
        case PrimitiveType::Cube:
            m = Cube();
            break;
        case PrimitiveType::Plane:
            m = Plane();
            break;
        case PrimitiveType::Quad:
            m = Quad();
            break;
        case PrimitiveType::Cone:
            m = Cone();
            break;
        case PrimitiveType::Torus:
            m = Torus();
            break;
    }
    return m;
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name) {
    // Must stay in the order of PrimitiveType, whose value is the index.
    static const char* names[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad", "Cone", "Torus"};
    GameObject* go = GameObject::Create(name.empty() ? names[(int)type] : name);
    go->AddComponent<MeshFilter>()->sharedMesh = Primitives::Get(type);
    go->AddComponent<MeshRenderer>();
    return go;
}

}  // namespace engine
