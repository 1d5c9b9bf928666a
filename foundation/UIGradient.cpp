/*
 * Rewrites vertex colours in two passes: ModifyMesh measures the mesh's extent along the chosen
 * axis, then samples the gradient at each vertex's share of it and passes the result to
 * BlendColor. The setters mark the component dirty after storing a value; writing the public
 * fields directly does not.
 */
#include "foundation/UIGradient.h"

#include <algorithm>

using namespace engine;

void UIGradient::SetGradientType(Type v) {
    gradientType = v;
    SetDirty();
}
void UIGradient::SetBlendMode(Blend v) {
    blendMode = v;
    SetDirty();
}
void UIGradient::SetOffset(float v) {
    _offset = v;
    SetDirty();
}
void UIGradient::SetEffectGradient(ColorGradient v) {
    effectGradient = std::move(v);
    SetDirty();
}

ColorGradient UIGradient::Set(Color first, Color last) { return ColorGradient({{first, 0}, {last, 1}}); }

Color UIGradient::colorFirst() const {
    return effectGradient.colorKeys.empty() ? Color::white() : effectGradient.colorKeys.front().color;
}
Color UIGradient::colorLast() const {
    return effectGradient.colorKeys.empty() ? Color::white() : effectGradient.colorKeys.back().color;
}

Color UIGradient::BlendColor(Color a, Color b) const {
    switch (blendMode) {
        case Blend::Add:
            return a + b;
        case Blend::Multiply:
            return a * b;
        // Override lands here: the incoming vertex colour is dropped, its alpha included.
        default:
            return b;
    }
}

void UIGradient::ModifyMesh(VertexHelper& vh) {
    if (vh.vertices.empty()) return;
    const bool horizontal = gradientType == Type::Horizontal;
    auto along = [horizontal](const UIVertex& v) { return horizontal ? v.position.x : v.position.y; };
    float lo = along(vh.vertices[0]), hi = lo;
    for (const UIVertex& v : vh.vertices) {
        lo = std::min(lo, along(v));
        hi = std::max(hi, along(v));
    }
    // A mesh with no extent along the gradient takes its start everywhere.
    const float span = hi - lo;
    for (UIVertex& v : vh.vertices) {
        // With x from -50 to 50 and _offset 0.2, a vertex at 0 samples 0.5 - 0.2 = 0.3, while one
        // at -50 asks Evaluate for -0.2, outside the 0 to 1 range.
        float t = (span > 0 ? (along(v) - lo) / span : 0) - _offset;
        v.color = BlendColor(v.color, effectGradient.Evaluate(t));
    }
}
