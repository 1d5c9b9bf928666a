#pragma once
// HexaControler: a falling tile (no round uses it yet). A gamer's entry takes its fail collider's object away and
// lets its fail body fall.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class HexaControler : public engine::Behaviour {
public:
    enum class TileStatus { Active = 0, PreFail = 1, Fail = 2, DeActive = 3 };

    engine::Ref<engine::Collider> failCollider;
    engine::Ref<engine::Rigidbody> failRigidbody;
    engine::Ref<engine::Collider> jumpCollider;

    void OnGamerEnter();
};
