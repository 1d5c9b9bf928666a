#pragma once
// Wobble: feeds a wobble from the object's motion into its material's "_WobbleX" and "_WobbleZ" (a liquid that
// sloshes when its container moves and settles when it stands still).
#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

class Wobble : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> rend;
    engine::Vector3 lastPos, velocity, lastRot, angularVelocity;
    float MaxWobble = 0.03f;
    float WobbleSpeed = 1.0f;
    float Recovery = 1.0f;
    float wobbleAmountX = 0, wobbleAmountZ = 0, wobbleAmountToAddX = 0, wobbleAmountToAddZ = 0, pulse = 0;
    float time = 0.5f;

protected:
    void Start() override;
    void Update() override;
};
