/*
 * Turns a closed 2D curve into a candy with meshes, bodies, triggers and detectors. Dense draws
 * the fine curve, CandyOutline resamples it into m points, and BuildCandy offsets those along
 * their normals to get the edges of the groove and the inner ring. All these curves keep the same
 * m points in the same order, so one index i names a segment everywhere and pieceOf[i] gives its
 * outer piece and its shape chunk. Parents are built before what hangs on them: outer pieces
 * before segments, chunks before ring detectors. Plan coordinates are 2D with y pointing away from
 * the camera, and At lifts them to a height.
 */
#include "scenes/rounds/DalgonaCandy.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TriggerZone.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/CutDetector.h"
#include "minigames/dalgona/OutDetector.h"

using namespace engine;

namespace dalgona {

namespace {

constexpr float kPi = 3.14159265f;

const Color kCaramel(0.93f, 0.66f, 0.27f);
const Color kCaramelTop(0.97f, 0.74f, 0.34f);
const Color kCaramelSide(0.78f, 0.5f, 0.18f);
const Color kShape(0.99f, 0.8f, 0.42f);  // the pressed shape reads a little lighter
const Color kGroove(0.72f, 0.45f, 0.16f);
const Color kHint(0.42f, 0.22f, 0.07f);

Vector3 At(Vector2 p, float y) { return Vector3(p.x, y, p.y); }
// Positive when b lies anticlockwise of a, and equal to twice the signed area of the triangle they
// span with the origin.
float Cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Flat-shaded triangles with vertex colours; each is wound to face `normal`.
struct MeshMaker {
    // v, n and c run in parallel, one entry per vertex, and t indexes them. Triangles never share
    // vertices, so each keeps its own normal and colour and the edges stay hard.
    std::vector<Vector3> v, n;
    std::vector<Color> c;
    std::vector<int> t;
    void Tri(Vector3 a, Vector3 b, Vector3 d, Vector3 normal, Color col) {
        // Callers may pass the corners in either direction: a triangle whose winding disagrees
        // with `normal` gets two corners swapped.
        if (Vector3::Dot(Vector3::Cross(b - a, d - a), normal) < 0) std::swap(b, d);
        for (Vector3 p : {a, b, d}) {
            t.push_back((int)v.size());
            v.push_back(p);
            n.push_back(normal);
            c.push_back(col);
        }
    }
    // The corners must follow each other round the edge, since the split runs along the diagonal
    // a-d; crossed corners would make overlapping triangles.
    void Quad(Vector3 a, Vector3 b, Vector3 d, Vector3 e, Vector3 normal, Color col) {
        Tri(a, b, d, normal, col);
        Tri(a, d, e, normal, col);
    }
    // A wall from the edge a-b on the top down to `down` metres lower, facing away from `inside`.
    void Wall(Vector3 a, Vector3 b, float down, Vector3 inside, Color col) {
        Vector3 nrm = Vector3::Cross(b - a, Vector3::up()).normalized();
        // `inside` only picks which of the two sides the wall faces, so any point clearly behind
        // the wall will do.
        if (Vector3::Dot(nrm, (a + b) * 0.5f - inside) < 0) nrm = -nrm;
        Quad(a, b, b - Vector3(0, down, 0), a - Vector3(0, down, 0), nrm, col);
    }
    // Moves the arrays into the mesh, so a maker serves for one Build and must be filled
    // completely beforehand.
    MeshPtr Build(const std::string& name) {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(std::move(v));
        m->SetNormals(std::move(n));
        m->SetColors(std::move(c));
        m->SetTriangles(std::move(t));
        m->RecalculateBounds();
        return m;
    }
};

GameObject* MeshObject(const std::string& name, Transform* parent, MeshMaker& mm, bool unlit = false) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = GameLayers::Candy;
    go->AddComponent<MeshFilter>()->sharedMesh = mm.Build(name);
    auto mat = Material::Create(Color::white(), unlit ? ShadingModel::Unlit : ShadingModel::Lit);
    go->AddComponent<MeshRenderer>()->sharedMaterial = mat;
    return go;
}

// ---- outlines ----

// A polygon with every corner rounded to radius `r` (concave corners too).
std::vector<Vector2> Rounded(const std::vector<Vector2>& corners, float r) {
    std::vector<Vector2> out;
    const int n = (int)corners.size();
    for (int i = 0; i < n; ++i) {
        Vector2 c = corners[i], a = corners[(i + n - 1) % n], b = corners[(i + 1) % n];
        Vector2 da = (a - c).normalized(), db = (b - c).normalized();
        // Half the angle between the two edges fixes the rounding circle: it touches them r /
        // tan(half) from the corner, and its centre lies r / sin(half) away on the bisector. For
        // the triangle, half is 30 degrees and r is 0.14, giving about 0.24 and 0.28. Edges must
        // be long enough for the touching points of neighbouring corners not to pass each other.
        float half = std::acos(std::clamp(Vector2::Dot(da, db), -1.0f, 1.0f)) * 0.5f;
        float d = r / std::tan(half);
        Vector2 t1 = c + da * d, t2 = c + db * d;
        Vector2 centre = c + (da + db).normalized() * (r / std::sin(half));
        float a1 = std::atan2(t1.y - centre.y, t1.x - centre.x), a2 = std::atan2(t2.y - centre.y, t2.x - centre.x);
        // Wrapped into -pi to pi, the sweep takes the short way between the touching points. Its
        // sign turns the arc one way at convex corners and the other way at concave ones.
        float sweep = a2 - a1;
        while (sweep > kPi) sweep -= 2 * kPi;
        while (sweep < -kPi) sweep += 2 * kPi;
        // Both ends are included, so a corner gives nine points; the straight edges need none,
        // being the gaps between one arc's end and the next one's start.
        for (int k = 0; k <= 8; ++k) {
            float ang = a1 + sweep * (float)k / 8;
            out.push_back(centre + Vector2(std::cos(ang), std::sin(ang)) * r);
        }
    }
    return out;
}

std::vector<Vector2> Dense(CandyShape shape) {
    std::vector<Vector2> p;
    switch (shape) {
        case CandyShape::Circle:
            for (int i = 0; i < 256; ++i) {
                float a = 2 * kPi * (float)i / 256;
                p.push_back(Vector2(std::cos(a), std::sin(a)) * 0.78f);
            }
            break;
        case CandyShape::Triangle: {
            std::vector<Vector2> c;
            for (int i = 0; i < 3; ++i) {
                float a = kPi * 0.5f + 2 * kPi * (float)i / 3;
                c.push_back(Vector2(std::cos(a), std::sin(a)) * 1.02f - Vector2(0, 0.08f));
            }
            p = Rounded(c, 0.14f);
            break;
        }
        case CandyShape::Star: {
            std::vector<Vector2> c;
            for (int i = 0; i < 10; ++i) {
                float a = kPi * 0.5f + kPi * (float)i / 5;
                c.push_back(Vector2(std::cos(a), std::sin(a)) * (i % 2 == 0 ? 1.0f : 0.56f));
            }
            p = Rounded(c, 0.07f);
            break;
        }
        case CandyShape::Heart:
            // The classic parametric heart, lobes away from the camera, centred where every ray from the middle
            // meets its outline once.
            for (int i = 0; i < 360; ++i) {
                float t = 2 * kPi * (float)i / 360;
                float x = 16 * std::pow(std::sin(t), 3.0f);
                // At t = 0 this is 13 - 5 - 2 - 1 = 5, which ends up at 0.19 after the shift and
                // scale: the notch between the lobes. At t = pi it is -17, which ends up at about
                // -1.0: the tip towards the camera.
                float y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
                p.push_back(Vector2(x, y - 1.5f) * 0.054f);
            }
            break;
    }
    // Anticlockwise seen from above.
    float area = 0;
    // Sums to twice the signed area, of which only the sign matters. The heart's formula runs
    // clockwise, so it is the one that gets reversed; Normals relies on the direction being
    // anticlockwise.
    for (size_t i = 0; i < p.size(); ++i) area += Cross2(p[i], p[(i + 1) % p.size()]);
    if (area < 0) std::reverse(p.begin(), p.end());
    return p;
}

// The outline's outward normal at each point (the mean of its two segments').
std::vector<Vector2> Normals(const std::vector<Vector2>& p) {
    const int n = (int)p.size();
    std::vector<Vector2> out(n);
    for (int i = 0; i < n; ++i) {
        Vector2 e0 = p[i] - p[(i + n - 1) % n], e1 = p[(i + 1) % n] - p[i];
        // On an anticlockwise curve the outside is on the right of the direction of travel, and
        // (y, -x) is that right-hand turn: an edge going (0, 1) gives (1, 0).
        Vector2 n0 = Vector2(e0.y, -e0.x).normalized(), n1 = Vector2(e1.y, -e1.x).normalized();
        out[i] = (n0 + n1).normalized();
    }
    return out;
}

// Positive d moves outwards, negative inwards. Points keep their index, so the results can be
// joined to the source curve point by point. At sharp corners the strip gets a little narrower
// than d, as each point moves along the mean normal.
std::vector<Vector2> Offset(const std::vector<Vector2>& p, const std::vector<Vector2>& normals, float d) {
    std::vector<Vector2> out(p.size());
    for (size_t i = 0; i < p.size(); ++i) out[i] = p[i] + normals[i] * d;
    return out;
}

float Angle(Vector2 p) { return std::atan2(p.y, p.x); }
Vector2 Dir(float a) { return Vector2(std::cos(a), std::sin(a)); }

// The angle of b, unwrapped to follow a going anticlockwise.
float After(float a, Vector2 b) {
    // The result lies between a and a + 2 pi: with a = 3.1 and b at -3.1 it is about 3.18, so a
    // fan crosses the seam at pi without turning back. A b slightly clockwise of a would come out
    // almost a full turn ahead, which is why the outline has to be star-shaped.
    float x = Angle(b);
    while (x < a) x += 2 * kPi;
    while (x > a + 2 * kPi) x -= 2 * kPi;
    return x;
}

float DistanceToOutline(Vector2 q, const std::vector<Vector2>& p) {
    float best = 1e9f;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], ab = b - a;
        // Clamping t keeps the nearest point on the segment itself, and the lower bound on the
        // divisor covers two equal points in a row. The distance has no sign, so inside and
        // outside look the same.
        float t = std::clamp(Vector2::Dot(q - a, ab) / std::max(ab.sqrMagnitude(), 1e-9f), 0.0f, 1.0f);
        best = std::min(best, (a + ab * t - q).magnitude());
    }
    return best;
}

