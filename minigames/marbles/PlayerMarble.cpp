/*
 * Moves each marble through three places: the count currentMarbles_, the hand marbleRigidbody_ and
 * the board marblesOnGame. TakeMarble takes one from the count into the hand; Push passes it to
 * the board and schedules the next TakeMarble, with takePending_ marking the pause between.
 * IsSpent reads count, hand and pause together, so each step has to keep them in agreement. Init
 * fills the count and empties the other two, and must run before the first TakeMarble.
 */
#include "minigames/marbles/PlayerMarble.h"

#include <algorithm>

#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/TransformExtend.h"
#include "minigames/marbles/PredictionManager.h"

using namespace engine;

void PlayerMarble::OnDisable() {
    Tweens::Kill(this);
    // The delayed placement that would clear this flag has just been cancelled. Left true, it
    // would keep IsSpent false and the board could never count as lost.
    takePending_ = false;
}

void PlayerMarble::SetCurrentMarbles(int value) {
    currentMarbles_ = value;
    AmountOfMarbleChanged.Invoke(value);
    for (size_t i = 0; i < marblersUI.size(); ++i)
        if (marblersUI[i]) marblersUI[i]->SetActive((int)i < value);
}

void PlayerMarble::Init() {
    SetCurrentMarbles(maxMarbles);
    ClearMarbles();
    // Replaces the force set in the editor, so each Init can give a different throw strength.
    force = Random::Range(forceRange.x, forceRange.y);
    if (aimArrow) aimArrow->gameObject->SetActive(false);
}

void PlayerMarble::ClearMarbles() {
    // The whole marble goes, not only its body: a bare shell would stay on the board.
    for (size_t i = marblesOnGame.size(); i-- > 0;)
        if (marblesOnGame[i]) Object::Destroy(marblesOnGame[i]->gameObject);
    marblesOnGame.clear();
    if (marbleRigidbody_) Object::Destroy(marbleRigidbody_->gameObject);
    marbleRigidbody_.reset();
    Tweens::Kill(this);
    takePending_ = false;
}

Rigidbody* PlayerMarble::marbleInHand() const { return marbleRigidbody_.get(); }

// With the last marble in hand the count is already 0, so only the test of the hand keeps the
// launcher from being spent too early.
bool PlayerMarble::IsSpent() const { return !marbleRigidbody_ && !takePending_ && currentMarbles_ < 1; }

void PlayerMarble::ActivePhysic(Rigidbody* body, bool b) {
    if (!body) return;
    body->useGravity = b;
    body->SetKinematic(!b);
}

bool PlayerMarble::TakeMarble() {
    // The template is switched off first so that its copy starts inactive and stays unseen until
    // it is placed, shrunk and held still.
    if (ballPrefab) ballPrefab->SetActive(false);
    if (currentMarbles_ < 1 || marbleRigidbody_ || !ballPrefab) return false;
    SetCurrentMarbles(currentMarbles_ - 1);
    GameObject* marble = Instantiate(ballPrefab.get(), transform);
    marble->name = "Marble";
    marble->transform->SetLocalPosition(Vector3::zero());
    const Vector3 full = ballPrefab->transform->localScale();
    marble->transform->SetLocalScale(Vector3::zero());
    marbleRigidbody_ = marble->GetComponent<Rigidbody>();
    // Must come before the marble is activated, or gravity would pull it out of the hand.
    ActivePhysic(marbleRigidbody_.get(), false);
    marble->SetActive(true);
    DOScale(marble->transform, full, growTime);
    return true;
}

Vector3 PlayerMarble::ThrowForce(float power) const {
    const Vector3 forward = aimDirection ? aimDirection->forward().normalized() : transform->forward();
    // With force 100, power 0.5 gives 50 m/s². The preview is fed from here too, so both use the
    // same strength.
    return forward * power * force;
}

void PlayerMarble::Push(Vector2, float power) {
    Rigidbody* marble = marbleRigidbody_.get();
    if (!marble) return;
    // A throw while it still grows leaves at full size.
    Tweens::Kill(marble->transform);
    if (ballPrefab) marble->transform->SetLocalScale(ballPrefab->transform->localScale());
    // Has to precede AddForce, since a kinematic body does not respond to forces.
    ActivePhysic(marble, true);
    marble->AddForce(ThrowForce(power), ForceMode::Acceleration);
    marblesOnGame.emplace_back(marble);
    marbleRigidbody_.reset();
    if (aimArrow) aimArrow->gameObject->SetActive(false);
    // After the last marble no pause is opened, so IsSpent turns true at once.
    if (currentMarbles_ < 1) return;
    takePending_ = true;
    Ref<PlayerMarble> self = this;
    Tweens::DelayedCall(
        delayTakeMarble,
        [self] {
            if (!self) return;
            self->takePending_ = false;
            self->TakeMarble();
        },
        true)
        .SetTarget(this);
}

void PlayerMarble::UpdateDirection(Vector2 direction, float power, bool isPrediction) {
    if (aimDirection) {
        const Vector3 e = aimDirection->localEulerAngles();
        // A drag upwards aims straight ahead (yaw 0), to the right 90; a finger that has not moved keeps the aim.
        const float yaw = direction.sqrMagnitude() > 0 ? Vector2::SignedAngle(direction, Vector2(1, 0)) + 90.0f : e.y;
        // A drag to the left measures 180 degrees and gives yaw 270, the same heading as -90.
        aimDirection->SetLocalEulerAngles(Vector3(fixAngleX, yaw, e.z));
    }
    // Comes after the pivot has turned, because ThrowForce reads its forward axis.
    if (isPrediction && aimDirection)
        if (PredictionManager* preview = PredictionManager::instace.get())
            preview->Predict(ballPrefab.get(), aimDirection->position(), ThrowForce(power));
    if (aimArrow && aimArrowSprite) {
        aimArrow->gameObject->SetActive(true);
        // With the default scales, power 1 gives 1.5, and below about 0.07 the floor of 0.1 keeps
        // the arrow visible.
        SpriteRendererExtend::SetSizeY(aimArrowSprite.get(), std::max(0.1f, (maxArrowScaleZ - minArrowScaleZ) * power));
    }
}
