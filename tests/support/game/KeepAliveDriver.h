#pragma once
// Plays keep-alive through the input layer as a player would: it keeps away from the throwers (runs to the spot of
// the deck farthest from every living bot, looked for again twice a second, and stands there), or, to lose on
// purpose, walks into the nearest bot's range and after it. Call Step() once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "minigames/keepalive/GamerKeepAlive.h"
#include "minigames/keepalive/PlayerKeepAlive.h"
#include "support/game/StickFinger.h"

namespace testing_support {

class KeepAliveDriver {
public:
    PlayerKeepAlive* user = nullptr;
    bool seek = false;   // walk after the nearest bot instead of away from them all
    float reach = 4.6f;  // the part of the deck it runs on (half side), clear of the edges
    StickFinger finger;  // a lifted finger throws, as in the game

    void Step() {
        if (!user || user->isDead || user->isVictory || GameStateManager::CurrentState() != GameState::Play) {
            Release();
            return;
        }
        const float now = engine::Time::unscaledTime;
        if (now >= nextPick_) {
            nextPick_ = now + 0.5f;
            goal_ = seek ? Nearest() : Farthest();
        }
        engine::Vector3 d = goal_ - user->transform->position();
        d.y = 0;
        if (d.magnitude() < (seek ? 0.8f : 0.35f)) {
            Release();
            return;
        }
        finger.Steer(d.normalized());
    }
    void Release() { finger.Release(); }

private:
    static std::vector<GamerKeepAlive*> Living() {
        std::vector<GamerKeepAlive*> out;
        for (auto* b : engine::GameObject::FindObjectsOfType<GamerKeepAlive>())
            if (!b->isDead) out.push_back(b);
        return out;
    }
    static float Flat(engine::Vector3 v) { return engine::Vector3(v.x, 0, v.z).magnitude(); }
    // The grid point of the deck whose nearest living bot is farthest; near the user on a tie.
    engine::Vector3 Farthest() const {
        const auto bots = Living();
        const engine::Vector3 at = user->transform->position();
        engine::Vector3 best = at;
        float bestScore = -1;
        for (float x = -reach; x <= reach + 1e-3f; x += 0.6f)
            for (float z = -reach; z <= reach + 1e-3f; z += 0.6f) {
                const engine::Vector3 p(x, 0, z);
                float nearest = 100;
                for (auto* b : bots) nearest = std::min(nearest, Flat(b->transform->position() - p));
                const float score = nearest - 0.05f * Flat(p - at);
                if (score > bestScore) bestScore = score, best = p;
            }
        return best;
    }
    engine::Vector3 Nearest() const {
        const engine::Vector3 at = user->transform->position();
        engine::Vector3 best = at;
        float bestDist = -1;
        for (auto* b : Living()) {
            const float d = Flat(b->transform->position() - at);
            if (bestDist < 0 || d < bestDist) bestDist = d, best = b->transform->position();
        }
        return best;
    }
    float nextPick_ = 0;
    engine::Vector3 goal_;
};

}  // namespace testing_support
