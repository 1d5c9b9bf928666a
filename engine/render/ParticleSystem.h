#pragma once
// ParticleSystem: CPU particles drawn as camera-facing billboards.
//
// Modules (plain structs, edited in place: `ps->main.startSpeed = 3`):
//   main      duration, looping, start delay, start lifetime / speed / size (a constant or a random range, times a
//             multiplier), start colour (one or a random blend of two), gravity modifier, simulation space, max
//             particles, play on awake, stop action
//   emission  rate over time (particles per second) and bursts (time, count, cycles, interval)
//   shape     sphere, hemisphere, cone (angle, radius), box (scale): where particles start and which way they fly
//   fade      colour and size at the end of life (a linear blend from the start values), for clean puffs
// Lifecycle: Play starts (or resumes) emitting; Stop ends emitting (and clears with StopEmittingAndClear); when
// no particle is left after a stop (or a non-looping run ends), the system is stopped: `onStopped` runs and the
// stop action applies (Disable deactivates the object, Destroy destroys it).
// Particles are simulated on scaled time (main.useUnscaledTime for unscaled) after the animators, every frame.
#include <functional>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/render/Renderer.h"

namespace engine {

// A constant or a random value between two constants, times `multiplier`.
struct MinMaxCurve {
    float constantMin = 0, constantMax = 0;
    bool twoConstants = false;
    float multiplier = 1;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
    MinMaxCurve(float mn, float mx) : constantMin(mn), constantMax(mx), twoConstants(true) {}
    float constant() const { return constantMax; }
    float Evaluate(float random01) const {
        return (twoConstants ? constantMin + (constantMax - constantMin) * random01 : constantMax) * multiplier;
    }
};

struct MinMaxGradient {
    Color colorMin = Color::white(), colorMax = Color::white();
    bool twoColors = false;
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(Color a, Color b) : colorMin(a), colorMax(b), twoColors(true) {}
    Color Evaluate(float random01) const { return twoColors ? Color::Lerp(colorMin, colorMax, random01) : colorMax; }
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box };

struct Particle {
    Vector3 position;                                // in the simulation space
    Vector3 velocity;                                // units per second
    float startLifetime = 1, remainingLifetime = 1;  // seconds
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0;  // degrees around the view axis
    uint32_t randomSeed = 0;
    float age() const { return startLifetime - remainingLifetime; }
};

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
    int cycleCount = 1;  // 0: every cycle of a looping system
    float repeatInterval = 0.01f;
};

class ParticleSystem final : public Renderer {
public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        float startDelay = 0;
        MinMaxCurve startLifetime{5};
        MinMaxCurve startSpeed{5};
        MinMaxCurve startSize{1};
        MinMaxCurve startRotation{0};  // degrees
        MinMaxGradient startColor{Color::white()};
        float gravityModifier = 0;  // times the world's gravity (-9.81 on Y)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool playOnAwake = true;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        float startLifetimeMultiplier() const { return startLifetime.multiplier; }
        void SetStartLifetimeMultiplier(float m) { startLifetime.multiplier = m; }
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime{10};
        std::vector<ParticleBurst> bursts;
        void SetBursts(std::vector<ParticleBurst> b) { bursts = std::move(b); }
        int burstCount() const { return (int)bursts.size(); }
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float radius = 1;
        float angle = 25;        // cone half-angle, degrees
        Vector3 scale{1, 1, 1};  // box size
        bool randomDirection = false;
    };
    struct FadeModule {
        bool enabled = false;
        float endSize = 1;   // size multiplier at death
        float endAlpha = 0;  // alpha multiplier at death
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    FadeModule fade;
    uint32_t randomSeed = 0;  // 0: a fresh seed per system
    // False while a UI graphic draws the particles instead (UIParticleRenderer): the cameras skip the system,
    // which still simulates.
    bool drawnByCameras = true;

    // ---- control ----
    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause();
    void Clear();
    void Emit(int count);
    // Advances the system by t seconds at once (restart: from the beginning).
    void Simulate(float t, bool restart = false);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isEmitting() const { return playing_ && emitting_ && !paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    bool isPaused() const { return paused_; }
    int particleCount() const { return (int)particles_.size(); }
    float time() const { return time_; }  // seconds into the current cycle

    // ---- live particles ----
    int GetParticles(std::vector<Particle>& out) const;                  // answers the count
    void SetParticles(const std::vector<Particle>& in, int count = -1);  // beyond maxParticles are dropped
    const std::vector<Particle>& particles() const { return particles_; }

    // Raised once each time the system stops (all particles gone after a stop or the end of a run).
    std::function<void(ParticleSystem*)> onStopped;

    Component* EngineClone() const override { return new ParticleSystem(*this); }

    // ---- engine internals: game code never touches what follows ----
public:
    static void StepAll(float deltaTime, float unscaledDeltaTime);
    void Step(float dt);
    const Mesh* DrawMesh() const override { return mesh_.get(); }
    Matrix4x4 DrawMatrix() const override { return Matrix4x4::identity(); }
    void PrepareDraw(const Camera& cam) override;
    void EngineAwake() override;
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);

private:
    float Rand();
    void SpawnOne();
    void FinishStop();
    std::vector<Particle> particles_;
    MeshPtr mesh_;
    bool playing_ = false, emitting_ = false, paused_ = false, stopPending_ = false;
    float time_ = 0, delayLeft_ = 0, emitAccumulator_ = 0;
    std::vector<int> burstFired_;
    uint64_t rng_ = 0;
    int registryIndex_ = -1;
};

}  // namespace engine
