#pragma once
// GrassFakeController: a fake pane. Whatever enters its trigger volume while it is whole breaks it: its solid
// collider goes off (whatever stands on it falls), the shatter sound plays and its shards fly (force 5, radius 5,
// gravity on, hidden again after 2.5 s). It stays broken for the rest of the scene, revives included; ResetBreak
// (which no round calls) makes it whole again, the shards gliding home hidden over 1.5 s.
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "minigames/glass/BreakManager.h"

class GrassFakeController : public engine::Behaviour {
public:
    engine::Ref<BreakManager> breakManager;
    engine::Ref<engine::Collider> colliderGlass;  // the solid that carries a gamer until the break
    float explosionForce = 5.0f;
    float explosionRadius = 5.0f;
    float autoHide = 2.5f;  // seconds until the thrown shards are hidden
    bool isBreaked = false;

    void Break();
    void ResetBreak();

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};
