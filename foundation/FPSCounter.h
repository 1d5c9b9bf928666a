#pragma once
// FPSCounter: the frame rate over the last frameRange frames (average, highest, lowest) and over the last half
// second of real time (current), measured after each frame's ordinary work.
#include <vector>

#include "engine/core/Behaviour.h"

namespace Plovis {

class FPSCounter : public engine::Behaviour {
public:
    int frameRange = 60;                             // frames in the ring buffer (below 1: 1)
    static constexpr float fpsMeasurePeriod = 0.5f;  // seconds of real time per current reading
    float m_FpsNextPeriod = 0;                       // real time at which the current period ends
    int m_FpsAccumulator = 0;                        // frames in the current period
    std::vector<int> fpsBuffer;
    int fpsBufferIndex = 0;

    int AverageFPS() const { return averageFPS_; }
    int HighestFPS() const { return highestFPS_; }
    int LowestFPS() const { return lowestFPS_; }
    int CurentFPS() const { return curentFPS_; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    int averageFPS_ = 0, highestFPS_ = 0, lowestFPS_ = 0, curentFPS_ = 0;
};

}  // namespace Plovis
