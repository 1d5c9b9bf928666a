#pragma once
// Mesh: vertex streams and a triangle list, shared between renderers through std::shared_ptr.
//
// Streams are parallel arrays: normals, uvs, colours and bone weights are either empty or as long as the vertices.
// Every change bumps `version()`, which tells the GPU device to upload the mesh again before its next draw.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// Up to four bones a vertex follows, with their weights. Weights that sum below 1 leave the rest of the vertex
// with the renderer's own transform; all zero: the vertex does not follow any bone.
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
    static BoneWeight Rigid(int bone) {  // wholly one bone's (-1: none)
        BoneWeight w;
        if (bone >= 0) w.boneIndex0 = bone, w.weight0 = 1;
        return w;
    }
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string meshName) : name(std::move(meshName)) {}
    ~Mesh();
    Mesh(const Mesh& o);  // a copy is a new GPU resource
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // ---- streams (read) ----
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }  // three indices per triangle
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }  // skinned meshes only
    int vertexCount() const { return (int)vertices_.size(); }
    int triangleCount() const { return (int)triangles_.size() / 3; }

    // ---- streams (write) ----
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUVs(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> c);
    void SetBoneWeights(std::vector<BoneWeight> w);
    // Indices outside the vertex range are dropped with an error (the whole list is refused).
    void SetTriangles(std::vector<int> t);
    // In-place access for meshes rebuilt every frame (particles, lines, text); call MarkModified() after.
    std::vector<Vector3>& EditVertices() { return vertices_; }
    std::vector<Vector3>& EditNormals() { return normals_; }
    std::vector<Vector2>& EditUVs() { return uv_; }
    std::vector<Color>& EditColors() { return colors_; }
    std::vector<int>& EditTriangles() { return triangles_; }
    void MarkModified() { ++version_; }
    void Clear();  // every stream and the bounds

    // ---- derived data ----
    // Smooth normals from the triangles (area-weighted); vertices that share a position but not an index stay split.
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    // Moves every vertex through m (normals through its rotation part); for baking generated parts together.
    void Transform(const Matrix4x4& m);
    // Appends another mesh's streams and triangles (missing streams are filled with defaults; a missing bone weight
    // follows no bone).
    void Append(const Mesh& other);

    uint32_t version() const { return version_; }

private:
    std::vector<Vector3> vertices_, normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<int> triangles_;
    Bounds bounds_;
    uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
