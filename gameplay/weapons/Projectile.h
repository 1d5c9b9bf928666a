#pragma once
// Projectile: a pooled bullet or thrown weapon (a trigger collider and a body). Init launches it 0.75 above the
// attacker along `forward` at `speed`; it flies range / speed seconds (then OnBulletRecycle and back to the pool).
// Touching a collider tagged `targetTag` (not the attacker) posts OnAttack naming that object and plays the impact
// at scale 1; touching "Envi" or "Bullet" plays it at 0.75. It goes back to its pool once the impact effect has
// finished (at once without one). A reused projectile shows its visible part again.
//
// ProjectileManager: a launcher on a gamer; launches its template on OnFire posts whose attacker is that gamer.
#include <any>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/Messages.h"
#include "gameplay/round/GameLayers.h"

class Projectile : public engine::Behaviour {
public:
    static constexpr const char* EnviTag = GameTags::Envi;
    static constexpr const char* BulletTag = GameTags::Bullet;

    // ---- editor-set ----
    engine::Ref<engine::Transform> tf;
    engine::Ref<engine::GameObject> go;  // the visible part
    bool hideGoOnTarget = false;         // hide the visible part and stop on impact
    engine::Ref<engine::Rigidbody> rigid;
    float speed = 6.0f;                                    // units per second
    engine::Ref<engine::ParticleSystem> particleOnTarget;  // optional impact effect

    // ---- set at launch ----
    engine::Ref<engine::GameObject> attacker;
    std::shared_ptr<MessageAttack> message;
    std::string targetTag;
    float timeAlive = 3.0f;  // range / speed

    void Init(engine::GameObject* atk, engine::Vector3 forward, const std::string& tag, float range);
    void WaitParticle(float scale = 1.0f);

protected:
    void OnTriggerEnter(engine::Collider* other) override;

private:
    engine::Routine DoFlight();
    engine::Routine DoImpact(float scale);
    void Recycle();
};

class ProjectileManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> character;
    engine::Ref<Projectile> throwProjectile;

    void OnFireHandle(const std::any& obj);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
