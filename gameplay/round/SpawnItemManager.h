#pragma once
// SpawnItemManager: drops a pooled item around itself at once and then every `spawnTime` seconds, within
// `spawnPointRadius` of it, at its own height (local y 0), with a random rotation when `randomRotate`.
#include "engine/core/Behaviour.h"

class SpawnItemManager : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> spawmPrefab;
    float spawnRadius = 10.0f;  // editor guide circle only
    float spawnPointRadius = 3.0f;
    float spawnTime = 3.0f;
    bool randomRotate = true;
    engine::Ref<engine::Transform> spawnCenterPoint;  // editor guide only
    engine::Vector3 spawnCenterPos;                   // world position at creation
    float spawnTimeLeft = 0.0f;

    engine::GameObject* Spawn();

protected:
    void Awake() override;
    void LateUpdate() override;
};
