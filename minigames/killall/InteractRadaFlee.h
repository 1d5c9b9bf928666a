#pragma once
// InteractRadaFlee: the flee radar of a kill-all bot, a sphere trigger on a child of the bot. While a collider tagged
// "Player" stays inside, it posts OnFleeIn every physics step (target: that object, self: the bot); when one leaves,
// OnFleeOut. The sphere's radius is drawn in [minRadius, maxRadius) each time the radar becomes active.
//
// The sphere is off until Play, off while the user is invisible, and off for good once its bot is dead: the dead
// stay inert through a revive, so a corpse never reports anything.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "foundation/Messages.h"

class BaseGamer;

class InteractRadaFlee : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::GameObject> controller;  // the bot that owns the radar
    engine::Ref<engine::SphereCollider> col;     // the radar's sphere
    float minRadius = 1.0f, maxRadius = 3.0f;    // metres

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnDeathHandle(const std::any& obj);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void Post(EventID id, engine::Collider* other);
    void SetOn(bool on);  // on only while the bot lives
    bool ControllerDead() const;
    std::shared_ptr<MessageFlee> msg_;  // rewritten for every post: the radar posts every physics step
};
