#pragma once
// MoneyInteractive: a money bill the user's gamer can pick up during play. Touched by a collider tagged "Player"
// while the game plays, half a second or more after it appeared, it flies to that gamer and, arriving, credits its
// amount to the round's earnings (the effects manager's money pick-up) and goes back to its pool.
//
// free -> (touched) flying -> (arrived) recycled; taken from the pool again, it is free.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class MoneyInteractive : public engine::Behaviour {
public:
    // Sets the body's velocity and a random orientation (whole tens of degrees on each axis).
    void DoInit(engine::Vector3 velocity);

    // ---- the bill's (set by its template) ----
    int amount = 0;                            // money credited when picked up
    engine::Rigidbody* rig = nullptr;          // the bill's body
    engine::Collider* box = nullptr;           // solid
    engine::SphereCollider* sphere = nullptr;  // trigger that meets the gamer
    float speed = 10;                          // flight towards the gamer, metres per second
    float gravityScale = 2;                    // factor of the extra downward push when it appears

    engine::Transform* Target() const { return target.get(); }

protected:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> target;  // the gamer it flies to
    float spawnTime = 0;                    // game time it appeared
};
