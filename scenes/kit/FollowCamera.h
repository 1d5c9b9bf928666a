#pragma once
// FollowCamera: keeps a round's camera behind a target (the user's gamer) at a fixed offset, aiming at a point
// ahead of it, and catches up smoothly. Only part of the target's sideways motion is followed, so the field stays
// framed; the camera keeps its own height unless `followHeight`.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

class FollowCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 offset{0, 8.5f, -9.5f};  // camera position from the followed point, metres
    engine::Vector3 lookOffset{0, 0, 9.0f};  // aim point from the followed point, metres
    float lateral = 0.6f;                    // share of the target's x that is followed (0..1)
    bool followHeight = false;               // follow the target's y too (down to minHeight)
    float minHeight = -1.0f;                 // a falling target is watched from this height
    float smooth = 6.0f;                     // catch-up rate per second

    // The point the camera follows for the target's current place.
    engine::Vector3 FollowedPoint() const;
    // Puts the camera where it wants to be at once (at the round's start).
    void Snap();

protected:
    void LateUpdate() override;
};
