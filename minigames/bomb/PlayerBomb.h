#pragma once
// PlayerBomb: the user's gamer in the bomb arena. The stick runs it (speed x the speed buff's factor); outside the
// ring a guard shoots it, whatever protects it; a blast kills it unless its shield, its invisibility or the
// revive's invulnerability is on. Its own death counts it off the players left; the referee watches its state
// (Death: the round is lost). A revive puts it back at its start point, or nearer the centre when the ring has
// shrunk past it, with isInvicibleTime seconds of real time immune to blasts.
#include <any>
#include <memory>
#include <vector>

#include "core/GameState.h"
#include "core/SaveData.h"
#include "engine/core/Delegate.h"
#include "gameplay/actors/BaseGamer.h"
#include "minigames/bomb/PlayerState.h"

namespace PlovisMiniGame {

class PlayerBomb : public BaseGamer {
public:
    using OnStateChangedDelegate = engine::Delegate<void(PlayerState state)>;

    // ---- editor-set ----
    float speed = 1.0f;            // times the stick's direction (up to its drag distance), m/s
    float isInvicibleTime = 3.0f;  // real seconds immune to blasts after a revive

    // ---- run-time ----
    bool isShieldUp = false;                         // shield buff
    bool isSpeedUp = false;                          // speed buff
    bool isInvicible = false;                        // invisibility buff, or the revive's first seconds
    engine::Vector3 originPos;                       // the start point: at creation, and again when the model is made
    engine::Event<PlayerState> OnStateChangedEvent;  // every real change of state, with the new one

    PlayerState state() const { return currentState; }
    PlayerState LastState() const { return lastState; }
    void SetState(PlayerState value);

    void Init() override;
    void Ready() override;
    void TakeExplosion(engine::GameObject* attacker);
    void Reborn();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void Dying(engine::GameObject* attacker);
    PlayerState currentState = PlayerState::None;
    PlayerState lastState = PlayerState::None;
    bool subscribed_ = false;
};

}  // namespace PlovisMiniGame
