#pragma once
// ModuleObj: marks a level piece's entry and the point where the next piece attaches. A piece is modelled with
// its entry at its own origin; UpdatePos caches the world position and rotation of both points.
#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"

class ModuleObj : public engine::Behaviour {
public:
    engine::Transform* enterTransform = nullptr;  // editor-set: where the piece is entered
    engine::Transform* exitTransform = nullptr;   // editor-set: where the next piece attaches

    engine::Vector3 enterPosition;
    engine::Quaternion enterRoteta = engine::Quaternion::identity();
    engine::Vector3 exitPosition;
    engine::Quaternion exitRotate = engine::Quaternion::identity();

    void UpdatePos();
};
