/*
 * Each late frame the camera is eased towards a place derived from the target, either a close shot
 * once the round is won or the running view that can also fit the crowd. FollowedPoint supplies
 * the base point for the running view and for Snap, while the win shot uses the target's raw
 * position. MeasureGap feeds the lead and the front runner's x into the framing.
 */
#include "scenes/kit/FollowCamera.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"

using namespace engine;

Vector3 FollowCamera::FollowedPoint() const {
    const Vector3 t = target ? target->position() : Vector3::zero();
    return Vector3(t.x * lateral, followHeight ? Mathf::Max(t.y, minHeight) : 0.0f, t.z);
}

void FollowCamera::Snap() {
    const Vector3 p = FollowedPoint();
    transform->SetPosition(p + offset);
    look_ = p + lookOffset;
    looking_ = true;
    transform->LookAt(look_);
}

void FollowCamera::LateUpdate() {
    if (!target) return;
    if (frameWin && RoundOutcome::Won()) {
        // Real time: the win's slow motion must not slow the camera down.
        const Vector3 t = target->position();
        const float k = Mathf::Clamp01(Time::unscaledDeltaTime * winSmooth);
        transform->SetPosition(Vector3::Lerp(transform->position(), t + winOffset, k));
        look_ = Vector3::Lerp(looking_ ? look_ : t + winLook, t + winLook, k);
        looking_ = true;
        transform->LookAt(look_);
        return;
    }
    const float k = Mathf::Clamp01(Time::deltaTime * smooth);
    // MeasureGap also refreshes frontX_, so it has to run before mid.x is blended below. Without
    // keepCrowd the gap is zero and the plain offsets apply.
    gap_ = keepCrowd ? Mathf::Lerp(gap_, MeasureGap(), k) : 0.0f;
    const float t = crowdMaxGap > 0 ? Mathf::Clamp01(gap_ / crowdMaxGap) : 0.0f;
    // Between the target and the crowd's front runner, sideways too, as the lead grows.
    Vector3 mid = FollowedPoint() - Vector3(0, 0, gap_ * 0.5f);
    // The sideways share reaches its limit of one half at half the largest lead: a gap of 10 out
    // of 20 gives t = 0.5 and a weight of 0.5.
    mid.x = Mathf::Lerp(mid.x, frontX_ * lateral, Mathf::Min(1.0f, 2 * t) * 0.5f);
    transform->SetPosition(Vector3::Lerp(transform->position(), mid + offset * (1 + crowdPullBack * t), k));
    look_ = mid + lookOffset * (1 - t);
    looking_ = true;
    transform->LookAt(look_);
}

float FollowCamera::MeasureGap() {
    if (!target) return 0;
    bool any = false;
    float front = 0;
    for (const auto& g : GamerManager::gamerList) {
        if (!g || !g->activeInHierarchy()) continue;
        const BaseGamer* gamer = g->GetComponent<BaseGamer>();
        if (gamer && (gamer->isDead || gamer->isVictory)) continue;  // the finished are not the crowd
        const Vector3 at = g->transform->position();
        if (!any || at.z > front) {
            front = at.z;
            frontX_ = at.x;
        }
        any = true;
    }
    // With the target at z 30, the front runner at 12 and a slack of 5, the result is 13.
    return any ? Mathf::Clamp(target->position().z - front - crowdSlack, 0.0f, crowdMaxGap) : 0.0f;
}
