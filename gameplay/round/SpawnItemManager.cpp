/*
 * Counts a timer down every frame and, once it is below zero, takes an item from the pool made in
 * Awake and places it near this object.
 */
#include "gameplay/round/SpawnItemManager.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "foundation/ObjectPool.h"
#include "gameplay/effects/FxManager.h"

using namespace engine;

void SpawnItemManager::Awake() {
    spawnCenterPos = transform->position();
    if (spawmPrefab) ObjectPool::CreatePool(spawmPrefab.get(), 15);
}

void SpawnItemManager::LateUpdate() {
    spawnTimeLeft -= Time::deltaTime;
    if (spawnTimeLeft < 0) {
        // The overshoot is dropped: at -0.02 the next wait is again the full `spawnTime`.
        spawnTimeLeft = spawnTime;
        Spawn();
    }
}

GameObject* SpawnItemManager::Spawn() {
    if (!spawmPrefab) return nullptr;
    // The circle's y becomes z: (0.6, -0.8) with radius 3 gives the offset (1.8, 0, -2.4).
    const Vector2 p = Random::insideUnitCircle();
    // Drops start at the spawner's own height: the local offset is horizontal only.
    const Vector3 local(p.x * spawnPointRadius, 0, p.y * spawnPointRadius);
    const Quaternion rot = randomRotate ? FxManager::RandomRotate(0, 360) : Quaternion::identity();
    return ObjectPool::Spawn(spawmPrefab.get(), transform, local, rot);
}