// A body and a solid box on an object of the candy: kinematic, no gravity, as every part starts.
Rigidbody* AddBody(GameObject* go, float mass, float drag = 0.0f) {
    Rigidbody* body = go->AddComponent<Rigidbody>();
    body->mass = mass;
    body->drag = drag;
    body->angularDrag = 0.5f;
    body->useGravity = false;
    body->SetKinematic(true);
    return body;
}

BoxCollider* AddBox(GameObject* go, Vector3 centre, Vector3 size, bool trigger) {
    BoxCollider* box = go->AddComponent<BoxCollider>();
    box->center = centre;
    box->size = size;
    box->isTrigger = trigger;
    return box;
}

// An object at `pos` (candy space) turned so its +z runs along `along`; `Local` maps candy points into it.
struct Frame {
    Vector3 pos;
    Quaternion rot;
    Vector3 Local(Vector3 p) const { return Quaternion::Inverse(rot) * (p - pos); }
};

Frame Along(Vector3 pos, Vector2 along) {
    // With y left at zero the object stays upright, so its local x runs across the segment and
    // local y is still height.
    return {pos, Quaternion::LookRotation(Vector3(along.x, 0, along.y).normalized())};
}

GameObject* Place(const std::string& name, Transform* parent, const Frame& f) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = GameLayers::Candy;
    // The frame is in candy space but is set as a local pose. That holds because the pieces and
    // chunks used as parents are themselves left at the candy's origin.
    go->transform->SetLocalPosition(f.pos);
    go->transform->SetLocalRotation(f.rot);
    return go;
}

}  // namespace

