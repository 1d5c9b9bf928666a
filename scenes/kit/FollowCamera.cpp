#include "scenes/kit/FollowCamera.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using namespace engine;

Vector3 FollowCamera::FollowedPoint() const {
    const Vector3 t = target ? target->position() : Vector3::zero();
    return Vector3(t.x * lateral, followHeight ? Mathf::Max(t.y, minHeight) : 0.0f, t.z);
}

void FollowCamera::Snap() {
    const Vector3 p = FollowedPoint();
    transform->SetPosition(p + offset);
    transform->LookAt(p + lookOffset);
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    const Vector3 p = FollowedPoint();
    const float k = Mathf::Clamp01(Time::deltaTime * smooth);
    transform->SetPosition(Vector3::Lerp(transform->position(), p + offset, k));
    transform->LookAt(p + lookOffset);
}
