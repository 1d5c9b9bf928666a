#pragma once
// GrassJumper: what the glass bridge's two kinds of gamer share, the bots (GamerGrass) and the user's
// (PlayerGrass): the walk and jump tuning, the landings count, the jump's phases chained (ascent, descent,
// landing; the wind-up and the landing end on the clip's reports), the fall, and the landing itself: counted
// once, then a walk to the middle of the pane (or to the end platform's spot) and OnJumpDone with the count.
#include <any>
#include <memory>

#include "core/GameState.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/JumpFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"

class GrassJumper : public BaseGamer {
public:
    // ---- editor-set ----
    float speed = 2.0f;             // walking speed, m/s
    float jumpForce = 5.0f;         // upward velocity change of a jump, m/s
    float speedDeltaAtJump = 0.6f;  // share of `speed` added forward at a jump

    // ---- run-time ----
    int jumpIndex = 0;  // landings since the start platform (0: on it)
    int lastJump = 0;   // jumpIndex when the turn that counts began
    std::unique_ptr<MotionTargetFiniteState> motionToIdleState;  // to the pane's middle after a landing
    std::unique_ptr<JumpPrepareFiniteState> jumpPrepareState;
    std::unique_ptr<JumpFiniteState> jumpState;
    std::unique_ptr<JumpDownFiniteState> jumpDownState;
    std::unique_ptr<JumpLandingFiniteState> jumpLandingState;
    std::unique_ptr<FallFiniteState> fallState;

    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    // In a walk to a point (standing counts).
    bool InTargetWalk() const;

protected:
    // The walk to the middle, the jump's phases and a fall of `fallTime` seconds; the caller links the walk's end.
    void BuildJumpStates(float fallTime);
    // The velocity change of a take-off: up, and forward the way the gamer faces.
    void TakeOff();
    void Landed();
    // Below the bridge: the fall, once.
    void FallIfBelow();
    // The message comes from this gamer's worn model.
    bool FromOwnModel(const MessageAnimator& msg) const;
    // OnAttack naming this gamer, no attacker.
    void AttackSelf(float delayToDeath, bool forceDeath);

    bool reviving_ = false;  // the Ready being handled is a revive's

private:
    std::shared_ptr<MessageAttack> selfAttack_;
};
