#pragma once
// ItemFx: a floating text (money won or lost). DoInit shows it at a world point facing the main camera, lifts it
// `height` over `animTime` seconds of game time, then after `autoHide` seconds of real time returns it to its pool.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/TextMesh.h"

class ItemFx : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> among;  // the text
    float height = 3.0f;                  // rise, local units
    float animTime = 0.5f;                // seconds of the rise
    float autoHide = 0.25f;               // seconds shown after the rise (real time)

    void DoInit(const std::string& value, engine::Vector3 pos, engine::Color color = engine::Color(0, 0, 0, 0));
};
