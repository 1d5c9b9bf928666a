/*
 * Keeps two measures side by side: a ring of per-frame rates that is summed up anew each frame,
 * and a plain frame count that is turned into a rate whenever a period ends.
 */
#include "foundation/FPSCounter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Time.h"

using namespace engine;

namespace Plovis {

void FPSCounter::Awake() { m_FpsNextPeriod = (float)Time::realtimeSinceStartup + fpsMeasurePeriod; }

void FPSCounter::LateUpdate() {
    if (frameRange < 1) frameRange = 1;
    if ((int)fpsBuffer.size() != frameRange) {
        // Starts again from zeros when the range changes, so with 60 slots and 30 frames at 60 fps
        // the average reads 30 and the lowest 0.
        fpsBuffer.assign(frameRange, 0);
        fpsBufferIndex = 0;
    }
    // A frame that carries no time (the first after a resume) counts as 0, not as an endless rate.
    const float dt = Time::unscaledDeltaTime;
    fpsBuffer[fpsBufferIndex] = dt > 0 ? (int)std::min(1.0f / dt, (float)INT_MAX) : 0;
    fpsBufferIndex = (fpsBufferIndex + 1) % frameRange;

    int64_t sum = 0;
    int highest = 0, lowest = INT_MAX;
    for (int fps : fpsBuffer) {
        sum += fps;
        if (fps > highest) highest = fps;
        if (fps < lowest) lowest = fps;
    }
    averageFPS_ = (int)(sum / frameRange);
    highestFPS_ = highest;
    lowestFPS_ = lowest;

    ++m_FpsAccumulator;
    if (Time::realtimeSinceStartup > m_FpsNextPeriod) {
        // For example, 30 frames in 0.5 s give 60.
        curentFPS_ = (int)(m_FpsAccumulator / fpsMeasurePeriod);
        m_FpsAccumulator = 0;
        m_FpsNextPeriod += fpsMeasurePeriod;
    }
}

}  // namespace Plovis
