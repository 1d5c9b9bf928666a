#pragma once
// PowerSliderController: the tug of war's power meter, the round's only control. A needle swings over a gauge,
// angle = sin(rot) x rotMax degrees about its local forward axis; a tap anywhere on the screen (not on a button)
// while it runs in Play stops it and posts the green team's pull, OnPowerSilderResult with MessageTug {team 0,
// result}, the result by the needle's angle:
//
//   |angle| <= 5: 10    <= 15: 5    <= 25: 2    <= 35: 1    beyond: 0
//
// The needle races through the centre and crawls at the edges: each frame the zone it points at sets the speed
// factor (rotSpeedDelta: +rotDeltaPerTurn up to 1.5 in the centre, up to 1 within 15 degrees, then 0.75, 0.5 and
// 0.25), and the gauge's text shows the zone's multiplier ("x5"). The meter stays stopped until the rope has
// moved and the referee re-arms it (OnPowerSilderActive); a tap meanwhile is ignored. Init puts the phase back
// to rotBegin and the factor to 1, and the needle where that phase points.
#include <any>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/render/TextMesh.h"

class PowerSliderController : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::Transform> pointTf;  // the needle
    float rotSpeed = 3.0f;                   // phase speed, radians per second
    float rotDeltaPerTurn = 0.1f;            // speed factor gained per frame in the two central zones
    float rotMax = 45.0f;                    // the swing, degrees either side
    float rotBegin = -45.0f;                 // the phase at every round's start, radians
    engine::Ref<engine::TextMesh> txtDmg;    // the multiplier pointed at, "x{0}"

    // ---- run-time ----
    bool isActive = false;       // the needle runs and a tap counts
    float rot = 0.0f;            // the phase, radians
    float rotSpeedDelta = 0.5f;  // the speed factor (1 from the first Init)

    // The multiplier of `angle` (degrees; above 180 reads as angle - 360).
    static int Multiplier(float angle);
    // The multiplier of `angle`, as Multiplier; sets the zone's speed factor.
    void AngleToPower(float angle, int& result);
    // Posts the multiplier of `angle` as the green team's pull.
    void CalculateResult(float angle);
    void OnTouchHandle();
    void OnPowerSilderActiveHandle(const std::any& obj);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The needle at `angle` and the gauge's text at `multiplier`.
    void Show(float angle, int multiplier);
    int shown_ = -1;  // the multiplier the text shows
};
