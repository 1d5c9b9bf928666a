#pragma once
// PlayerArena: the user's gamer of the test arena: runs under the stick, shoots (or throws) at the nearest bot on a
// tap, takes the speed, shield and weapon buffs, and comes back on a revive.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/MotionFiniteState.h"

class Weapon;

class PlayerArena : public BaseGamer {
public:
    float speed = 4.0f;  // metres per second at full stick
    engine::Ref<Weapon> weapon;
    bool shield = false;
    float speedFactor = 1.0f;

    void OnAttackHandle(const std::any& obj) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    // The tap: turn to the nearest living bot within range and fire the weapon at it.
    void Attack();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnTap() { Attack(); }
    std::unique_ptr<MotionFiniteState> motion_;
};
