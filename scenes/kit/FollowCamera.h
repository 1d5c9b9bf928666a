#pragma once
// FollowCamera: keeps a round's camera behind a target (the user's gamer) at a fixed offset, aiming at a point
// ahead of it, and catches up smoothly. Only part of the target's sideways motion is followed, so the field stays
// framed; the camera keeps its own height unless `followHeight`. Once the round is won it comes round to frame the
// target's victory from close by (`frameWin`), so a player sees their own win before the result screen.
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
    // The crowd kept in view: when the target leads the crowd's front runner (GamerManager's living bots) along
    // +z, the camera frames the stretch between them, pulling back and up as the lead grows (up to crowdMaxGap).
    bool keepCrowd = false;
    float crowdSlack = 5.0f;                    // a lead the usual view already shows, metres
    float crowdMaxGap = 20.0f;                  // metres of lead (beyond the slack) the framing grows for
    float crowdPullBack = 2.0f;                 // the offset grows by this share at the largest lead
    bool frameWin = true;                       // the close shot of the winner
    engine::Vector3 winOffset{0, 2.1f, -3.8f};  // camera position from the target when won, metres
    engine::Vector3 winLook{0, 1.0f, 0};        // aim point from the target when won
    float winSmooth = 3.5f;                     // rate per second of real time

    // The point the camera follows for the target's current place.
    engine::Vector3 FollowedPoint() const;
    // Puts the camera where it wants to be at once (at the round's start).
    void Snap();
    // The lead over the crowd's front runner that the framing uses now (smoothed, beyond the slack), metres.
    float CrowdGap() const { return gap_; }

protected:
    void LateUpdate() override;

private:
    float MeasureGap();
    float gap_ = 0;
    float frontX_ = 0;  // the crowd's front runner, sideways
    engine::Vector3 look_;
    bool looking_ = false;
};
