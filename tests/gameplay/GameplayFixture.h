#pragma once
// A headless engine with a game-state manager, and helpers shared by the gameplay tests.
#include "core/GameStateManager.h"
#include "engine/core/GameObject.h"
#include "gameplay/round/GameLayers.h"
#include "support/BusWatcher.h"
#include "support/EngineFixture.h"
#include "ui/UILoadGame.h"

namespace gameplay_test {

class GameplayTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameLayers::NameGameLayers();
        UILoadGame::Hide();  // a screen left shown by an earlier test would hold the spawning
    }
    // Frames until pred holds (false after maxFrames).
    template <class P>
    bool RunUntil(P pred, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frames(1);
        }
        return pred();
    }
};

}  // namespace gameplay_test
