#pragma once
// PlayerMarble: the user's launcher in the marbles round. It holds the round's marbles, shows how many are still
// to be placed (one icon each), places one marble at a time at the launcher, aims it by the finger's drag (a fixed
// pitch, the yaw by the drag) and throws it with an acceleration of power x force for one physics step. The
// referee (MarbleGame) owns the fingers and the win and loss; it reads `marblesOnGame`.
//
//  Hand      at most one marble in hand and at most one placement pending: a throw with an empty hand places
//            nothing, a placement while a marble is in hand or one is on its way does nothing, so a release during
//            the pause after a throw can neither orphan a marble nor place one too many.
//  Aim       `aimDirection` turns to (fixAngleX, yaw, its z); its forward axis is the throw and its position the
//            start of the preview; the arrow's sprite grows with the power.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Vector.h"

namespace engine {
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

class PlayerMarble : public engine::Behaviour {
public:
    using OnMarbleCountChangeDelegate = engine::Delegate<void(int count)>;
    // Raised with the new count whenever currentMarbles is set.
    static inline engine::Event<int> AmountOfMarbleChanged;

    // ---- editor-set ----
    int maxMarbles = 5;                                       // marbles of a round
    std::vector<engine::Ref<engine::GameObject>> marblersUI;  // icon i is shown while i < currentMarbles
    float fixAngleX = 45.0f;                                  // the aim's pitch, degrees (down towards the board)
    float force = 100.0f;                                     // the round's launch strength, m/s² at full power
    engine::Vector2 forceRange;                               // Init draws force uniformly in [x, y]
    engine::Ref<engine::GameObject> ballPrefab;               // the marble template (inactive): body and sphere
    engine::Ref<engine::Transform> aimDirection;              // the aiming pivot
    float delayTakeMarble = 0.5f;                             // real seconds from a throw to the next placement
    float minArrowScaleZ = 0.5f, maxArrowScaleZ = 2.0f;       // the arrow's length range
    engine::Ref<engine::Transform> aimArrow;
    engine::Ref<engine::SpriteRenderer> aimArrowSprite;
    float growTime = 0.2f;  // seconds a placed marble takes to grow to full size

    // ---- run-time ----
    std::vector<engine::Ref<engine::Rigidbody>> marblesOnGame;  // every marble thrown this round, in order

    int currentMarbles() const { return currentMarbles_; }  // still to be placed; the one in hand not counted
    void SetCurrentMarbles(int value);

    // currentMarbles = maxMarbles, the board and the hand cleared, force drawn from forceRange.
    void Init();
    void ClearMarbles();
    // Places the next marble at the launcher, physics off, growing from nothing; false when none is left (or a
    // marble is already in hand).
    bool TakeMarble();
    // Throws the marble in hand along the aim with an acceleration of power x force; `direction` is not used
    // (the last UpdateDirection's aim counts). The next placement follows delayTakeMarble s later.
    void Push(engine::Vector2 direction, float power);
    // Aims along the drag `direction` (screen space, normalised; zero keeps the yaw), shows the arrow for
    // `power` and, with isPrediction and a preview in the scene, draws the path of that throw.
    void UpdateDirection(engine::Vector2 direction, float power, bool isPrediction);
    void ResetDirection() {}
    // Gravity on exactly when b, kinematic exactly when not b.
    static void ActivePhysic(engine::Rigidbody* body, bool b);

    engine::Rigidbody* marbleInHand() const;
    bool IsTakePending() const { return takePending_; }
    // Nothing left to throw: the hand empty, no placement on its way and no marble left to place.
    bool IsSpent() const;
    // The acceleration a throw of `power` gives along the aim.
    engine::Vector3 ThrowForce(float power) const;

protected:
    void OnDisable() override;

private:
    int currentMarbles_ = 0;
    engine::Ref<engine::Rigidbody> marbleRigidbody_;  // the marble in hand
    bool takePending_ = false;
};
