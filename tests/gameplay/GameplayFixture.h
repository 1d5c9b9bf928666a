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
};

}  // namespace gameplay_test
