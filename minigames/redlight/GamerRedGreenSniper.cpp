/*
 * Builds a timetable in which lateness is decided anew for each wave from the team index, while
 * one random draw decides whether the bot runs back whenever it is late.
 */
#include "minigames/redlight/GamerRedGreenSniper.h"

#include "engine/core/Random.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "minigames/redlight/BossController.h"

using namespace engine;

void GamerRedGreenSniper::CreateSchedule() {
    schedules.clear();
    const float p = Random::Range(0.0f, 1.0f);
    const std::vector<float>& times = BossController::ScheduleTimes();
    const int count = (int)times.size();
    for (int i = 0, j = 0; i < count - 2; i += 3, ++j) {
        const float T = times[i], G = times[i + 1], R = times[i + 2];
        const float r = Random::Range(readyOffsetMin, readyOffsetMax);
        schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), T + r));
        const bool late = IsLate(j);
        // The two ranges do not meet: a late bot overruns by at least 0.2 s, while another gets at
        // most 0, such as -0.3.
        const float g = late ? Random::Range(0.2f, greenOffsetMax) : Random::Range(greenOffsetMin, 0.0f);
        schedules.push_back(std::make_unique<MotionAIFiniteState>(this, fsm.get(), G - r + g, speed));
        // Unlike the red-light runner's p < rate: a bot drawn exactly at the rate runs back too.
        if (late && p <= rateForRunAway)
            schedules.push_back(std::make_unique<MotionTargetFiniteState>(this, fsm.get(), speed, 1.0f));
        else
            schedules.push_back(std::make_unique<TimerFiniteState>(this, fsm.get(), R - g));
    }
    LinkSchedule();
    if (!schedules.empty()) schedules.back()->OnDone = [this] { fsm->ChangeState(victoryState.get()); };
}
