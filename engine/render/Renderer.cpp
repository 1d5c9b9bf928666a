#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<Renderer*> g_renderers;

// Box around a transformed box: the centre moves, extents sum the absolute axis contributions.
Bounds TransformBox(const Bounds& b, const Matrix4x4& mat) {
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
        const Material& src = sharedMaterial ? *sharedMaterial : *Material::defaultMaterial();
        auto copy = std::make_shared<Material>(src);
        copy->name = src.name + " (Instance)";
        sharedMaterial = std::move(copy);
        instanced_ = true;
    }
    return sharedMaterial.get();
}

const Material& Renderer::effectiveMaterial() const {
    return sharedMaterial ? *sharedMaterial : *Material::defaultMaterial();
}

Matrix4x4 Renderer::DrawMatrix() const { return transform->localToWorldMatrix(); }

Bounds Renderer::bounds() const {
    const Mesh* m = DrawMesh();
    Matrix4x4 mat = DrawMatrix();
    if (!m || m->vertexCount() == 0) return Bounds(mat.GetPosition(), Vector3());
    return TransformBox(m->bounds(), mat);
}

void Renderer::EngineEnable() {
    if (registry_ >= 0) return;
    registry_ = (int)g_renderers.size();
    g_renderers.push_back(this);
}

void Renderer::EngineDisable() {
    if (registry_ < 0) return;
    // Swap-remove keeps it O(1); draw order is decided by the sort, not the registry.
    Renderer* last = g_renderers.back();
    g_renderers[registry_] = last;
    last->registry_ = registry_;
    g_renderers.pop_back();
    registry_ = -1;
}

void Renderer::EngineDestroy() { EngineDisable(); }

Mesh* MeshFilter::mesh() {
    if (!instanced_) {
        auto copy = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        copy->name = (sharedMesh ? sharedMesh->name : std::string("Mesh")) + " Instance";
        sharedMesh = std::move(copy);
        instanced_ = true;
    }
    return sharedMesh.get();
}

const Mesh* MeshRenderer::DrawMesh() const {
    if (!filter_ || filter_->IsDestroyed() || filter_->gameObject != gameObject) filter_ = GetComponent<MeshFilter>();
    return filter_ && filter_->sharedMesh ? filter_->sharedMesh.get() : nullptr;
}

void SkinnedMeshRenderer::UpdateBoneMatrices() const {
    if (bonesFrame_ == Time::frameCount && boneMats_.size() == bones.size() + 1) return;
    bonesFrame_ = Time::frameCount;
    const Matrix4x4& rest = transform->localToWorldMatrix();
    boneMats_.resize(bones.size() + 1);
    for (size_t b = 0; b < bones.size(); ++b)
        boneMats_[b] = bones[b] && b < bindposes.size() ? bones[b]->localToWorldMatrix() * bindposes[b] : rest;
    boneMats_.back() = rest;
}

namespace {
// The bone matrix a vertex follows: its bone, or the last entry (the object's own) when it has none.
int SkinGroup(const std::vector<int>& boneOfVertex, size_t vertex, size_t boneCount) {
    int b = vertex < boneOfVertex.size() ? boneOfVertex[vertex] : -1;
    return b >= 0 && b < (int)boneCount ? b : (int)boneCount;
}
}  // namespace

Bounds SkinnedMeshRenderer::bounds() const {
    if (!sharedMesh || sharedMesh->vertexCount() == 0) return Bounds(transform->position(), Vector3());
    if (restMesh_ != sharedMesh.get() || restVersion_ != sharedMesh->version() ||
        restBoxes_.size() != bones.size() + 1) {
        restMesh_ = sharedMesh.get();
        restVersion_ = sharedMesh->version();
        boundsFrame_ = -1;
        std::vector<Vector3> lo(bones.size() + 1, Vector3(1e30f, 1e30f, 1e30f)), hi(bones.size() + 1, lo[0] * -1);
        const auto& v = sharedMesh->vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            int g = SkinGroup(boneIndexPerVertex, i, bones.size());
            lo[g] = Vector3::Min(lo[g], v[i]);
            hi[g] = Vector3::Max(hi[g], v[i]);
        }
        restBoxes_.assign(bones.size() + 1, Bounds());
        for (size_t g = 0; g < lo.size(); ++g)
            if (lo[g].x <= hi[g].x) restBoxes_[g].SetMinMax(lo[g], hi[g]);
            else restBoxes_[g].extents = Vector3(-1, -1, -1);  // no vertices
    }
    if (boundsFrame_ == Time::frameCount) return bounds_;
    boundsFrame_ = Time::frameCount;
    UpdateBoneMatrices();
    bool any = false;
    for (size_t g = 0; g < restBoxes_.size(); ++g) {
        if (restBoxes_[g].extents.x < 0) continue;
        Bounds b = TransformBox(restBoxes_[g], boneMats_[g]);
        if (!any) bounds_ = b, any = true;
        else bounds_.Encapsulate(b);
    }
    return bounds_;
}

const Mesh* SkinnedMeshRenderer::DrawMesh() const {
    if (!sharedMesh) return nullptr;
    // Bones only move before rendering: once per frame serves bounds, shadows and every camera.
    if (skinned_ && skinnedFrame_ == Time::frameCount && skinnedVersion_ == sharedMesh->version())
        return skinned_.get();
    skinnedFrame_ = Time::frameCount;
    skinnedVersion_ = sharedMesh->version();
    const auto& src = sharedMesh->vertices();
    const auto& srcN = sharedMesh->normals();
    if (!skinned_ || skinned_->vertexCount() != (int)src.size() ||
        skinned_->triangles().size() != sharedMesh->triangles().size())
        skinned_ = std::make_shared<Mesh>(*sharedMesh);
    auto& v = skinned_->EditVertices();
    auto& n = skinned_->EditNormals();
    UpdateBoneMatrices();
    for (size_t i = 0; i < src.size(); ++i) {
        const Matrix4x4& m = boneMats_[SkinGroup(boneIndexPerVertex, i, bones.size())];
        v[i] = m.MultiplyPoint3x4(src[i]);
        if (i < srcN.size() && i < n.size()) n[i] = m.MultiplyVector(srcN[i]).normalized();
    }
    skinned_->RecalculateBounds();
    skinned_->MarkModified();
    return skinned_.get();
}

}  // namespace engine
