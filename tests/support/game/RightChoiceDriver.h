#pragma once
// Plays right choice through the input layer as a player watching the tiles would: while tiles are revealed it
// runs to the nearest one that lights up safe (or, to lose on purpose, wrong) and stands on it; between waves it
// walks back to the middle tile, the nearest to every other. Call Step() once a frame.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"
#include "support/game/StickFinger.h"

namespace testing_support {

class RightChoiceDriver {
public:
    PlayerRightChoice* user = nullptr;
    RCPlaneType seek = RCPlaneType::Correct;  // the look of the tiles it runs to
    StickFinger finger;

    // The tile it heads for: the nearest revealed tile of the sought look, else the middle one.
    engine::Vector3 Target() const {
        const auto& tiles = RCPlaneManager::AllPlanes();
        const engine::Vector3 at = user->transform->position();
        engine::Vector3 best = tiles.size() > 4 && tiles[4] ? tiles[4]->transform->position() : engine::Vector3();
        float bestDist = -1;
        for (const auto& t : tiles) {
            if (!t || t->planeType() != seek) continue;
            const float d = Flat(t->transform->position() - at);
            if (bestDist < 0 || d < bestDist) bestDist = d, best = t->transform->position();
        }
        return best;
    }
    void Step() {
        if (!user || user->isDead || user->isVictory || GameStateManager::CurrentState() != GameState::Play) {
            Release();
            return;
        }
        engine::Vector3 d = Target() - user->transform->position();
        d.y = 0;
        if (d.magnitude() < 0.35f) {
            Release();
            return;
        }
        finger.Steer(d.normalized());
    }
    void Release() { finger.Release(); }

private:
    static float Flat(engine::Vector3 v) { return engine::Vector3(v.x, 0, v.z).magnitude(); }
};

}  // namespace testing_support
