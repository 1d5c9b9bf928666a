#pragma once
// AttackTrigger: the melee range sensor around a gamer (a trigger collider). Posts OnAttackInRange and
// OnAttackOutRange with a MessageAttackRange (source: the owner, victim: the other object) for colliders tagged
// `tagTarget` other than the owner's. It keeps no list of who is inside.
#include <string>

#include "engine/core/Behaviour.h"
#include "gameplay/round/GameLayers.h"

class AttackTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> character;  // the owner's object
    std::string tagTarget = GameTags::Enemy;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Report(engine::Collider* other, bool entered);
};
