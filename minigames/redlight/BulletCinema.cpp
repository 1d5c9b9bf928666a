/*
 * Flies one bullet at a time in three phases: Active launches it from the muzzle, LateUpdate
 * steers it each frame until it arrives, and a hit is then held on camera until Reset puts
 * everything back. Reset only restores the scene and tells nobody; Finish is what reports a flight
 * that ended without arriving. Steering, swing and waiting run on unscaled time, so slow motion
 * does not stretch them.
 */
#include "minigames/redlight/BulletCinema.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

using namespace engine;

void BulletCinema::Awake() {
    if (bulletGO) {
        bulletTf = bulletGO->transform;
        // Read once, before any flight moves the bullet; each launch and each Reset places it here
        // again.
        orginal = bulletTf->position();
    }
    if (cameraContainer) containerTf = cameraContainer->transform;
}

void BulletCinema::OnEnable() { Reset(); }

void BulletCinema::OnDisable() {
    // In the Hit phase onDone has already been called, so a second report is avoided; OnEnable's
    // Reset tidies up later.
    if (bulletState != BulletState::Active) return;
    Finish();
    Reset();
}

void BulletCinema::Reset() {
    bulletState = BulletState::None;
    target.reset();
    if (bulletTf) {
        bulletTf->gameObject->SetActive(false);
        // After a hit the bullet still hangs under the victim's body, so it is taken back before
        // it is placed.
        bulletTf->SetParent(transform, true);
        bulletTf->SetPosition(orginal);
    }
    if (containerTf) {
        containerTf->gameObject->SetActive(false);
        containerTf->SetPosition(orginal);
    }
    if (cameraOffset) {
        // A swing still running would overwrite the zeroed pose on its next step.
        Tweens::Kill(cameraOffset.get());
        cameraOffset->SetLocalPosition(Vector3::zero());
        cameraOffset->SetLocalEulerAngles(Vector3::zero());
    }
}

void BulletCinema::Finish() {
    GameObject* to = target.get();
    const Vector3 at = destination;
    // Cleared before the callback, so a callback that starts a flight or disables this component
    // does not finish the same flight twice.
    bulletState = BulletState::None;
    if (onDone) onDone(to, at);
}

void BulletCinema::Active(GameObject* go, Vector3 hitPoint) {
    // A flight cut short lands its shot now.
    if (bulletState == BulletState::Active) Finish();
    if (bulletTf) bulletTf->SetParent(transform, true);
    target = go;
    destination = hitPoint;
    const Vector3 aim = go ? Vector3(go->transform->position().x, hitPoint.y, go->transform->position().z) : hitPoint;
    if (bulletTf) {
        bulletTf->SetPosition(orginal);
        bulletTf->SetForward((aim - orginal).normalized());
        bulletTf->gameObject->SetActive(true);
    }
    if (containerTf) {
        containerTf->SetPosition(orginal);
        if (bulletTf) containerTf->SetRotation(bulletTf->rotation());
        containerTf->gameObject->SetActive(true);
    }
    if (cameraOffset) {
        // A hit at x = 4 swings the camera to local x 5 with a yaw of -90; at x = -4 it goes to -5
        // with +90.
        const float side = hitPoint.x >= 0 ? 1.0f : -1.0f;
        Tweens::Kill(cameraOffset.get());
        cameraOffset->SetLocalPosition(Vector3::zero());
        cameraOffset->SetLocalEulerAngles(Vector3::zero());
        DOLocalMoveX(cameraOffset.get(), side * 5, animTimeToFollow).SetDelay(delayTimeToFollow).SetUpdate(true);
        DOLocalRotate(cameraOffset.get(), Vector3(0, -side * 90, 0), animTimeToFollow)
            .SetDelay(delayTimeToFollow)
            .SetUpdate(true);
    }
    elapsedForReset = 0;
    bulletState = BulletState::Active;
}

void BulletCinema::LateUpdate() {
    const float dt = Time::unscaledDeltaTime;
    switch (bulletState) {
        case BulletState::Active: {
            GameObject* go = target.get();
            if (!go) {
                Finish();  // the target went before the bullet arrived
                Reset();
                return;
            }
            // Recomputed each frame, so the bullet follows a moving target while its height stays
            // that of the hit point.
            const Vector3 aim(go->transform->position().x, destination.y, go->transform->position().z);
            if (!bulletTf) {
                Finish();
                return;
            }
            const Vector3 to = aim - bulletTf->position();
            bulletTf->SetForward(to.normalized());
            // A fast bullet stops at the aim point rather than stepping over it.
            bulletTf->SetPosition(bulletTf->position() + bulletTf->forward() * Mathf::Min(speed * dt, to.magnitude()));
            if (containerTf) containerTf->SetPosition(bulletTf->position());
            if (Vector3::Distance(bulletTf->position(), aim) < 0.2f) {
                elapsedForReset = 0;
                bulletState = BulletState::Hit;
                // Stuck in the body: the model's first bone chain under the gamer's last child.
                Transform* body = go->transform;
                if (body->childCount() > 0) body = body->GetChild(body->childCount() - 1);
                for (int depth = 0; depth < 2 && body->childCount() > 0; ++depth) body = body->GetChild(0);
                bulletTf->SetParent(body, true);
                bulletTf->gameObject->SetActive(false);
                if (onDone) onDone(go, destination);
            } else if (bulletTf->position().y <= 0) {
                Finish();  // sank into the ground short of the target
                Reset();
            }
            break;
        }
        case BulletState::Hit:
            if (containerTf && bulletTf) {
                // The hidden bullet still moves with the body, so the rig follows it sideways but
                // keeps its own height.
                const Vector3 b = bulletTf->position();
                containerTf->SetPosition(Vector3(b.x, containerTf->position().y, b.z));
            }
            // Tested before adding: with a wait of 1 and frames of 0.4 s the sum reaches 1.2 on
            // the third frame and the fourth resets.
            if (elapsedForReset > waitTimeToReset) Reset();
            elapsedForReset += dt;
            break;
        case BulletState::None:
            break;
    }
}
