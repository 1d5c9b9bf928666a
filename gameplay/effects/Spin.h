#pragma once
// Spin: turns its object steadily about one of its own axes while active (a thrown weapon tumbling in flight).
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

class Spin : public engine::Behaviour {
public:
    engine::Vector3 axis{1, 0, 0};  // local
    float degreesPerSecond = 900.0f;

protected:
    void Update() override;
};
