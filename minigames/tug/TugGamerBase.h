#pragma once
// TugGamerBase: what the tug gamers share, the user's (PlayerTug) and the bots' (GamerTug). They stand in a line
// under their team's anchor, which moves with the rope, and play the pull states: holding (idleState), one heave
// (pullState, then holding again) and the fall. Every frame of Play, alive and not victorious, the state machine
// runs; a gamer dragged past its platform's edge, with no ground ("Envi") under its feet somewhere on the way the
// line carried it since the last frame, lets go of the line there (the rope no longer carries it: a quick pull,
// or one long frame of it, must not carry it over the drop onto the other platform) and goes over the edge with
// the rope's way (at most letGoSpeed), and once it has sunk below `fallHeight` it posts OnFall with itself and
// falls for `fallTime` seconds. A fall is reported once per round: a result of the meter during the fall changes
// nothing. Touching a "DeadPlane" kills it at once.
#include <any>
#include <memory>

#include "engine/physics/Collider.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/FallFiniteState.h"
#include "minigames/tug/PullFinitState.h"
#include "minigames/tug/PullIdleFiniteState.h"

class TugGamerBase : public BaseGamer {
public:
    // ---- editor-set ----
    float pullTime = 1.1f;         // seconds of one heave
    float fallTime = 2.0f;         // seconds of the fall state
    float fallHeight = -0.5f;      // world height below which the gamer has left its platform
    float footReach = 0.6f;        // metres below its feet within which ground still holds it
    float letGoSpeed = 2.5f;       // the most of the rope's speed a gamer keeps as it goes over the edge, m/s
    float groundProbeStep = 0.5f;  // metres between the probes for ground along one frame's way

    // ---- run-time ----
    std::unique_ptr<PullIdleFiniteState> idleState;
    std::unique_ptr<PullFinitState> pullState;
    std::unique_ptr<FallFiniteState> fallState;
    bool isFalling = false;  // left its platform this round (until the next Ready)

    void Ready() override;
    // The states every tug gamer has: holding, one heave that returns to holding, the fall, the victory.
    virtual void CreateSchedule();
    // "LeftRight": 1 for a gamer left of the rope (x < 0), else 0, at once.
    void SetLeftRight();
    // One heave of its team's pull, unless it is out of the line (dead, victorious or falling).
    void Pull();

protected:
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    // The fall, once: out of the line, OnFall with itself, the fall state.
    void Fall();
    // Walkable ground within footReach under a point of its feet.
    bool GroundedAt(engine::Vector3 at) const;
    // Whether the line carried it off the ground since the last frame, and the first point of its way with no
    // ground under it.
    bool LeftTheGround(engine::Vector3& edge) const;
    // Out of the line with the way the rope was carrying it.
    void LetGo();

private:
    engine::Vector3 lastPosition_;  // where the line carried it last frame
};
