#pragma once
// Plays right choice through the input layer as a player watching the tiles would: while tiles are revealed it
// runs to the nearest one that lights up safe (or, to lose on purpose, wrong) and stands on it; between waves it
// walks back to the middle tile, the nearest to every other. Call Step() once a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "minigames/rightchoice/PlayerRightChoice.h"
#include "minigames/rightchoice/RCPlaneManager.h"

namespace testing_support {

class RightChoiceDriver {
public:
    PlayerRightChoice* user = nullptr;
    RCPlaneType seek = RCPlaneType::Correct;  // the look of the tiles it runs to
    bool fingerDown = false;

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
        d = d.normalized();
        // A script replaces the one before: the finger's landing and its first move go in one.
        const float t = engine::Time::unscaledTime;
        char s[128];
        std::snprintf(s, sizeof s, "%s%.3f move %.0f %.0f\n", fingerDown ? "" : Down(t).c_str(), t + 0.001f,
                      270 + d.x * 150, 300 + d.z * 150);
        fingerDown = true;
        Script(s);
    }
    void Release() {
        if (!fingerDown) return;
        fingerDown = false;
        char s[64];
        std::snprintf(s, sizeof s, "%.3f up 270 300\n", engine::Time::unscaledTime);
        Script(s);
    }

private:
    static std::string Down(float t) {
        char s[48];
        std::snprintf(s, sizeof s, "%.3f down 270 300\n", t);
        return s;
    }
    static float Flat(engine::Vector3 v) { return engine::Vector3(v.x, 0, v.z).magnitude(); }
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(engine::Input::LoadScriptText(text, error)) << error;
    }
};

}  // namespace testing_support
