#pragma once
// The trigger zones of a level:
//  TriggerZone: during Play, a body entering posts `eventID` with a MessageAttack (victim: the entering object,
//    source: the zone, delay 0.25 s, not forced). Other states post nothing.
//  SafeZone: in any state, a body entering posts OnSafeZoneEnter with its object.
//  CollisionFeedback: a collision with an object tagged contactTag or contactTag1 invokes OnCollision with the
//    first contact point.
//  OverlapBoxFeetback: every physics step, OnStay for each collider (at most 5) overlapping its box.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "foundation/EventID.h"
#include "gameplay/round/GameLayers.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

class TriggerZone : public engine::Behaviour {
public:
    EventID eventID = EventID::None;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

class SafeZone : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

class CollisionFeedback : public engine::Behaviour {
public:
    std::string contactTag = GameTags::Player;
    std::string contactTag1 = "InPiece";
    engine::EventList<engine::Vector3> OnCollision;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class OverlapBoxFeetback : public engine::Behaviour {
public:
    engine::Vector3 boxSize{1, 1, 1};  // full size
    int layer = 0;                     // layer mask tested
    engine::EventList<engine::GameObject*> OnStay;
    std::array<engine::Collider*, 5> colliders{};  // reused result buffer

protected:
    void FixedUpdate() override;
};
