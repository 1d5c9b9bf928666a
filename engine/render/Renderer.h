#pragma once
// Renderer: the base of everything drawn in 3D (MeshRenderer, SpriteRenderer, LineRenderer, TextMesh, particles).
//
// Materials: `sharedMaterial` is the material as assigned (changing it changes every renderer that shares it);
// `material()` gives this renderer its own copy the first time it is called and answers that copy afterwards.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ShadowCastingMode { Off, On, ShadowsOnly };

class Renderer : public Component {
public:
    Renderer() = default;
    // A copy (Instantiate) starts outside the drawn list, whatever the original's place in it.
    Renderer(const Renderer& o);
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    MaterialPtr sharedMaterial;  // null: Material::defaultMaterial()
    // This renderer's own material: copied from sharedMaterial on first access (and then set as sharedMaterial).
    Material* material();
    void SetMaterial(MaterialPtr m) {
        sharedMaterial = std::move(m);
        instanced_ = false;
    }
    bool hasInstancedMaterial() const { return instanced_; }
    virtual const Material& effectiveMaterial() const;

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;  // transparent draws: higher last (on top), then back to front

    // World-space box of what is drawn (empty box at the position when there is nothing).
    virtual Bounds bounds() const;
    // True when it was inside a camera's view in the last rendered frame. Headless, where nothing is drawn, the
    // question is answered when asked: the last frame's views against the renderer's bounds now.
    bool isVisible() const;

    // ---- engine internals: game code never touches what follows ----
public:
    // The mesh to draw this frame (null: nothing) and its model matrix.
    virtual const Mesh* DrawMesh() const = 0;
    virtual Matrix4x4 DrawMatrix() const;
    // Bone matrices the device skins DrawMesh() with (null: not skinned); valid until the next frame.
    virtual const Matrix4x4* DrawBones(int& count) const {
        count = 0;
        return nullptr;
    }
    // True when there is something to draw; cheaper than DrawMesh where that builds geometry.
    virtual bool HasGeometry() const {
        const Mesh* m = DrawMesh();
        return m && m->triangleCount() > 0;
    }
    virtual void PrepareDraw(const class Camera&) {}  // billboards and text build their geometry here
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    int registry_ = -1;
    bool instanced_ = false;
    mutable int visibleFrame_ = -1;
    static inline int lastRenderedFrame_ = -2;
};

// Holds the mesh that a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    MeshPtr sharedMesh;
    // This filter's own mesh: copied from sharedMesh on first access, so edits do not reach other users.
    Mesh* mesh();
    Component* EngineClone() const override { return new MeshFilter(*this); }

private:
    bool instanced_ = false;
};

class MeshRenderer : public Renderer {
public:
    const Mesh* DrawMesh() const override;
    Component* EngineClone() const override { return new MeshRenderer(*this); }

private:
    mutable MeshFilter* filter_ = nullptr;
};

// A figure whose vertices follow bones: each vertex moves by up to four bones' current pose times their bind
// pose (the mesh's boneWeights()). With a GPU the vertex shader skins the rest mesh, which is uploaded once and
// shared by every copy of the figure; only the bone matrices change per frame. Bounds come from each bone's box
// of rest vertices, so culling and queries never skin.
class SkinnedMeshRenderer : public Renderer {
public:
    // The most bones one draw skins on the GPU; a figure with more is skinned on the CPU every frame.
    static constexpr int kMaxGpuBones = 31;

    MeshPtr sharedMesh;                 // rest pose, with boneWeights() indexing `bones`
    std::vector<Ref<Transform>> bones;  // a destroyed bone leaves its vertices at rest
    std::vector<Matrix4x4> bindposes;   // per bone: world-to-bone at rest
    // The current pose on the CPU into `out` (world space): vertices and normals, the other streams copied.
    void BakeMesh(Mesh& out) const;
    Bounds bounds() const override;

    // ---- engine internals ----
    // The rest mesh where the GPU skins it, else this frame's CPU-skinned copy.
    const Mesh* DrawMesh() const override;
    Matrix4x4 DrawMatrix() const override { return Matrix4x4::identity(); }
    const Matrix4x4* DrawBones(int& count) const override;
    bool HasGeometry() const override { return sharedMesh && sharedMesh->triangleCount() > 0; }
    Component* EngineClone() const override {
        auto* c = new SkinnedMeshRenderer(*this);
        c->skinned_.reset();
        return c;
    }

private:
    void UpdateBoneMatrices() const;  // boneMats_ for this frame; the last entry is the object's own matrix
    void CheckRest() const;           // per-bone rest boxes and whether the GPU can skin it, once per mesh change
    mutable MeshPtr skinned_;         // only when the CPU skins
    mutable std::vector<Matrix4x4> boneMats_;
    mutable int bonesFrame_ = -1, skinnedFrame_ = -1, boundsFrame_ = -1;
    mutable uint32_t skinnedVersion_ = 0, restVersion_ = 0;
    mutable const Mesh* restMesh_ = nullptr;
    mutable size_t restBones_ = 0;
    mutable bool gpuSkin_ = false;
    mutable std::vector<Bounds> restBoxes_;  // per bone (then the unskinned vertices), in rest space
    mutable Bounds bounds_;
};

// Every renderer that is active and enabled, in enabling order (engine internals and tests).
const std::vector<Renderer*>& ActiveRenderers();

}  // namespace engine
