/*
 * Simulates particles on the CPU and turns them into camera-facing quads. Enabled systems sit in a
 * global list that StepAll walks once per call; Step ages and moves the live particles, then emits
 * new ones through Emit and SpawnOne, and finally ends the run once a stop is pending and no
 * particle is left. PrepareDraw rebuilds the system's own mesh from the particle array for the
 * given camera. Particle order is not stable, because dead ones are replaced by the last in the
 * array.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Each entry's position is kept in its registryIndex_, with -1 for a system not in the list.
std::vector<ParticleSystem*> g_systems;
std::vector<ParticleSystem*> g_scratch;
uint64_t g_seedCounter = 0x9E3779B97F4A7C15ull;

// A soft round puff, shared by every system without its own material.
const MaterialPtr& DefaultParticleMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>(ShadingModel::Unlit);
        mat->name = "Default-Particle";
        mat->blendMode = BlendMode::Transparent;
        mat->castShadows = false;
        mat->cull = CullMode::Off;
        auto tex = std::make_shared<Texture2D>(64, 64, Color(1, 1, 1, 0));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Maps pixel centres to -1..1 around the middle, so column 0 lands at about
                // -0.984. The alpha then falls smoothly from the centre to 0 at radius 1, leaving
                // the corners clear.
                float dx = (x + 0.5f) / 32 - 1, dy = (y + 0.5f) / 32 - 1;
                float d = Mathf::Clamp01(1 - std::sqrt(dx * dx + dy * dy));
                tex->SetPixel(x, y, Color(1, 1, 1, d * d * (3 - 2 * d)));
            }
        tex->wrapMode = TextureWrapMode::Clamp;
        tex->Apply();
        mat->mainTexture = tex;
        return mat;
    }();
    return m;
}

}  // namespace

ParticleSystem::ParticleSystem() : mesh_(std::make_shared<Mesh>("Particles")) {
    sharedMaterial = DefaultParticleMaterial();
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

// The copy starts without live particles, playback state or generator state, and gets its own mesh
// because PrepareDraw overwrites the mesh with one system's quads.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Renderer(o),
      main(o.main),
      emission(o.emission),
      shape(o.shape),
      fade(o.fade),
      randomSeed(o.randomSeed),
      onStopped(o.onStopped),
      mesh_(std::make_shared<Mesh>("Particles")) {
    registry_ = -1;
}

float ParticleSystem::Rand() {
    // xorshift64*: each system has its own stream, so effects never disturb the game's seeded source.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and strictly
    // below 1.
    return (float)((rng_ * 2685821657736338717ull) >> 40) / (float)(1ull << 24);
}

void ParticleSystem::EngineAwake() {
    // A non-zero randomSeed gives the same sequence on each run; otherwise the global counter
    // moves on, so systems get different streams.
    rng_ = randomSeed ? randomSeed * 0x9E3779B97F4A7C15ull + 1 : (g_seedCounter += 0x9E3779B97F4A7C15ull);
    // Zero is a fixed point of xorshift: the generator would return 0 for ever.
    if (rng_ == 0) rng_ = 1;
    if (main.playOnAwake) Play();
}

void ParticleSystem::EngineEnable() {
    Renderer::EngineEnable();
    if (registryIndex_ < 0) {
        registryIndex_ = (int)g_systems.size();
        g_systems.push_back(this);
    }
}

void ParticleSystem::EngineDisable() {
    Renderer::EngineDisable();
    if (registryIndex_ >= 0) {
        // Removes in constant time by moving the last system into the gap. When this system is
        // itself the last, it is briefly given its own index back, so the reset to -1 has to come
        // at the end.
        ParticleSystem* last = g_systems.back();
        g_systems[registryIndex_] = last;
        last->registryIndex_ = registryIndex_;
        g_systems.pop_back();
        registryIndex_ = -1;
    }
}

void ParticleSystem::EngineDestroy() { EngineDisable(); }

void ParticleSystem::StepAll(float dt, float unscaled) {
    // Iterates over a snapshot, since onStopped and the stop actions can enable or disable systems
    // during the pass and reorder g_systems. The check below skips those that left the list
    // meanwhile.
    g_scratch.assign(g_systems.begin(), g_systems.end());
    for (ParticleSystem* p : g_scratch) {
        if (p->IsDestroyed() || p->registryIndex_ < 0) continue;
        p->Step(p->main.useUnscaledTime ? unscaled : dt);
    }
}

// Resumes a paused system without touching its clock, and does nothing while it is already
// emitting. After a Stop that is still draining, it starts a new run at time 0 and keeps the
// particles still alive.
void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = emitting_ = true;
    stopPending_ = false;
    time_ = 0;
    delayLeft_ = main.startDelay;
    emitAccumulator_ = 0;
    burstFired_.assign(emission.bursts.size(), 0);
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    paused_ = false;
    if (!playing_) {
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
        return;
    }
    emitting_ = false;
    // The stop is completed by Step when the last particle dies, or just below when the particles
    // are cleared.
    stopPending_ = true;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
        FinishStop();
    }
}

void ParticleSystem::Pause() {
    if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::FinishStop() {
    // The flags are reset before the callback, so onStopped may call Play to begin a new run. The
    // stop action still follows in that case.
    playing_ = emitting_ = stopPending_ = false;
    if (onStopped) onStopped(this);
    switch (main.stopAction) {
        case ParticleSystemStopAction::Disable:
            gameObject->SetActive(false);
            break;
        case ParticleSystemStopAction::Destroy:
            Object::Destroy(gameObject);
            break;
        default:
            break;
    }
}

void ParticleSystem::SpawnOne() {
    // Particles over the limit are dropped, not postponed.
    if ((int)particles_.size() >= main.maxParticles) return;
    Particle p;
    Vector3 pos, dir(0, 0, 1);
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                Vector3 d;
                // Picks points in a cube until one falls inside the unit sphere, which spreads
                // them evenly through the volume. Points almost at the centre are refused too, as
                // they give no usable direction.
                do d = Vector3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
                while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere && d.z < 0) d.z = -d.z;
                pos = d * shape.radius;
                dir = d.normalized();
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // A point on the base disc, flying out at the angle its distance from the axis gives.
                float a = Rand() * 2 * Mathf::PI, r = std::sqrt(Rand());
                // The square root taken for r spreads points evenly over the disc; a plain random
                // radius would crowd the centre.
                Vector2 disc(std::cos(a) * r, std::sin(a) * r);
                pos = Vector3(disc.x * shape.radius, disc.y * shape.radius, 0);
                // With angle 25 the spread is about 0.466, so a particle on the rim leaves at 25
                // degrees and one at the centre goes straight along Z. The clamp keeps the tangent
                // finite.
                float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                dir = Vector3(disc.x * spread, disc.y * spread, 1).normalized();
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vector3((Rand() - 0.5f) * shape.scale.x, (Rand() - 0.5f) * shape.scale.y,
                              (Rand() - 0.5f) * shape.scale.z);
                dir = Vector3(0, 0, 1);
                break;
        }
        if (shape.randomDirection) {
            Vector3 d;
            do d = Vector3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
            while (d.sqrMagnitude() > 1 || d.sqrMagnitude() < 1e-6f);
            dir = d.normalized();
        }
    }
    float speed = main.startSpeed.Evaluate(Rand());
    // World particles are placed once, at birth, and do not follow the object afterwards. Local
    // ones stay in object space until PrepareDraw transforms them.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pos = transform->TransformPoint(pos);
        dir = transform->TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * speed;
    // The floor keeps the lifetime above zero, because PrepareDraw divides by it.
    p.startLifetime = p.remainingLifetime = Mathf::Max(1e-4f, main.startLifetime.Evaluate(Rand()));
    p.startSize = main.startSize.Evaluate(Rand());
    p.startColor = main.startColor.Evaluate(Rand());
    p.rotation = main.startRotation.Evaluate(Rand());
    p.randomSeed = (uint32_t)(rng_ >> 32);
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // Covers an Emit that comes before EngineAwake has seeded the generator; the low bit makes the
    // state non-zero.
    if (rng_ == 0) rng_ = (g_seedCounter += 0x9E3779B97F4A7C15ull) | 1;
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::Step(float dt) {
    if (paused_ || dt < 0) return;
    // Age and move what is alive.
    Vector3 g(0, -9.81f * main.gravityModifier * dt, 0);
    // g is already this step's change in velocity. Turning it into object space keeps the pull
    // pointing down in the world when the object is rotated.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local && main.gravityModifier != 0)
        g = transform->InverseTransformDirection(g);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0) {
            // The last particle fills the gap and i stays put, so the moved one is still aged in
            // this step.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g;
        p.position += p.velocity * dt;
        ++i;
    }
    // Emit.
    if (playing_ && emitting_) {
        float t = dt;
        // Only the part of the step left after the start delay goes to emission.
        if (delayLeft_ > 0) {
            float used = Mathf::Min(delayLeft_, t);
            delayLeft_ -= used;
            t -= used;
        }
        while (t > 0 && emitting_) {
            // Cuts the step at the end of each cycle so none of it is lost: with duration 5, time_
            // 4.99 and 0.03 left, 0.01 finishes this cycle and 0.02 starts the next.
            float span = main.duration > 0 ? Mathf::Min(t, main.duration - time_) : t;
            // time_ can lie past the end if the duration was shortened during play; the cycle then
            // simply ends.
            if (span < 0) span = 0;
            time_ += span;
            t -= span;
            if (emission.enabled) {
                emitAccumulator_ += emission.rateOverTime.Evaluate(Rand()) * span;
                // The fraction is carried over: a rate of 10 at 60 steps per second adds about
                // 0.167 a step, so one particle appears roughly every sixth step.
                int n = (int)emitAccumulator_;
                emitAccumulator_ -= (float)n;
                Emit(n);
                if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), 0);
                for (size_t b = 0; b < emission.bursts.size(); ++b) {
                    const ParticleBurst& burst = emission.bursts[b];
                    int cycles = burst.cycleCount > 0 ? burst.cycleCount : 1 << 30;
                    // Catches up on all repeats due by now: time 1, interval 0.5 and 3 cycles fire
                    // at 1, 1.5 and 2 seconds. The minimum interval makes the due time advance, so
                    // the loop ends even with an interval of 0.
                    while (burstFired_[b] < cycles &&
                           burst.time + burstFired_[b] * Mathf::Max(1e-4f, burst.repeatInterval) <= time_ + 1e-6f) {
                        Emit(burst.count);
                        ++burstFired_[b];
                    }
                }
            }
            if (main.duration > 0 && time_ >= main.duration - 1e-6f) {
                if (main.loop) {
                    time_ = 0;
                    burstFired_.assign(emission.bursts.size(), 0);
                } else {
                    emitting_ = false;
                    stopPending_ = true;
                }
            }
            if (span == 0 && t > 0 && !main.loop) break;
        }
    }
    // Comes last because it runs game code and may deactivate or destroy the object.
    if (stopPending_ && particles_.empty()) FinishStop();
}

void ParticleSystem::Simulate(float t, bool restart) {
    if (restart) {
        particles_.clear();
        // Both flags must be down, or Play would return early as already emitting or merely
        // resume.
        playing_ = false;
        paused_ = false;
        Play();
    }
    // Whole steps so bursts and lifetimes land as in play.
    const float step = 1.0f / 60.0f;
    while (t > 0) {
        float dt = Mathf::Min(step, t);
        bool wasPaused = paused_;
        // Step does nothing while paused, so the pause is lifted for each step and put back after
        // it.
        paused_ = false;
        Step(dt);
        paused_ = wasPaused;
        t -= dt;
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return (int)particles_.size();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    // A negative count means the whole list; a larger count than the list holds is cut to its
    // size.
    size_t n = count < 0 ? in.size() : Mathf::Min((int)in.size(), count);
    n = Mathf::Min((int)n, main.maxParticles);
    particles_.assign(in.begin(), in.begin() + (long)n);
    // Particles set with no life left die at the next step, as they would have.
}

void ParticleSystem::PrepareDraw(const Camera& cam) {
    Mesh& m = *mesh_;
    if (!drawnByCameras) {
        if (m.triangleCount() > 0) m.Clear();
        return;
    }
    auto& v = m.EditVertices();
    auto& uv = m.EditUVs();
    auto& col = m.EditColors();
    auto& n = m.EditNormals();
    auto& tri = m.EditTriangles();
    size_t count = particles_.size();
    v.resize(count * 4);
    uv.resize(count * 4);
    col.resize(count * 4);
    n.resize(count * 4);
    // Indices depend only on a quad's slot, so only newly added quads are written. Quad 2 owns
    // vertices 8 to 11 and gets 8, 9, 10, 8, 10, 11.
    if (tri.size() != count * 6) {
        size_t old = tri.size() / 6;
        tri.resize(count * 6);
        for (size_t i = old; i < count; ++i) {
            int b = (int)i * 4;
            int* t = &tri[i * 6];
            t[0] = b, t[1] = b + 1, t[2] = b + 2, t[3] = b, t[4] = b + 2, t[5] = b + 3;
        }
    }
    // Corners are built in world space along this camera's axes, which is why DrawMatrix is the
    // identity and the mesh has to be rebuilt for another camera.
    Vector3 right = cam.transform->right(), up = cam.transform->up(), back = -cam.transform->forward();
    bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Matrix4x4& l2w = transform->localToWorldMatrix();
    Vector3 mn, mx;
    for (size_t i = 0; i < count; ++i) {
        const Particle& p = particles_[i];
        float life = 1 - Mathf::Clamp01(p.remainingLifetime / p.startLifetime);
        // Half the edge length, since corners lie on both sides of the centre: start size 2 fading
        // to 0.5 gives 0.75 at mid-life.
        float size = p.startSize * (fade.enabled ? Mathf::LerpUnclamped(1, fade.endSize, life) : 1) * 0.5f;
        Color c = p.startColor;
        if (fade.enabled) c.a *= Mathf::LerpUnclamped(1, fade.endAlpha, life);
        Vector3 centre = local ? l2w.MultiplyPoint3x4(p.position) : p.position;
        float a = p.rotation * Mathf::Deg2Rad, ca = std::cos(a), sa = std::sin(a);
        Vector3 r = (right * ca + up * sa) * size, u = (up * ca - right * sa) * size;
        v[i * 4 + 0] = centre - r - u;
        v[i * 4 + 1] = centre - r + u;
        v[i * 4 + 2] = centre + r + u;
        v[i * 4 + 3] = centre + r - u;
        uv[i * 4 + 0] = {0, 0};
        uv[i * 4 + 1] = {0, 1};
        uv[i * 4 + 2] = {1, 1};
        uv[i * 4 + 3] = {1, 0};
        for (int k = 0; k < 4; ++k) col[i * 4 + k] = c, n[i * 4 + k] = back;
        if (i == 0) mn = mx = centre;
        // A corner lies about 1.414 half-sizes from the centre, so 1.5 covers the quad at any
        // rotation.
        mn = Vector3::Min(mn, centre - Vector3(size, size, size) * 1.5f);
        mx = Vector3::Max(mx, centre + Vector3(size, size, size) * 1.5f);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    m.SetBounds(b);
    // The streams were edited in place, which does not bump the version by itself.
    m.MarkModified();
}

}  // namespace engine
