/*
 * Holds the vertex streams and triangle list on the CPU and derives normals and bounds from them.
 * The setters replace a whole stream and bump the version, which is how the device learns that its
 * uploaded copy is stale. Vertices go in before triangles, because indices are checked against the
 * current vertex count.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/render/internal/Device.h"

namespace engine {

Mesh::~Mesh() { render_internal::ResourceGone(this); }

// version_ is left out on purpose of the list, so the copy starts again at 1 as a resource of its
// own.
Mesh::Mesh(const Mesh& o)
    : name(o.name),
      vertices_(o.vertices_),
      normals_(o.normals_),
      uv_(o.uv_),
      colors_(o.colors_),
      boneWeights_(o.boneWeights_),
      triangles_(o.triangles_),
      bounds_(o.bounds_) {}

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    ++version_;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    ++version_;
}
void Mesh::SetUVs(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    ++version_;
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    ++version_;
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> w) {
    boneWeights_ = std::move(w);
    ++version_;
}
void Mesh::SetTriangles(std::vector<int> t) {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh '" + name + "': triangle list length is not a multiple of 3", "[Mesh]");
        return;
    }
    // The whole list is checked before anything is stored, so a refused list leaves the old
    // triangles and the version untouched.
    for (int i : t)
        if (i < 0 || i >= (int)vertices_.size()) {
            Log::Error("Mesh '" + name + "': triangle index out of range", "[Mesh]");
            return;
        }
    triangles_ = std::move(t);
    ++version_;
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals_.assign(vertices_.size(), Vector3());
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        // The cross product is not normalised here: its length is twice the triangle's area, so
        // larger triangles pull harder on a shared vertex.
        int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        // Clockwise front faces (left-handed): the cross product points out of the front.
        Vector3 n = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += n;
        normals_[b] += n;
        normals_[c] += n;
    }
    for (auto& n : normals_) n = n.normalized();
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const auto& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

void Mesh::Transform(const Matrix4x4& m) {
    // The inverse transpose keeps normals perpendicular to the surface under uneven scale: with a
    // scale of (2, 1, 1), a normal's x is halved while positions double.
    Matrix4x4 nm = m.inverse().transpose();
    for (auto& v : vertices_) v = m.MultiplyPoint3x4(v);
    for (auto& n : normals_) n = nm.MultiplyVector(n).normalized();
    RecalculateBounds();
    ++version_;
}

void Mesh::Append(const Mesh& o) {
    // Taken before the vertices grow, since it is both the index shift and the length for
    // backfilling. With 4 vertices here, the other mesh's index 2 becomes 6.
    int base = (int)vertices_.size();
    // An empty mesh counts as having normals, uvs and colours, so these get defaults even if the
    // first appended mesh lacks them. Weights have no such case, so joining unskinned meshes
    // leaves that stream empty.
    bool hadNormals = !normals_.empty() || base == 0, hadUv = !uv_.empty() || base == 0,
         hadColors = !colors_.empty() || base == 0, hadWeights = !boneWeights_.empty();
    auto fill = [&](auto& dst, const auto& src, bool had, auto def) {
        if (!had && src.empty()) return;
        if (!had) dst.assign(base, def);
        if (src.empty())
            dst.insert(dst.end(), o.vertices_.size(), def);
        else
            dst.insert(dst.end(), src.begin(), src.end());
    };
    vertices_.insert(vertices_.end(), o.vertices_.begin(), o.vertices_.end());
    fill(normals_, o.normals_, hadNormals, Vector3(0, 1, 0));
    fill(uv_, o.uv_, hadUv, Vector2());
    fill(colors_, o.colors_, hadColors, Color::white());
    fill(boneWeights_, o.boneWeights_, hadWeights, BoneWeight());
    for (int t : o.triangles_) triangles_.push_back(base + t);
    RecalculateBounds();
    ++version_;
}

}  // namespace engine