const char* CandyShapeName(CandyShape shape) {
    switch (shape) {
        case CandyShape::Circle:
            return "Circle";
        case CandyShape::Triangle:
            return "Triangle";
        case CandyShape::Star:
            return "Star";
        case CandyShape::Heart:
            return "Heart";
    }
    return "?";
}

std::vector<Vector2> CandyOutline(CandyShape shape, const CandyLook& look) {
    const std::vector<Vector2> dense = Dense(shape);
    // Running length up to each dense point, with one extra entry for the closing edge, so the
    // last entry is the whole perimeter.
    std::vector<float> at{0};
    for (size_t i = 0; i < dense.size(); ++i)
        at.push_back(at.back() + (dense[(i + 1) % dense.size()] - dense[i]).magnitude());
    const float perimeter = at.back();
    // Rounding to a whole number of segments lets the last one close exactly. The circle is about
    // 4.9 m round, so 0.16 m segments give 30.6, rounded to 31. The minimum of 24 keeps small
    // outlines from turning coarse.
    const int m = std::max(24, (int)std::lround(perimeter / look.segmentLength));
    std::vector<Vector2> out;
    size_t k = 0;
    for (int i = 0; i < m; ++i) {
        float s = perimeter * (float)i / (float)m;
        while (k + 1 < at.size() && at[k + 1] < s) ++k;
        Vector2 a = dense[k], b = dense[(k + 1) % dense.size()];
        float span = at[k + 1] - at[k];
        // Interpolates inside the dense edge that contains s. k never has to go back because s
        // only grows, and a zero-length edge yields its first point instead of a division by zero.
        out.push_back(a + (b - a) * (span > 0 ? (s - at[k]) / span : 0));
    }
    return out;
}

