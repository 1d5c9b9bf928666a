/*
 * Drops pooled bills over time through coroutines that run on the bank itself. Burst and Trickle
 * share SpawnBill and can overlap, so several bursts may run beside the trickle. StopAllCoroutines
 * is the one way they are cut short.
 */
#include "core/PiggyMoneys.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "foundation/ObjectPool.h"

using namespace engine;

PiggyMoneys* PiggyMoneys::instance() { return instance_.get(); }

void PiggyMoneys::Awake() { instance_ = this; }

void PiggyMoneys::OnDestroy() {
    // A later bank may have taken over the static reference, so a bank clears it just when it
    // still points to itself.
    if (instance_.get() == this) instance_.reset();
}

void PiggyMoneys::Start() {
    if (autoPoolAtStart) StartPool();
}

// After the round's own death listeners, so a death is counted before its bills drop.
void PiggyMoneys::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &PiggyMoneys::OnDeathHandle},
                                               DispatcherType::Late);
}

void PiggyMoneys::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &PiggyMoneys::OnDeathHandle});
}

void PiggyMoneys::Add(int value) {
    PiggyMoneys* bank = instance();
    // The coroutine belongs to the bank, so StopPool and StartPool also end bursts requested
    // through here.
    if (value > 0 && bank) bank->StartCoroutine(bank->Burst(value));
}

void PiggyMoneys::StartPool() {
    // Stopping first keeps a repeated call from running two trickles that drain poolList together.
    StopAllCoroutines();
    StartCoroutine(Burst(20));
    StartCoroutine(Trickle());
}

void PiggyMoneys::StopPool() { StopAllCoroutines(); }

Quaternion PiggyMoneys::RandomRotate(int min, int max) {
    return Quaternion::Euler(0, (float)Random::Range(min, max), 0);
}

void PiggyMoneys::OnDeathHandle(const std::any&) { StartCoroutine(Burst(Random::Range(1, 5))); }

Routine PiggyMoneys::Burst(int count) {
    for (int i = 0; i < count; ++i) {
        SpawnBill();
        // A burst of 20 therefore lasts about 5 to 10 seconds.
        co_await WaitForSeconds(Random::Range(0.25f, 0.5f));
    }
}

Routine PiggyMoneys::Trickle() {
    // The count lives in the member, so a trickle started again after StopPool goes on with the
    // bills that are left.
    while (poolList > 0) {
        SpawnBill();
        --poolList;
        co_await WaitForSeconds(Random::Range(0.5f, 3.0f));
    }
}

void PiggyMoneys::SpawnBill() {
    if (!moneyPrefab || !startPos) return;
    ObjectPool::Spawn(moneyPrefab.get(), startPos, Vector3::zero(), RandomRotate(0, 360));
}
