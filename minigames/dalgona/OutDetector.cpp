/*
 * Counts the cuts reported by a piece's segments and lets the piece drop once the count reaches
 * their number. Start collects the segments, subscribes to their OnCuted and stores the rest pose;
 * after that a full count and SetComplete both end in Complete, which turns the physics on and
 * tells the listeners. ResetDetect goes the other way and relies on the pose from Start.
 */
#include "minigames/dalgona/OutDetector.h"

#include "engine/core/Random.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/dalgona/CutDetector.h"

using namespace engine;

void OutDetector::Start() {
    // Once every segment below is awake and active.
    Init();
    // Taken relative to the parent, so the pose stays right when the parent is moved.
    localPos = transform->localPosition();
    localRotation = transform->localRotation();
}

void OutDetector::OnDestroy() { Tweens::Kill(transform); }

void OutDetector::Init() {
    UpdateDetectors();
    isExplosion = false;
    ActivePhysic(false);
    for (auto& d : list)
        if (d) d->OnCuted += {this, &OutDetector::OnCuted};
}

void OutDetector::UpdateDetectors() {
    list.clear();
    for (CutDetector* d : gameObject->GetComponentsInChildren<CutDetector>()) list.emplace_back(d);
}

void OutDetector::OnCuted() {
    detectCount += 1;
    // With 5 segments the fifth cut gives 5 >= 5 and frees the piece.
    if (detectCount >= (int)list.size()) Complete();
}

void OutDetector::SetComplete() { Complete(); }

void OutDetector::Complete() {
    // A freed piece still falling past the needle must not count a second time.
    if (isCompleted) return;
    isCompleted = true;
    ActivePhysic(true);
    OnCompleted.Invoke();
}

void OutDetector::ActivePhysic(bool b) {
    if (!_rigidbody) return;
    _rigidbody->SetKinematic(!b);
    _rigidbody->useGravity = b;
}

void OutDetector::ResetDetect(float timeAnimation) {
    // Comes before the glide, since gravity on a dynamic body would pull against the tween.
    ActivePhysic(false);
    for (auto& d : list) {
        if (!d) continue;
        d->SetActive(true);
        d->ResetDetect(Random::Range(0.25f, 1.0f));
    }
    // A glide left from an earlier reset would go on writing the transform over the new one.
    Tweens::Kill(transform);
    if (timeAnimation == 0) {
        transform->SetLocalPosition(localPos);
        transform->SetLocalRotation(localRotation);
    } else {
        DOLocalMove(transform, localPos, timeAnimation);
        DOLocalRotateQuaternion(transform, localRotation, timeAnimation);
    }
    detectCount = 0;
}

void OutDetector::OnCollisionEnter(const Collision& collision) {
    if (isExplosion || !_rigidbody || !collision.gameObject) return;
    // Other contacts return before the flag is set, so they do not use up the single burst.
    if (!collision.gameObject->CompareTag(GameTags::Player) && !collision.gameObject->CompareTag(GameTags::InPiece))
        return;
    isExplosion = true;
    _rigidbody->AddExplosionForce(explosionForce, transform->position(), explosionRadius);
}
