#pragma once
// BorderController: the shrinking ring of the bomb arena. Its position is the arena's centre; while it runs, the
// radius falls linearly from maxRadius to minRadius over `time` seconds of scaled time and then stays there, and
// the ring's object is scaled to currentRadius x scaleOffset on all three axes (its model is drawn at 1 / scaleOffset
// metres). Stopping freezes the radius; only Init (a new round) brings it back to maxRadius.
#include "engine/core/Behaviour.h"

namespace PlovisMiniGame {

class BorderController : public engine::Behaviour {
public:
    // ---- editor-set ----
    float minRadius = 2.0f;     // metres
    float maxRadius = 20.0f;    // metres, the radius at the start of a round
    float scaleOffset = 0.02f;  // the ring's scale per metre of radius
    float time = 10.0f;         // seconds of running time from maxRadius to minRadius; 0 or less: no shrink

    // ---- run-time ----
    float currentRadius = 20.0f;  // metres; the referee's out-of-border test and the grid read it
    bool isRun = false;           // shrinking

    float currentTime() const { return currentTime_; }  // running time left, never below 0
    void SetCurrentTime(float value);                   // with time > 0 also sets the process and the scale
    float process() const { return process_; }          // currentTime / time, 0..1
    void SetProcess(float value);                       // the scale for that share of the shrink left
    void UpdateScale(float process);                    // currentRadius for `process`, and the ring's scale
    void Init();                                        // full radius, full time

protected:
    void Update() override;

private:
    float currentTime_ = 0.0f;
    float process_ = 1.0f;
};

}  // namespace PlovisMiniGame
