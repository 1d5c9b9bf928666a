/*
 * Pulls the live particles of one system towards a target transform each frame and ends them on
 * arrival. Emit places the emitter, sets the rate and starts the system; LateUpdate then copies
 * the particles into mParticles, changes them there and writes them back. Transforms passed in as
 * source or target are read through PositionOf, so UI objects and world objects can be mixed.
 */
#include "foundation/ParticleLockAt.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

// A null transform reads as the origin. For a UI object x and y are its local origin mapped to the
// canvas, while z is still the world z.
Vector3 ParticleLockAt::PositionOf(const Transform* t) {
    if (!t) return Vector3::zero();
    if (auto* rt = t->gameObject->GetComponent<RectTransform>()) {
        Vector2 p = rt->LocalToCanvas().Apply({0, 0});
        return {p.x, p.y, t->position().z};
    }
    return t->position();
}

// Counterpart of PositionOf, except that p.z is dropped for a UI object.
void ParticleLockAt::SetPositionOf(Transform* t, Vector3 p) {
    if (!t) return;
    if (auto* rt = t->gameObject->GetComponent<RectTransform>())
        rt->SetCanvasPosition({p.x, p.y});
    else
        t->SetPosition(p);
}

// Looks the component up only while particle is empty, so a system assigned in the settings wins
// over this object's own.
ParticleSystem* ParticleLockAt::System() {
    if (!particle) particle = Ref<ParticleSystem>(gameObject->GetComponent<ParticleSystem>());
    return particle.get();
}

void ParticleLockAt::OnEnable() {
    ParticleSystem* ps = System();
    if (!ps) return;
    // Grows the buffer to the system's maximum and doesn't shrink it, so GetParticles in
    // LateUpdate has room.
    if ((int)mParticles.size() < ps->main.maxParticles) mParticles.resize(ps->main.maxParticles);
    // Reduced to one number, because LateUpdate multiplies startLifetime by lockAtTime to decide
    // which particles to handle.
    const MinMaxCurve& life = ps->main.startLifetime;
    SetStartLifetime(life.constant() * life.multiplier);
}

void ParticleLockAt::SetStartLifetime(float seconds) {
    startLifetime = seconds;
    if (ParticleSystem* ps = System()) ps->main.startLifetime = MinMaxCurve(seconds);
}

void ParticleLockAt::MoveEmitterTo(const Transform* from) {
    ParticleSystem* ps = System();
    if (!ps || !from) return;
    Vector3 f = PositionOf(from), e = ps->transform->position();
    ps->transform->SetPosition({f.x, f.y, e.z});
}

void ParticleLockAt::Emit(int count, Transform* from, Transform* to) {
    ParticleSystem* ps = System();
    if (!ps) return;
    MoveEmitterTo(from);
    if (to) target = to;
    // Faced from where it emits, so a cone-shaped emitter sprays towards the target.
    if (to) ps->transform->LookAt(PositionOf(to), Vector3::up());
    ps->emission.rateOverTime = MinMaxCurve((float)count);
    // Adds up until LateUpdate sees the system stopped: Emit(5) and then Emit(3) count as 8,
    // though the rate is then 3.
    numParticlesRequested_ += count;
    ps->Play();
}

void ParticleLockAt::Emit(int count, Vector3 fromPos) {
    ParticleSystem* ps = System();
    if (!ps) return;
    ps->transform->SetPosition(fromPos);
    ps->emission.rateOverTime = MinMaxCurve((float)count);
    numParticlesRequested_ += count;
    ps->Play();
}

Transform* ParticleLockAt::SetTransfromParticle() const { return particle ? particle->transform : nullptr; }
void ParticleLockAt::SetTransfromParticle(Transform* from) { MoveEmitterTo(from); }

Vector3 ParticleLockAt::SetFromPosition() const { return particle ? particle->transform->position() : Vector3::zero(); }
void ParticleLockAt::SetFromPosition(Vector3 p) {
    if (ParticleSystem* ps = System()) ps->transform->SetPosition(p);
}

void ParticleLockAt::SetTargetTransform(Transform* t) {
    if (t) target = t;
}

Vector3 ParticleLockAt::SetTargetPosition() const { return PositionOf(target); }
void ParticleLockAt::SetTargetPosition(Vector3 p) { SetPositionOf(target, p); }

void ParticleLockAt::LateUpdate() {
    ParticleSystem* ps = System();
    if (!ps) return;
    if (ps->isStopped()) numParticlesRequested_ = 0;
    if (!target || ps->isStopped()) return;

    const Vector3 t = PositionOf(target);
    targetPosition = Vector3(t.x, t.y, posZ);
    Vector3 local = ps->transform->localPosition();
    local.z = t.z;
    ps->transform->SetLocalPosition(local);

    numParticlesAlive = ps->GetParticles(mParticles);
    const Vector3 emitter = ps->transform->position();
    const float dt = ps->main.useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    for (int i = 0; i < numParticlesAlive; ++i) {
        Particle& p = mParticles[i];
        // The window is lockAtTime * startLifetime seconds, but k stays 0 until less than
        // lockAtTime is left. With 1 and 5, a particle with 3 s left gets k = -2, clamped to 0,
        // and keeps its place; with 0.25 s left it moves 0.75 of the remaining way.
        if (p.remainingLifetime < lockAtTime * startLifetime) {
            const float k = (lockAtTime - p.remainingLifetime) / lockAtTime;
            pos = Vector3::Lerp(p.position, targetPosition, Mathf::Clamp01(k));
            p.position = pos;
            if (isRotation) {
                float a =
                    Mathf::Atan2(-(t.y - emitter.y - p.position.y), t.x - emitter.x - p.position.x) * Mathf::Rad2Deg;
                p.rotation = Mathf::LerpAngle(p.rotation, deltaAngle + a, Mathf::Clamp01(k * dt * drift));
            }
            if (Vector3::Distance(p.position, targetPosition) < distanceToKill) p.remainingLifetime = 0;
            // Written back per pulled particle: a death marked below reaches the system with the next pull.
            ps->SetParticles(mParticles, numParticlesAlive);
        }
        if (p.remainingLifetime <= 0.1f) {
            p.remainingLifetime = 0;
            OnEmitDone.Invoke(numParticlesAlive);
        }
    }
}
