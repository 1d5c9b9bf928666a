#pragma once
// Frame timing. Written by the frame loop; read by everything. Seconds throughout.
namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;          // scaled frame time (the fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.0f;  // real frame time, clamped after a stall
    static inline float timeScale = 1.0f;          // 0 freezes scaled time, fixed steps and scaled routines
    static inline float fixedDeltaTime = 0.02f;    // physics step, in scaled time
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // clamp of one frame's delta
    static inline float time = 0.0f;               // scaled time since start
    static inline float unscaledTime = 0.0f;       // real time since start, sum of clamped deltas
    static inline float fixedTime = 0.0f;          // scaled time of the last fixed step
    static inline double realtimeSinceStartup = 0.0;  // real time since start (manual clock: its own count)
    static inline int frameCount = 0;              // frames begun so far
    static inline bool inFixedTimeStep = false;    // true inside FixedUpdate and the physics step
};

}  // namespace engine
