#pragma once
// BulletCinema: the sniper's shot seen from behind the bullet. The bullet and the camera rig fly from the muzzle to
// the gamer hit, in real time while the game runs in slow motion; after delayTimeToFollow the camera swings out to
// the side (towards the target's side of the field) to watch it arrive. On arrival the bullet sticks in the body,
// the rifle is told (onDone) and the camera resets waitTimeToReset later.
//
// Whatever else ends a flight (the bullet sinking to the ground, a new Active during a flight, the target gone
// before arrival, the component switched off) also calls onDone, with the target it flew to (or none): the rifle
// then restores the time scale and lands the pending shot, so no flight leaves the game in slow motion or a gamer
// standing unshot.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class BulletCinema : public engine::Behaviour {
public:
    enum class BulletState { None = 0, Active = 1, Hit = 2 };
    using DoneCallback = std::function<void(engine::GameObject* target, engine::Vector3 destination)>;

    // ---- editor-set ----
    engine::Ref<engine::GameObject> bulletGO;         // the bullet model, under this component's object
    engine::Ref<engine::GameObject> cameraContainer;  // the camera rig that follows the bullet
    engine::Ref<engine::Transform> cameraOffset;      // the part of the rig that swings out
    float animTimeToFollow = 0.5f;                    // seconds of the side swing
    float delayTimeToFollow = 0.5f;                   // seconds before it
    float waitTimeToReset = 1.0f;                     // seconds from arrival to reset
    float speed = 2.0f;                               // units per second of real time

    // ---- run-time ----
    BulletState bulletState = BulletState::None;
    engine::Ref<engine::Transform> bulletTf, containerTf;
    engine::Vector3 orginal;  // the muzzle: the bullet's world position at creation
    engine::Ref<engine::GameObject> target;
    engine::Vector3 destination;
    float elapsedForReset = 0.0f;
    DoneCallback onDone;  // set by the rifle

    // Starts a flight to `target`, aiming at the height of the first hit point.
    void Active(engine::GameObject* target, engine::Vector3 destination);
    void Reset();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Finish();  // ends the flight in progress and calls onDone once
};