CandyPie* BuildCandy(CandyShape shape, Transform* parent, const CandyLook& look) {
    const std::vector<Vector2> p = CandyOutline(shape, look);
    const std::vector<Vector2> normals = Normals(p);
    const std::vector<Vector2> outer = Offset(p, normals, look.groove * 0.5f);   // the pieces' inner edge
    const std::vector<Vector2> inner = Offset(p, normals, -look.groove * 0.5f);  // the shape's edge
    const int m = (int)p.size();
    const float top = look.top, bottom = look.bottom, thick = top - bottom;
    const Vector3 middle(0, (top + bottom) * 0.5f, 0);

    GameObject* root = GameObject::Create(std::string("Candy_") + CandyShapeName(shape), parent);
    root->layer = GameLayers::Candy;
    // Every field is set before a detector wakes and takes its rest pose.
    ConstructionScope scope(root);
    CandyPie* pie = root->AddComponent<CandyPie>();

    // Which outer piece (and inner chunk) each segment belongs to: even runs, the first starting at the front.
    const int pieces = std::clamp(look.outerPieces, 1, m);
    // The front is the angle -pi/2, towards the camera. Counting from the segment nearest to it, i
    // * pieces / m deals out runs that differ by at most one: 31 segments in 8 pieces make seven
    // runs of four and a last one of three.
    std::vector<int> pieceOf(m);
    int start = 0;
    float frontest = 1e9f;
    for (int i = 0; i < m; ++i)
        if (float a = std::fabs(Angle(p[i]) + kPi * 0.5f); a < frontest) frontest = a, start = i;
    for (int i = 0; i < m; ++i) pieceOf[(start + i) % m] = i * pieces / m;

    // ---- the outer pieces ----
    std::vector<Transform*> outTf;
    for (int j = 0; j < pieces; ++j) {
        MeshMaker mm;
        Vector2 centroid;
        int count = 0;
        for (int i = 0; i < m; ++i) {
            if (pieceOf[i] != j) continue;
            const int i1 = (i + 1) % m;
            const float a0 = Angle(outer[i]), a1 = After(a0, outer[i1]);
            // The rim is split into steps of at most 4 degrees so it looks round even where a
            // segment spans a wide angle. A circle segment of about 11.6 degrees takes three
            // steps.
            const int steps = std::max(1, (int)std::ceil((a1 - a0) / (4 * kPi / 180)));
            for (int s = 0; s < steps; ++s) {
                Vector2 r0 = Dir(a0 + (a1 - a0) * (float)s / steps) * look.radius;
                Vector2 r1 = Dir(a0 + (a1 - a0) * (float)(s + 1) / steps) * look.radius;
                Vector2 from = s == 0 ? outer[i] : outer[i] + (outer[i1] - outer[i]) * ((float)s / steps);
                Vector2 to = outer[i] + (outer[i1] - outer[i]) * ((float)(s + 1) / steps);
                mm.Quad(At(from, top), At(to, top), At(r1, top), At(r0, top), Vector3::up(), kCaramelTop);
                mm.Wall(At(r0, top), At(r1, top), thick, middle, kCaramelSide);
            }
            // The reference point lies outwards, within the caramel's side, so this wall faces the
            // groove; the rim wall above uses the candy's middle and faces the other way.
            mm.Wall(At(outer[i], top), At(outer[i1], top), thick,
                    At((outer[i] + outer[i1]) * 0.5f, top) + Vector3(normals[i].x, 0, normals[i].y), kGroove);
            // Averages the points halfway between the groove and the rim, one for each segment of
            // the piece, as an estimate of its middle.
            centroid = centroid + (outer[i] + Dir(Angle(outer[i])) * look.radius) * 0.5f;
            ++count;
        }
        centroid = centroid / (float)std::max(1, count);
        GameObject* go = MeshObject("OuterPiece" + std::to_string(j), root->transform, mm);
        Rigidbody* body = AddBody(go, 0.2f);
        // A box round the piece's middle: enough for the falls and the bursts, no overlap with its neighbours.
        float reach = look.radius - centroid.magnitude();
        AddBox(go, At(centroid, (top + bottom) * 0.5f), Vector3(reach * 1.2f, thick, reach * 1.2f), false);
        OutDetector* out = go->AddComponent<OutDetector>();
        out->_rigidbody = body;
        out->explosionForce = 25.0f;
        out->explosionRadius = 3.0f;
        outTf.push_back(go->transform);
        pie->outDetectList.emplace_back(out);
    }

    // ---- the outline's segments: crumb, trigger and guide line, under their outer piece ----
    for (int i = 0; i < m; ++i) {
        const int i1 = (i + 1) % m;
        const Vector2 mid = (p[i] + p[i1]) * 0.5f, along = p[i1] - p[i];
        // The frame sits at height 0, so heights such as top and bottom can be used unchanged as
        // local y below.
        const Frame f = Along(At(mid, 0), along);
        GameObject* go = Place("Cut" + std::to_string(i), outTf[pieceOf[i]], f);
        MeshMaker crumb;
        // The crumb stops 12 mm below the surface, which is what makes the line look pressed in.
        const float crumbTop = top - 0.012f;
        Vector3 a = f.Local(At(inner[i], crumbTop)), b = f.Local(At(inner[i1], crumbTop));
        Vector3 c = f.Local(At(outer[i1], crumbTop)), d = f.Local(At(outer[i], crumbTop));
        crumb.Quad(a, b, c, d, Vector3::up(), kGroove);
        // Only the two long sides get walls, each facing away from the crumb's centre line; the
        // ends meet the neighbouring crumbs.
        crumb.Wall(a, b, crumbTop - bottom, Vector3(0, crumbTop, 0), kGroove);
        crumb.Wall(c, d, crumbTop - bottom, Vector3(0, crumbTop, 0), kGroove);
        go->AddComponent<MeshFilter>()->sharedMesh = crumb.Build("Crumb");
        go->AddComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::white());
        // A cut crumb sinks through everything and out of sight (it has no solid to land on).
        Rigidbody* body = AddBody(go, 0.02f, 4.0f);
        // The extra 2 cm makes neighbouring triggers and guide lines overlap, so bends in the
        // outline leave no gap between them.
        const float len = along.magnitude() + 0.02f;
        // With the default look the trigger spans heights 0.07 to 0.37, starting 4 cm above the
        // candy's bottom and reaching well over its top at 0.11.
        BoxCollider* trigger = AddBox(go, Vector3(0, bottom + look.triggerHeight * 0.5f + 0.04f, 0),
                                      Vector3(look.triggerWidth, look.triggerHeight, len), true);

        MeshMaker line;
        // w is half the width, so the guide line is 36 mm across within a 70 mm groove, and it
        // floats 4 mm above the surface.
        const float w = 0.018f, y = top + 0.004f;
        line.Quad(Vector3(-w, y, -len * 0.5f), Vector3(w, y, -len * 0.5f), Vector3(w, y, len * 0.5f),
                  Vector3(-w, y, len * 0.5f), Vector3::up(), kHint);
        GameObject* hint = MeshObject("Hint", go->transform, line, true);

        // Each segment's detector works on its own object, body and trigger. collisionCollider is
        // not assigned, as a crumb has no solid box.
        CutDetector* cut = go->AddComponent<CutDetector>();
        cut->_rigidbody = body;
        cut->detectCollider = trigger;
        cut->hintObject = hint;
        cut->rootTransfrom = go->transform;
    }

    // ---- the shape: one chunk per outer piece, and the "InPiece" ring inside it ----
    std::vector<Transform*> chunkTf;
    std::vector<Collider*> chunkBox;
    for (int j = 0; j < pieces; ++j) {
        MeshMaker mm;
        Vector2 centroid;
        int count = 0;
        for (int i = 0; i < m; ++i) {
            if (pieceOf[i] != j) continue;
            const int i1 = (i + 1) % m;
            // The chunk is a fan from the candy's middle, which covers the shape without folds
            // only while the outline is star-shaped from there.
            mm.Tri(At(Vector2(), top), At(inner[i], top), At(inner[i1], top), Vector3::up(), kShape);
            mm.Wall(At(inner[i], top), At(inner[i1], top), thick, middle, kGroove);
            // A triangle's centroid lies two thirds of the way from one corner to the middle of
            // the opposite side; the segment's first point stands in for that middle.
            centroid = centroid + inner[i] * (2.0f / 3.0f);
            ++count;
        }
        centroid = centroid / (float)std::max(1, count);
        GameObject* go = MeshObject("ShapeChunk" + std::to_string(j), root->transform, mm);
        go->tag = GameTags::InPiece;
        AddBody(go, 0.2f);
        // Slightly wider than its share of the middle, so the chunks of a broken candy touch and burst apart.
        const float size = std::max(0.16f, centroid.magnitude() * 0.9f);
        BoxCollider* box = AddBox(go, At(centroid, (top + bottom) * 0.5f), Vector3(size, thick, size), false);
        // The boxes of neighbouring chunks overlap while the candy is whole, so they start
        // disabled. For the circle their centres are about 0.37 m apart and the boxes about 0.44 m
        // wide.
        box->SetEnabled(false);
        chunkTf.push_back(go->transform);
        chunkBox.push_back(box);
    }
    // Groups the inner detectors by chunk, for the fallback and the collision listeners further
    // down.
    std::vector<std::vector<CutDetector*>> ringOf(pieces);
    const float inset = look.innerInset;
    std::vector<Vector2> ring = Offset(p, normals, -inset);
    std::vector<bool> valid(m);
    // In narrow parts, such as a star's tips, moving inwards by the inset brings a point close to
    // the opposite edge. Such points are dropped: with an inset of 0.3, a point needs more than
    // 0.255 m to the outline. Without this, triggers would lie near the line the needle has to
    // follow.
    for (int i = 0; i < m; ++i) valid[i] = DistanceToOutline(ring[i], p) > inset * 0.85f;
    for (int i = 0; i < m; ++i) {
        const int i1 = (i + 1) % m;
        if (!valid[i] || !valid[i1]) continue;
        const Vector2 mid = (ring[i] + ring[i1]) * 0.5f, along = ring[i1] - ring[i];
        // Two good points can still have a bad middle between them, so that is tested as well.
        // Very short segments go too, since they give no reliable direction to turn the object
        // along.
        if (along.magnitude() < 1e-3f || DistanceToOutline(mid, p) < inset * 0.85f) continue;
        // At the candy's middle, turned along its segment: the burst of a break then pushes its chunk outwards.
        const Frame f = Along(Vector3::zero(), along);
        GameObject* go = Place("InPiece" + std::to_string(i), chunkTf[pieceOf[i]], f);
        go->tag = GameTags::InPiece;
        // The object stands at the candy's middle, so the box is shifted through f.Local to lie on
        // the ring.
        BoxCollider* trigger = AddBox(go, f.Local(At(mid, bottom + look.triggerHeight * 0.5f + 0.04f)),
                                      Vector3(look.innerWidth, look.triggerHeight, along.magnitude() + 0.03f), true);
        CutDetector* cut = go->AddComponent<CutDetector>();
        Transform* chunk = chunkTf[pieceOf[i]];
        // All ring detectors of a chunk share its body, solid box and transform, so acting on any
        // one of them acts on the whole chunk.
        cut->_rigidbody = chunk->GetComponent<Rigidbody>();
        cut->collisionCollider = chunkBox[pieceOf[i]];
        cut->detectCollider = trigger;
        cut->rootTransfrom = chunk;
        cut->explosionForce = 12.0f;
        cut->explosionRadius = 3.0f;
        pie->inDetectList.emplace_back(cut);
        ringOf[pieceOf[i]].push_back(cut);
    }
    // A chunk too thin for a ring of its own still falls with a broken candy and comes back with a revive.
    for (int j = 0; j < pieces; ++j) {
        if (!ringOf[j].empty()) continue;
        GameObject* go = Place("InPiece", chunkTf[j], {Vector3::zero(), Quaternion::identity()});
        go->tag = GameTags::InPiece;
        // This one gets no detectCollider, so it adds no place where the needle could break the
        // candy. After this loop every chunk has at least one detector.
        CutDetector* cut = go->AddComponent<CutDetector>();
        cut->_rigidbody = chunkTf[j]->GetComponent<Rigidbody>();
        cut->collisionCollider = chunkBox[j];
        cut->rootTransfrom = chunkTf[j];
        cut->explosionForce = 12.0f;
        cut->explosionRadius = 3.0f;
        pie->inDetectList.emplace_back(cut);
        ringOf[j].push_back(cut);
    }
    // The burst of a break: the first touch of a chunk by another one pushes it away from the middle.
    for (int j = 0; j < pieces; ++j) {
        // It sits on the chunk's own object, next to the body and the solid box, and passes the
        // contact point to every detector of that chunk.
        CollisionFeedback* feedback = chunkTf[j]->gameObject->AddComponent<CollisionFeedback>();
        for (CutDetector* cut : ringOf[j]) {
            // The listener keeps a Ref by value and tests it before use, so a detector that is
            // gone by then is skipped.
            Ref<CutDetector> ref = cut;
            feedback->OnCollision.AddListener([ref](Vector3 point) {
                if (ref) ref->Explosion(point);
            });
        }
    }
    return pie;
}

}  // namespace dalgona
