#pragma once
// GrassController: a pane that carries a gamer (a real pane of a row, or the start platform). It lists its jump
// pads in hierarchy order (a row pane: 0 the left diagonal, 1 straight on, 2 the right diagonal; the start
// platform: 0 towards row 0's right pane, 1 towards its left pane) and their world places, and flashes its
// highlight (the safe path's glow) on demand.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/states/JumpFiniteState.h"

class GrassController : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> highlight;  // optional; clear from creation on
    std::vector<engine::Ref<JumpPoint>> jumpPoints;
    std::vector<engine::Vector3> jumps;  // world places of jumpPoints, same order (UpdateJump)

    const std::vector<engine::Vector3>& Jumps() const { return jumps; }
    // Reads the pads' places again. On a row pane the diagonal towards the bridge's outside is switched off
    // (pad 0 on the left side, pad 2 on the right side); the straight pad stays on.
    void UpdateJump();
    // The glow up in t/4 s, held t/2 s, down in t/4 s (game time).
    void ShowHighLight(float timeAnimation);
    // Fills jumpPoints from the pane's descendants (the scene's builder calls it; never during play).
    void Config();

protected:
    void Awake() override;
};
