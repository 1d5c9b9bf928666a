#pragma once
// BaseGamer: the base of every gamer of a round, the user's and the bots'.
//  - Init state: gravity off, then Init() (posts OnInit). Ready state: gravity on, then Ready() (the reset,
//    also on a revive: layer, flags, mass, drag, markers, idle pose). On a revive a bot (an IBot) that is dead
//    or has won keeps its fate: only the living and the user's gamer are reset.
//  - OnAttack naming it: its states stop, the look-target marker shows, and Die comes `delayToDeath` seconds
//    after the last such attack.
//  - OnSafeZoneEnter naming it: victory, unless it is dead or has already won (a pending death is cancelled;
//    later attacks and deaths are ignored).
//  - Die: the first death only: body stopped (drag 1000), layer "DeadBody", crowd sound, hit effect, OnDeath.
//    A dead gamer's further deaths post nothing, so counts of players left see each gamer die once.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/LookAtConstraint.h"
#include "foundation/Messages.h"
#include "gameplay/actors/Character.h"
#include "gameplay/round/GameLayers.h"

class BaseGamer : public Character {
public:
    int teamIndex = 1;                             // number or side in the round; its meaning belongs to the mini-game
    float idleMass = 3.0f;                         // body mass standing; 5 % of it while moving
    engine::Ref<engine::GameObject> lookTargetGo;  // marker over a gamer about to die
    engine::Ref<engine::GameObject> warningGo;     // optional marker shown through SetWarning
    engine::Ref<engine::LookAtConstraint> lookAtConstraint;  // keeps the markers facing the main camera
    std::string deadLayer = GameLayers::DeadBodyName;
    std::string normalLayer = GameLayers::PlayerName;
    int randomIdleMin = 0;  // idle pose drawn from [min, max)
    int randomIdleMax = 8;
    std::unique_ptr<FiniteState> victoryState;  // a VictoryFiniteState made at creation
    bool isDead = false;
    bool isVictory = false;
    bool isMoving = false;    // set by the derived gamer while it moves
    float normalDrag = 0.0f;  // the body's drag as the template set it; restored by Ready

    // ---- virtual steps (derived gamers call the base) ----
    void Init() override;
    virtual void OnSafeZoneEnterHandle(const std::any& obj);  // payload: engine::GameObject*
    virtual void OnAttackHandle(const std::any& obj);         // payload: std::shared_ptr<MessageAttack>
    virtual void Die(std::shared_ptr<MessageAttack> msg);
    virtual void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    virtual void Ready();

    // A death no attack caused (blasts, falls, executions): OnDeath with a new message naming this gamer.
    void Die(engine::GameObject* attacker, float delayToDeath = 0.25f, bool forceDeath = true);
    // The common death effects; false when the gamer was already dead (or victorious) and nothing happened.
    bool DieBase();
    void IdleRandom();
    void Move(float speed);                  // "Speed" damped towards |speed|
    void Move(engine::NavMeshAgent* agent);  // "Speed" damped towards the agent's walk amount
    void SetWarning(bool active);
    // A corpse out of the way: the upright body kinematic and its own collider off (walkers, sensors and shots pass
    // through), and `settleTime` seconds later the worn model's ragdoll bones stop where they lie (a field of
    // simulated corpses would slow every physics step). Only for a dead gamer.
    void LayCorpse(float settleTime);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void ShowMarkers(bool lookTarget);
    void HideMarkers();
};
