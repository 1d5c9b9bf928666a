#pragma once
// GamerRedGreenSniper: the runner of the sniper round. Everything but its timetable is the red-light runner's
// (reports, laser, model, per-frame step). Its lateness follows its team index (0: furthest ahead): in wave j the
// bots numbered up to L(j) = (j + 2)(j + 3) / 2 walk 0.2 s or more into the red phase and are caught, the others
// stop before it; a share (rateForRunAway) of the late ones runs back to the start zone instead of standing
// through the red phase, then goes on with the next wave. Whoever outlives the timetable cheers.
#include "minigames/redlight/GamerRedGreen.h"

class GamerRedGreenSniper : public GamerRedGreen {
public:
    GamerRedGreenSniper() { rateForRunAway = 0.25f; }

    // Team indexes 0..Late(j) walk late in wave j: 3, 6, 10, 15, 21, 28, ...
    static int LatenessThreshold(int wave) { return (wave + 2) * (wave + 3) / 2; }
    bool IsLate(int wave) const { return teamIndex <= LatenessThreshold(wave); }

    void CreateSchedule() override;
};
