#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
std::vector<Renderer*> g_renderers;
}

const std::vector<Renderer*>& ActiveRenderers() { return g_renderers; }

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
    const Bounds& b = m->bounds();
    Vector3 c = mat.MultiplyPoint3x4(b.center);
    Vector3 e = b.extents;
    // Extents of a transformed box: sum of the absolute axis contributions.
    Vector3 ax = mat.MultiplyVector({e.x, 0, 0}), ay = mat.MultiplyVector({0, e.y, 0}),
            az = mat.MultiplyVector({0, 0, e.z});
    Vector3 ext(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
    Bounds out;
    out.center = c;
    out.extents = ext;
    return out;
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
    const Matrix4x4& rest = transform->localToWorldMatrix();
    boneMats_.resize(bones.size());
    for (size_t b = 0; b < bones.size(); ++b)
        boneMats_[b] = bones[b] && b < bindposes.size() ? bones[b]->localToWorldMatrix() * bindposes[b] : rest;
    for (size_t i = 0; i < src.size(); ++i) {
        int b = i < boneIndexPerVertex.size() ? boneIndexPerVertex[i] : -1;
        const Matrix4x4& m = b >= 0 && b < (int)boneMats_.size() ? boneMats_[b] : rest;
        v[i] = m.MultiplyPoint3x4(src[i]);
        if (i < srcN.size() && i < n.size()) n[i] = m.MultiplyVector(srcN[i]).normalized();
    }
    skinned_->RecalculateBounds();
    skinned_->MarkModified();
    return skinned_.get();
}

}  // namespace engine
