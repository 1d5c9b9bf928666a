/*
 * Switches one shard between rest, where its pose is set or tweened, and flight, where the physics
 * moves it. The first of Awake, AddExplosionForce and Reset to run records the rest pose, so the
 * order in which shard and set wake does not matter. A throw sets isBreaking and Reset clears it,
 * so each further throw needs a Reset before it.
 */
#include "minigames/glass/BreakObj.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace engine;

void BreakObj::Awake() { RecordRestPose(); }

// The pose at creation, whichever of the shard and its breakable set wakes first.
void BreakObj::RecordRestPose() {
    // Later calls come when the shard may have moved, and must not overwrite the pose.
    if (restRecorded_) return;
    restRecorded_ = true;
    if (!rigid) rigid = GetComponent<Rigidbody>();
    defaultLocalPosition = transform->localPosition();
    defaultLocalRotation = transform->localEulerAngles();
}

Routine BreakObj::AddExplosionForce(Vector3 positionForce, float explosionForce, float explosionRadius,
                                    float rigidbodyMass, bool useGravity) {
    RecordRestPose();
    if (!rigid || isBreaking) co_return;
    // A glide still running from Reset would pull the shard against the physics.
    Tweens::Kill(transform);
    // Has to precede the push, since a kinematic body does not react to forces.
    rigid->SetKinematic(false);
    rigid->useGravity = useGravity;
    rigid->mass = rigidbodyMass;
    rigid->interpolation = RigidbodyInterpolation::Interpolate;
    // Zero stands for "no point given", so the world origin itself cannot serve as a burst point.
    const Vector3 point = positionForce == Vector3::zero() ? transform->position() : positionForce;
    rigid->AddExplosionForce(explosionForce, point, explosionRadius);
    if (tumble > 0)
        rigid->SetAngularVelocity(
            Vector3(Random::Range(-tumble, tumble), Random::Range(-tumble, tumble), Random::Range(-tumble, tumble)));
    isBreaking = true;
    co_await WaitForEndOfFrame();
}

void BreakObj::Reset(bool active, float timeAnimation) {
    RecordRestPose();
    if (!rigid) return;
    isBreaking = false;
    Tweens::Kill(transform);
    rigid->useGravity = false;
    rigid->SetKinematic(true);
    rigid->SetVelocity(Vector3::zero());
    rigid->SetAngularVelocity(Vector3::zero());
    rigid->ResetCenterOfMass();
    rigid->ResetInertiaTensor();
    if (timeAnimation > 0) {
        // For timeAnimation 1 this is 0.5 to 2 s; move and turn share it and so end together.
        const float d = Random::Range(0.5f, 2.0f) * timeAnimation;
        DOLocalMove(transform, defaultLocalPosition, d);
        DOLocalRotate(transform, defaultLocalRotation, d);
    } else {
        transform->SetLocalPosition(defaultLocalPosition);
        transform->SetLocalEulerAngles(defaultLocalRotation);
    }
    gameObject->SetActive(active);
}
