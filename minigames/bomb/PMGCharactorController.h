#pragma once
// PMGCharactorController: a nav-mesh character of the bomb arena with a PlayerState, independent of the gamer
// framework: it walks to points, bounces off objects of its backwardTags that it meets head-on (a bump from behind
// only stops it) and goes on with its walk once the bounce has died down, and a blast throws it and kills it
// (unless immortal). Entering Idle always gives the body back to the agent. Out of play (Death, Victory) it
// ignores blasts and bumps.
#include <functional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/ObjectRoot.h"
#include "minigames/bomb/PlayerState.h"

namespace PlovisMiniGame {

class PMGCharactorController : public ObjectRoot<PlayerState> {
public:
    // ---- editor-set (found on the object by Init when unset) ----
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::CapsuleCollider> bodyCollider;
    float backwardForce = 100.0f;           // newtons of a knock-back, over one physics step
    std::vector<std::string> backwardTags;  // tags of the objects that knock it back
    bool immortal = false;                  // blasts push but do not kill

    // ---- run-time ----
    engine::Vector3 targetPosition;          // the last MoveTo
    engine::Vector3 debugBackwardDirection;  // the last knock-back's direction
    float delayNext = 1.0f;                  // slow seconds to wait after a knock-back before going on

    static constexpr float SlowSpeed = 0.05f;      // m/s: a knock-back has died down
    static constexpr float BackwardLift = 0.6f;    // the knock-back's vertical component
    static constexpr float BackwardSettle = 0.3f;  // seconds before the bounce is watched

    void Init();
    void Idle();
    void SetActivePhysic(bool on);  // on: the body flies (agent off, gravity, dynamic); off: the agent walks it
    void MoveTo(engine::Vector3 position);
    void TakeExplosion(engine::Vector3 position, float force, float radius);
    void Death();
    void Victory();
    void Backwards(engine::Vector3 direction);
    // Waits `delay` seconds of scaled time, then calls `action` once a frame while it answers true.
    engine::Routine CustomUpdate(std::function<bool()> action, float delay);

protected:
    void OnStateChanged(PlayerState state) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    bool UpdateBackwards();
    bool Bouncing() const;
};

}  // namespace PlovisMiniGame
