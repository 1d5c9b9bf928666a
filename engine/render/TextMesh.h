#pragma once
// TextMesh: 3D text on the object's XY plane (readable from -Z), from the default font's glyph atlas.
// Size: one em is characterSize x fontSize / 10 world units (fontSize 0 counts as 10), so the defaults give
// text one unit high. Lines break at '\n'; `alignment` places lines against each other, `anchor` places the
// block around the object's origin.
#include <string>

#include "engine/render/FontAtlas.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextAnchor.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Renderer {
public:
    TextMesh();
    TextMesh(const TextMesh& o);

    std::string text;
    int fontSize = 0;
    float characterSize = 1;
    float lineSpacing = 1;
    Color color = Color::white();
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool bold = false;

    // The block's size in local units after the last build.
    Vector2 size() const { return size_; }

    Component* EngineClone() const override { return new TextMesh(*this); }

    // ---- engine internals ----
public:
    const Mesh* DrawMesh() const override;
    void PrepareDraw(const Camera&) override { Rebuild(); }
    const Material& effectiveMaterial() const override;
    void Rebuild() const;

private:
    MeshPtr mesh_;
    mutable Vector2 size_;
    mutable std::string builtText_;
    mutable Color builtColor_;
    mutable float builtKey_ = -1;
};

}  // namespace engine
