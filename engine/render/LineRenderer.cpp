/*
 * Builds a ribbon of quads that turns to face the camera, rebuilt from the stored points for
 * whichever camera is passed to PrepareDraw. The setters touch only positions_, so a change
 * reaches the mesh at the next PrepareDraw. Vertices are written in world space, which is why
 * DrawMatrix is identity and local points are transformed here first. With fewer than two points
 * the mesh is left empty.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {

// Built on first use and shared by every LineRenderer, so editing it changes all lines that still
// use it.
static const MaterialPtr& DefaultLineMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(ShadingModel::Unlit);
        mat->name = "Default-Line";
        mat->blendMode = BlendMode::Transparent;
        mat->cull = CullMode::Off;
        mat->castShadows = false;
        return mat;
    }();
    return m;
}

LineRenderer::LineRenderer() : mesh_(std::make_shared<Mesh>("Line")) {
    sharedMaterial = DefaultLineMaterial();
    shadowCastingMode = ShadowCastingMode::Off;
}
// The copy gets its own mesh, because PrepareDraw overwrites the mesh and two lines sharing one
// would replace each other's geometry.
LineRenderer::LineRenderer(const LineRenderer& o)
    : Renderer(o),
      useWorldSpace(o.useWorldSpace),
      loop(o.loop),
      startWidth(o.startWidth),
      endWidth(o.endWidth),
      widthMultiplier(o.widthMultiplier),
      startColor(o.startColor),
      endColor(o.endColor),
      positions_(o.positions_),
      mesh_(std::make_shared<Mesh>("Line")) {
    registry_ = -1;
}

void LineRenderer::SetPositionCount(int n) { positions_.resize(n > 0 ? n : 0); }
void LineRenderer::SetPosition(int i, Vector3 p) {
    if (i >= 0 && i < (int)positions_.size()) positions_[i] = p;
}
Vector3 LineRenderer::GetPosition(int i) const {
    return i >= 0 && i < (int)positions_.size() ? positions_[i] : Vector3();
}
void LineRenderer::SetPositions(const std::vector<Vector3>& p) { positions_ = p; }

void LineRenderer::PrepareDraw(const Camera& cam) {
    Mesh& m = *mesh_;
    auto& v = m.EditVertices();
    auto& col = m.EditColors();
    auto& uv = m.EditUVs();
    auto& n = m.EditNormals();
    auto& tri = m.EditTriangles();
    v.clear(), col.clear(), uv.clear(), n.clear(), tri.clear();
    int count = (int)positions_.size();
    // A loop repeats its first point to close the strip: 4 points give 5 pairs, and index 4 wraps
    // to point 0.
    int pts = loop && count > 2 ? count + 1 : count;
    if (count >= 2) {
        const Matrix4x4& l2w = transform->localToWorldMatrix();
        Vector3 eye = cam.transform->position();
        auto at = [&](int i) {
            Vector3 p = positions_[i % count];
            return useWorldSpace ? p : l2w.MultiplyPoint3x4(p);
        };
        for (int i = 0; i < pts; ++i) {
            Vector3 p = at(i);
            // Both ends of a loop use the same two neighbours, so the seam's vertex pairs share
            // one direction.
            Vector3 prev = i > 0 ? at(i - 1) : (loop && count > 2 ? at(count - 1) : p);
            Vector3 next = i < pts - 1 ? at(i + 1) : (loop && count > 2 ? at(1) : p);
            Vector3 tangent = (next - prev).normalized();
            if (tangent.sqrMagnitude() < 1e-8f) tangent = Vector3::right();
            Vector3 side = Vector3::Cross(tangent, (eye - p)).normalized();
            // The cross product vanishes when the line runs straight at the eye, so the camera's
            // up keeps the width.
            if (side.sqrMagnitude() < 1e-8f) side = cam.transform->up();
            float t = pts > 1 ? (float)i / (pts - 1) : 0;
            float w = Mathf::LerpUnclamped(startWidth, endWidth, t) * widthMultiplier * 0.5f;
            Color c = Color::Lerp(startColor, endColor, t);
            v.push_back(p - side * w);
            v.push_back(p + side * w);
            uv.push_back({t, 0});
            uv.push_back({t, 1});
            col.push_back(c);
            col.push_back(c);
            Vector3 back = -cam.transform->forward();
            n.push_back(back);
            n.push_back(back);
            if (i > 0) {
                // Each point adds two vertices, so segment i=1 joins pairs 0,1 and 2,3 as
                // triangles 0,1,3 and 0,3,2.
                int b = (i - 1) * 2;
                tri.insert(tri.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
            }
        }
    }
    m.RecalculateBounds();
    m.MarkModified();
}

}  // namespace engine
