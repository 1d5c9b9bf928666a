#include "minigames/dalgona/CutDetector.h"

#include "core/GameStateManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/round/GameLayers.h"

using namespace engine;

void CutDetector::Awake() {
    if (!rootTransfrom) rootTransfrom = transform;
    // The rest pose is taken before the candy's first reset uses it.
    localPos = rootTransfrom->localPosition();
    localRotation = rootTransfrom->localRotation();
}

void CutDetector::OnEnable() {
    if (!hintObject) return;
    hintObject->SetActive(true);
    EventDispatcherExtension::RegisterListener(EventID::OnUIGuileBuff, {this, &CutDetector::OnGuileBuffHandle});
    listening_ = true;
}

void CutDetector::OnDisable() {
    if (!listening_) return;
    EventDispatcherExtension::RemoveListener(EventID::OnUIGuileBuff, {this, &CutDetector::OnGuileBuffHandle});
    listening_ = false;
}

void CutDetector::OnDestroy() {
    Tweens::Kill(this);
    if (rootTransfrom) Tweens::Kill(rootTransfrom.get());
}

void CutDetector::OnGuileBuffHandle(const std::any&) {
    if (hintObject) hintObject->SetActive(true);
}

void CutDetector::SetActive(bool active) {
    if (detectCollider) detectCollider->SetEnabled(active);
    if (hintObject) hintObject->SetActive(active);
    ActivePhysic(!active);
}

void CutDetector::ActivePhysic(bool b) {
    if (!_rigidbody) return;
    if (collisionCollider) collisionCollider->SetEnabled(b);
    _rigidbody->SetKinematic(!b);
    _rigidbody->useGravity = b;
}

void CutDetector::Arm() {
    if (detectCollider) detectCollider->SetEnabled(true);
    if (hintObject) hintObject->SetActive(true);
}

void CutDetector::ResetDetect(float timeAnimation) {
    ActivePhysic(false);
    isExplosion = false;
    Tweens::Kill(this);  // the arming of an earlier reset
    Transform* root = rootTransfrom.get();
    if (timeAnimation == 0) {
        if (root) {
            Tweens::Kill(root);
            root->SetLocalPosition(localPos);
            root->SetLocalRotation(localRotation);
        }
        Arm();
        return;
    }
    // Several segments may share one root (a chunk of the inner shape): each glides it to the same rest pose
    // and arms itself when its own glide is over.
    if (root) {
        DOLocalMove(root, localPos, timeAnimation);
        DOLocalRotateQuaternion(root, localRotation, timeAnimation);
    }
    Ref<CutDetector> self = this;
    Tweens::DelayedCall(timeAnimation, [self] {
        if (self) self->Arm();
    }).SetTarget(this);
}

void CutDetector::Explosion(Vector3) {
    if (isExplosion || !_rigidbody) return;
    isExplosion = true;
    _rigidbody->AddExplosionForce(explosionForce, transform->position(), explosionRadius);
}

void CutDetector::OnTriggerEnter(Collider* other) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    if (!other || !other->gameObject->CompareTag(GameTags::Player)) return;
    if (!IsArmed()) return;  // a second collider of this body reporting after the cut
    if (!OnCuted.Empty()) OnCuted.Invoke();
    SetActive(false);
}
