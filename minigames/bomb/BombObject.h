#pragma once
// BombObject: one bomb dropped over the arena. Init puts it `height` metres over a point and looks straight down
// for the ground: with none it destroys itself at once (it never explodes and its callback never runs); with
// ground it shows its warning marker there (detached, so it stays put while the bomb falls) and falls by physics.
// Once `delay` seconds of physics time have passed and it has come to rest (speed at most 0.05), it explodes 0.5 s
// of real time later where it lies: the blast sound, marker and model hidden, the particles, the blast
// (MagicManager::Explosion with explosionForce and radius), its callback with itself, and it is gone 1 s later.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace PlovisMiniGame {

class BombObject : public engine::Behaviour {
public:
    using ExplosionCallback = std::function<void(BombObject*)>;

    // ---- editor-set ----
    int enviLayer = 0;                                        // layer mask the landing ray may hit
    float radius = 2.0f;                                      // blast radius, metres (also the grid's bomb window)
    engine::Ref<engine::GameObject> warningObject;            // the ground marker, shown from landing to the blast
    engine::Ref<engine::GameObject> render;                   // the visible model
    engine::Ref<engine::Rigidbody> _rigidbody;                // found on the bomb when unset
    engine::Ref<engine::ParticleSystem> particleOnExplosion;  // optional
    float explosionForce = 1000.0f;                           // passed to the blast (pushes props)

    // ---- run-time ----
    float delay = 1.5f;             // physics time before it may explode (Init sets 0.5)
    bool isExplosion = false;       // the explosion has begun
    bool hasGround = false;         // the landing ray found ground (false: the bomb is gone)
    ExplosionCallback onExplosion;  // called once, at the blast

    static constexpr float SettleSpeed = 0.05f;  // m/s: at rest
    static constexpr float FuseTime = 0.5f;      // real seconds from rest to the blast
    static constexpr float LingerTime = 1.0f;    // seconds from the blast to the bomb's removal

    void Init(engine::Vector3 position, float height);

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Explosion();
    void Blast();
};

}  // namespace PlovisMiniGame
