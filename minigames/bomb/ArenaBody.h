#pragma once
// The body of a bomb-arena character for flying or standing (both the gamers and the nav-agent characters):
// on, the agent lets go and the body flies free with gravity; off, the agent walks it (kinematic, no gravity).
// Either way the body stops first.
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

namespace PlovisMiniGame {

inline void SetArenaPhysic(engine::NavMeshAgent* agent, engine::Rigidbody* body, bool on) {
    if (agent) agent->SetEnabled(!on);
    if (!body) return;
    body->SetVelocity(engine::Vector3::zero());
    body->useGravity = on;
    body->SetKinematic(!on);
}

}  // namespace PlovisMiniGame
