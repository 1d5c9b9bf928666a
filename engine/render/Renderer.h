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
    Bounds bounds() const;
    // True when it was inside a camera's view in the last rendered frame.
    bool isVisible() const { return visibleFrame_ == lastRenderedFrame_; }

    // ---- engine internals: game code never touches what follows ----
public:
    // The mesh to draw this frame (null: nothing) and its model matrix.
    virtual const Mesh* DrawMesh() const = 0;
    virtual Matrix4x4 DrawMatrix() const;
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

// A figure whose vertices follow bones rigidly (one bone per vertex): each vertex is moved by the bone's current
// pose times its bind pose, once per frame. The procedural characters use it for single-mesh bodies.
class SkinnedMeshRenderer : public Renderer {
public:
    MeshPtr sharedMesh;                   // rest pose
    std::vector<Ref<Transform>> bones;    // a destroyed bone leaves its vertices at rest
    std::vector<Matrix4x4> bindposes;     // per bone: world-to-bone at rest
    std::vector<int> boneIndexPerVertex;  // -1: not skinned
    const Mesh* DrawMesh() const override;
    Matrix4x4 DrawMatrix() const override { return Matrix4x4::identity(); }
    Component* EngineClone() const override {
        auto* c = new SkinnedMeshRenderer(*this);
        c->skinned_.reset();
        return c;
    }

private:
    mutable MeshPtr skinned_;
    mutable std::vector<Matrix4x4> boneMats_;
    mutable int skinnedFrame_ = -1;
    mutable uint32_t skinnedVersion_ = 0;
};

// Every renderer that is active and enabled, in enabling order (engine internals and tests).
const std::vector<Renderer*>& ActiveRenderers();

}  // namespace engine
