#pragma once
// UIGradient: colours a UI element's vertices along a colour gradient, across its mesh from the lowest to the
// highest x (Horizontal) or y (Vertical), blended into the vertex colours.
#include "engine/math/ColorGradient.h"
#include "engine/ui/Graphic.h"

class UIGradient : public engine::BaseMeshEffect {
public:
    enum class Type { Horizontal = 0, Vertical = 1 };
    enum class Blend { Override = 0, Add = 1, Multiply = 2 };

    Type gradientType = Type::Horizontal;
    Blend blendMode = Blend::Override;
    float _offset = 0;  // subtracted from each vertex's place along the gradient
    engine::ColorGradient effectGradient{
        {{engine::Color::FromBytes(165, 0, 75), 0}, {engine::Color::FromBytes(200, 25, 25), 1}}};

    Type GradientType() const { return gradientType; }
    void SetGradientType(Type v);
    Blend BlendMode() const { return blendMode; }
    void SetBlendMode(Blend v);
    float Offset() const { return _offset; }
    void SetOffset(float v);
    const engine::ColorGradient& EffectGradient() const { return effectGradient; }
    void SetEffectGradient(engine::ColorGradient v);

    // A gradient from `first` at 0 to `last` at 1.
    static engine::ColorGradient Set(engine::Color first, engine::Color last);
    engine::Color colorFirst() const;  // the first key's colour; white without keys
    engine::Color colorLast() const;   // the last key's colour; white without keys
    engine::Color BlendColor(engine::Color colorA, engine::Color colorB) const;

    void ModifyMesh(engine::VertexHelper& vh) override;
};
