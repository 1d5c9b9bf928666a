#pragma once
// ParticleLockAt: a particle effect whose particles fly from a source to a target near the end of their life
// (the coins that fly to the coin counter).
//
// Emit turns the emitter to its target and lets the system emit `count` particles a second. Every frame, a
// particle with less than lockAtTime seconds to live is pulled towards the target: (lockAtTime - life left) /
// lockAtTime of the way, so it arrives just before it dies; closer than distanceToKill it dies at once.
//
// Positions are world positions, except that a UI object stands where it is drawn, in canvas units (x, y): the
// space of a particle system drawn in the UI (UIParticleRenderer). So UI buttons and counters can be sources and
// targets of a canvas-drawn effect.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/render/ParticleSystem.h"

class ParticleLockAt : public engine::Behaviour {
public:
    // ---- settings ----
    engine::Transform* target = nullptr;           // where particles fly to
    engine::Ref<engine::ParticleSystem> particle;  // the system; this object's own when unset
    float drift = 10;                              // speed factor of a pulled particle's turn
    float deltaAngle = 90;                         // degrees added to the direction angle when particles turn
    float lockAtTime = 1;         // seconds before its death during which a particle is pulled to the target
    float startLifetime = 5;      // seconds; the system's, taken when activated
    float distanceToKill = 0.1f;  // a pulled particle closer than this to the target dies at once
    bool isRotation = false;      // pulled particles also turn towards the target
    float posZ = 0;               // the z given to the target position
    engine::Vector3 nextPos;

    // ---- run time ----
    std::vector<engine::Particle> mParticles;  // sized to the system's maximum particle count
    engine::Event<int> OnEmitDone;             // a particle is about to die; the count alive this frame
    int numParticlesAlive = 0;                 // particles alive in the current frame
    engine::Vector3 targetPosition, pos;

    // Particles requested since the system last stopped.
    int NumParticlesAlive() const { return numParticlesRequested_; }

    float StartLifetime() const { return startLifetime; }
    void SetStartLifetime(float seconds);  // also the system's constant start lifetime

    // Emits `count` a second towards target (or the current target), from `from` when given.
    void Emit(int count, engine::Transform* from, engine::Transform* target);
    void Emit(int count) { Emit(count, nullptr, nullptr); }
    void Emit(int count, engine::Vector3 fromPos);

    // The emitter's transform; setting one moves the emitter to its x and y (own z kept).
    engine::Transform* SetTransfromParticle() const;
    void SetTransfromParticle(engine::Transform* from);
    engine::Vector3 SetFromPosition() const;  // the emitter's position
    void SetFromPosition(engine::Vector3 p);
    engine::Transform* SetTargetTransform() const { return target; }
    void SetTargetTransform(engine::Transform* t);  // a missing transform is ignored
    engine::Vector3 SetTargetPosition() const;      // the target's position (zero without one)
    void SetTargetPosition(engine::Vector3 p);      // moves the target

    // Where a transform stands in the effect's space: a UI object's pivot in canvas units, else its world position.
    static engine::Vector3 PositionOf(const engine::Transform* t);
    static void SetPositionOf(engine::Transform* t, engine::Vector3 p);

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    engine::ParticleSystem* System();
    void MoveEmitterTo(const engine::Transform* from);
    int numParticlesRequested_ = 0;
};
