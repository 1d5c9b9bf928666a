/*
 * Swaps an intact model for its shards and spreads the burst over several frames in a coroutine.
 * Break only starts DOBreak, which walks breakObjs; Reset stops that routine and sends each shard
 * back to rest. No flag for "broken" is kept here: the shards' own isBreaking answers it.
 */
#include "minigames/glass/BreakManager.h"

#include "engine/core/Random.h"

using namespace engine;

void BreakManager::Awake() {
    if (!breakObjs.empty()) return;
    for (BreakObj* b : GetComponentsInChildren<BreakObj>(false)) breakObjs.emplace_back(b);
}

void BreakManager::OnEnable() {
    StopAllCoroutines();
    Reset(false, 0);
}

void BreakManager::Break(float autoHide, float explosionForce, float explosionRadius, bool useGravity) {
    StartCoroutine(DOBreak(autoHide, explosionForce, explosionRadius, rigidbodyMass, useGravity));
}

void BreakManager::Reset(bool active, float timeAnimation) {
    // Must come first, or a running DOBreak would go on throwing shards that were just put to
    // rest.
    StopAllCoroutines();
    if (breakFake) breakFake->SetActive(true);
    for (auto& b : breakObjs)
        if (b) b->Reset(active, timeAnimation);
}

Routine BreakManager::DOBreak(float autoHide, float explosionForce, float explosionRadius, float mass,
                              bool useGravity) {
    if (breakObjs.empty()) co_return;
    // A single shard in flight is enough to refuse the whole break.
    for (auto& b : breakObjs)
        if (b && b->isBreaking) co_return;
    if (breakFake) breakFake->SetActive(false);
    for (auto& b : breakObjs) {
        if (!b) continue;
        b->gameObject->SetActive(true);
        // The offset is added along the world axes, whatever the object's rotation. With the
        // default and a factor of 1.1 it is (0, -0.275, -0.11).
        const Vector3 point = transform->position() + extraPosForce * Random::Range(1.0f, 1.1f);
        Routine burst = b->AddExplosionForce(point, explosionForce, explosionRadius, mass, useGravity);
        co_await std::move(burst);
        // The burst ends at the end of a frame; the next shard goes in the next one, whichever phase broke it.
        co_await nullptr;
    }
    if (autoHide <= 0) co_return;
    // Counted from the last shard's throw, not from the call of Break.
    co_await WaitForSeconds(autoHide);
    for (auto& b : breakObjs) {
        if (!b) continue;
        b->Reset(false, 0);
        co_await nullptr;
    }
}
