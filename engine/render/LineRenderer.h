#pragma once
// LineRenderer: a strip through N points, facing the camera, with a width and a colour blended from start to end.
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    LineRenderer();
    LineRenderer(const LineRenderer& o);

    bool useWorldSpace = true;                 // false: points are in the object's local space
    bool loop = false;                         // joins the last point to the first
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    float widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();

    int positionCount() const { return (int)positions_.size(); }
    void SetPositionCount(int n);  // new points start at the origin
    void SetPosition(int index, Vector3 p);
    Vector3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vector3>& points);
    const std::vector<Vector3>& positions() const { return positions_; }

    Component* EngineClone() const override { return new LineRenderer(*this); }

    // ---- engine internals ----
public:
    const Mesh* DrawMesh() const override { return mesh_.get(); }
    Matrix4x4 DrawMatrix() const override { return Matrix4x4::identity(); }
    void PrepareDraw(const Camera& cam) override;

private:
    std::vector<Vector3> positions_;
    MeshPtr mesh_;
};

}  // namespace engine
