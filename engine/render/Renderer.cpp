/*
 * Keeps the list of enabled renderers and works out, for static and skinned meshes, what to draw,
 * with which matrices, and the world box around it. Static meshes come from a filter on the same
 * object. Skinned ones go through two caches: rest data rebuilt when the mesh or bone count
 * changes, and bone matrices rebuilt once per frame. The rest data decides whether the shader or
 * the CPU skins, and both paths, like the bounds, read the same bone matrices. Those caches are
 * mutable and filled on demand by const methods, so each method refreshes what it reads first.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<Renderer*> g_renderers;

// Box around a transformed box: the centre moves, extents sum the absolute axis contributions.
Bounds TransformBox(const Bounds& b, const Matrix4x4& mat) {
    // Absolute values stop opposite contributions from cancelling. Extents (1, 1, 0) turned 45
    // degrees about z give axes (0.707, 0.707, 0) and (-0.707, 0.707, 0), so the new extents are
    // (1.414, 1.414, 0).
    Vector3 e = b.extents;
    Vector3 ax = mat.MultiplyVector({e.x, 0, 0}), ay = mat.MultiplyVector({0, e.y, 0}),
            az = mat.MultiplyVector({0, 0, e.z});
    Bounds out;
    out.center = mat.MultiplyPoint3x4(b.center);
    out.extents = Vector3(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                          std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                          std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    return out;
}
}  // namespace

const std::vector<Renderer*>& ActiveRenderers() { return g_renderers; }

Renderer::Renderer(const Renderer& o)
    : Component(o),
      sharedMaterial(o.sharedMaterial),
      shadowCastingMode(o.shadowCastingMode),
      receiveShadows(o.receiveShadows),
      sortingOrder(o.sortingOrder),
      instanced_(o.instanced_) {}

Material* Renderer::material() {
    if (!instanced_) {
        // Copying the default when nothing is assigned keeps edits to the result out of the shared
        // default material.
        const Material& src = sharedMaterial ? *sharedMaterial : *Material::defaultMaterial();
        auto copy = std::make_shared<Material>(src);
        copy->name = src.name + " (Instance)";
        // This comes after the name is read, because src may refer to the very material that
        // sharedMaterial releases here.
        sharedMaterial = std::move(copy);
        instanced_ = true;
    }
    return sharedMaterial.get();
}

const Material& Renderer::effectiveMaterial() const {
    return sharedMaterial ? *sharedMaterial : *Material::defaultMaterial();
}

Matrix4x4 Renderer::DrawMatrix() const { return transform->localToWorldMatrix(); }

// Works through the virtual DrawMesh() and DrawMatrix(), so a subclass that supplies those gets
// matching bounds.
Bounds Renderer::bounds() const {
    const Mesh* m = DrawMesh();
    Matrix4x4 mat = DrawMatrix();
    if (!m || m->vertexCount() == 0) return Bounds(mat.GetPosition(), Vector3());
    return TransformBox(m->bounds(), mat);
}

void Renderer::EngineEnable() {
    // registry_ is this renderer's own index in the list, or -1 outside it; the test keeps a
    // repeated enable from adding it twice.
    if (registry_ >= 0) return;
    registry_ = (int)g_renderers.size();
    g_renderers.push_back(this);
}

void Renderer::EngineDisable() {
    if (registry_ < 0) return;
    // Swap-remove keeps it O(1); draw order is decided by the sort, not the registry.
    Renderer* last = g_renderers.back();
    g_renderers[registry_] = last;
    // The moved renderer must learn its new slot. When this renderer is itself the last one, the
    // line writes its own index back, so registry_ may only be set to -1 afterwards.
    last->registry_ = registry_;
    g_renderers.pop_back();
    registry_ = -1;
}

// Leaves no pointer to a destroyed renderer in the list; if it was disabled before, this does
// nothing.
void Renderer::EngineDestroy() { EngineDisable(); }

Mesh* MeshFilter::mesh() {
    if (!instanced_) {
        // Without a shared mesh the caller gets a new empty one, named "Mesh Instance", rather
        // than null.
        auto copy = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        copy->name = (sharedMesh ? sharedMesh->name : std::string("Mesh")) + " Instance";
        sharedMesh = std::move(copy);
        instanced_ = true;
    }
    return sharedMesh.get();
}

const Mesh* MeshRenderer::DrawMesh() const {
    // The found filter is cached. A cloned renderer carries over the original's pointer, which the
    // gameObject test catches, so the clone looks up the filter on its own object.
    if (!filter_ || filter_->IsDestroyed() || filter_->gameObject != gameObject) filter_ = GetComponent<MeshFilter>();
    return filter_ && filter_->sharedMesh ? filter_->sharedMesh.get() : nullptr;
}

void SkinnedMeshRenderer::UpdateBoneMatrices() const {
    // A bone moved after the first call in a frame shows up only in the next one, unless the
    // number of bones changes.
    if (bonesFrame_ == Time::frameCount && boneMats_.size() == bones.size() + 1) return;
    bonesFrame_ = Time::frameCount;
    const Matrix4x4& rest = transform->localToWorldMatrix();
    // One entry per bone plus the object's own matrix, so 3 bones give 4 entries. An empty bone or
    // one without a bind pose also gets the object's matrix, which keeps its vertices at rest.
    boneMats_.resize(bones.size() + 1);
    for (size_t b = 0; b < bones.size(); ++b)
        boneMats_[b] = bones[b] && b < bindposes.size() ? bones[b]->localToWorldMatrix() * bindposes[b] : rest;
    boneMats_.back() = rest;
}

namespace {
// A vertex's bones and weights as arrays; indices outside the bones and negative weights count as no bone
// (`clean` turns false when there were any).
struct Influences {
    int bone[4];
    float weight[4];
};
Influences InfluencesOf(const std::vector<BoneWeight>& weights, size_t vertex, size_t boneCount, bool& clean) {
    BoneWeight w = vertex < weights.size() ? weights[vertex] : BoneWeight();
    Influences in{{w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3}, {w.weight0, w.weight1, w.weight2, w.weight3}};
    // A slot with zero weight may hold any index without counting as bad. A dropped weight is not
    // shared among the others; it ends up with the object's own matrix.
    for (int k = 0; k < 4; ++k)
        if (in.weight[k] != 0 && (in.weight[k] < 0 || in.bone[k] < 0 || in.bone[k] >= (int)boneCount)) {
            in.weight[k] = 0;
            clean = false;
        }
    return in;
}

// The blended bone matrix of a vertex; weight short of 1 goes to the object's own matrix (the last entry).
Matrix4x4 SkinMatrix(const Influences& in, const std::vector<Matrix4x4>& mats) {
    // The common one-bone case needs no blending. Indexing is in range because InfluencesOf has
    // already zeroed the weight of any bad index.
    if (in.weight[0] == 1 && in.weight[1] == 0 && in.weight[2] == 0 && in.weight[3] == 0) return mats[in.bone[0]];
    Matrix4x4 m;
    for (auto& col : m.m)
        for (float& e : col) e = 0;
    auto add = [&m](const Matrix4x4& b, float k) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) m.m[c][r] += b.m[c][r] * k;
    };
    float rest = 1;
    for (int k = 0; k < 4; ++k)
        if (in.weight[k] > 0) add(mats[in.bone[k]], in.weight[k]), rest -= in.weight[k];
    // Weights 0.5 and 0.3 leave 0.2 for the object's matrix; without it the vertex would be pulled
    // toward the world origin.
    if (rest > 0) add(mats.back(), rest);
    return m;
}
}  // namespace

void SkinnedMeshRenderer::CheckRest() const {
    // Callers make sure sharedMesh is not null before coming here.
    if (restMesh_ == sharedMesh.get() && restVersion_ == sharedMesh->version() && restBones_ == bones.size()) return;
    restMesh_ = sharedMesh.get();
    restVersion_ = sharedMesh->version();
    restBones_ = bones.size();
    // Forces bounds() to recompute even if it already ran this frame, since its result came from
    // the old boxes.
    boundsFrame_ = -1;
    const auto& v = sharedMesh->vertices();
    const auto& weights = sharedMesh->boneWeights();
    // The shader takes the weights as they stand, so a mesh with bad ones, or a rig larger than the shader's
    // bone array, is skinned on the CPU, which checks every index.
    bool clean = (int)bones.size() <= kMaxGpuBones && weights.size() == v.size();
    // Starting inverted, with lo above hi, makes the first point set both; a box still inverted at
    // the end had no vertices.
    std::vector<Vector3> lo(bones.size() + 1, Vector3(1e30f, 1e30f, 1e30f)), hi(bones.size() + 1, lo[0] * -1);
    auto into = [&](int g, const Vector3& p) {
        lo[g] = Vector3::Min(lo[g], p);
        hi[g] = Vector3::Max(hi[g], p);
    };
    for (size_t i = 0; i < v.size(); ++i) {
        // A blended vertex is a weighted mean of its places under each of its bones, so the box around those
        // places holds it: it goes into the rest box of every bone it follows.
        Influences in = InfluencesOf(weights, i, bones.size(), clean);
        float rest = 1;
        for (int k = 0; k < 4; ++k)
            if (in.weight[k] > 0) into(in.bone[k], v[i]), rest -= in.weight[k];
        // The tolerance absorbs rounding in weights meant to add up to 1, which would otherwise
        // stretch the unskinned box for nothing.
        if (rest > 1e-6f) into((int)bones.size(), v[i]);
    }
    restBoxes_.assign(bones.size() + 1, Bounds());
    for (size_t g = 0; g < lo.size(); ++g)
        if (lo[g].x <= hi[g].x) restBoxes_[g].SetMinMax(lo[g], hi[g]);
        else restBoxes_[g].extents = Vector3(-1, -1, -1);  // no vertices
    gpuSkin_ = clean;
    if (gpuSkin_) skinned_.reset();
}

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh || sharedMesh->vertexCount() == 0) return Bounds(transform->position(), Vector3());
    // Must precede the frame test, because a changed mesh resets boundsFrame_.
    CheckRest();
    if (boundsFrame_ == Time::frameCount) return bounds_;
    boundsFrame_ = Time::frameCount;
    UpdateBoneMatrices();
    bool any = false;
    for (size_t g = 0; g < restBoxes_.size(); ++g) {
        // Negative extents mark a bone that no vertex follows; its position must not widen the
        // result.
        if (restBoxes_[g].extents.x < 0) continue;
        Bounds b = TransformBox(restBoxes_[g], boneMats_[g]);
        // The first filled box replaces the previous frame's bounds_, and later ones grow it.
        if (!any) bounds_ = b, any = true;
        else bounds_.Encapsulate(b);
    }
    return bounds_;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    if (!sharedMesh) {
        out.Clear();
        return;
    }
    const auto& src = sharedMesh->vertices();
    const auto& srcN = sharedMesh->normals();
    const auto& weights = sharedMesh->boneWeights();
    if (out.vertexCount() != (int)src.size() || out.triangles().size() != sharedMesh->triangles().size() ||
        out.colors().size() != sharedMesh->colors().size() || out.uv().size() != sharedMesh->uv().size()) {
        out.SetVertices(src);
        out.SetNormals(srcN);
        out.SetUVs(sharedMesh->uv());
        out.SetColors(sharedMesh->colors());
        out.SetTriangles(sharedMesh->triangles());
    }
    auto& v = out.EditVertices();
    auto& n = out.EditNormals();
    UpdateBoneMatrices();
    for (size_t i = 0; i < src.size(); ++i) {
        // The flag is required by InfluencesOf but not used here, as bad influences are already
        // zeroed in what it returns.
        bool clean = true;
        Matrix4x4 m = SkinMatrix(InfluencesOf(weights, i, bones.size(), clean), boneMats_);
        // Reads from the rest vertices, not from the output, so baking into the same mesh again
        // does not pile up transforms.
        v[i] = m.MultiplyPoint3x4(src[i]);
        // Scale in the matrix or blending changes a normal's length, hence the renormalizing.
        if (i < srcN.size() && i < n.size()) n[i] = m.MultiplyVector(srcN[i]).normalized();
    }
    out.RecalculateBounds();
    out.MarkModified();
}

const Mesh* SkinnedMeshRenderer::DrawMesh() const {
    if (!sharedMesh) return nullptr;
    CheckRest();
    if (gpuSkin_) return sharedMesh.get();
    // Bones only move before rendering: once per frame serves bounds, shadows and every camera.
    if (skinned_ && skinnedFrame_ == Time::frameCount && skinnedVersion_ == sharedMesh->version())
        return skinned_.get();
    skinnedFrame_ = Time::frameCount;
    skinnedVersion_ = sharedMesh->version();
    if (!skinned_) skinned_ = std::make_shared<Mesh>(sharedMesh->name + " (Skinned)");
    BakeMesh(*skinned_);
    return skinned_.get();
}

const Matrix4x4* SkinnedMeshRenderer::DrawBones(int& count) const {
    count = 0;
    if (!sharedMesh) return nullptr;
    CheckRest();
    if (!gpuSkin_) return nullptr;
    UpdateBoneMatrices();
    // Includes the object's own matrix at the end, so a figure at the limit of 31 bones passes 32.
    count = (int)boneMats_.size();
    return boneMats_.data();
}

}  // namespace engine
