/*
 * Sets up the scene that the bomb tests share, afresh for each test. SetUp resets the static gamer
 * count, registers the bomb builder, bakes the floor, then links ring, grid and referee to each
 * other before it makes the bomb template. The order matters: the mesh needs the floor, and the
 * template is looked up by the name registered earlier. Tests then move the ring through Ring,
 * which keeps the grid in step, and place gamers with Bot and User.
 */
#pragma once
// A small bomb arena built by hand: a 60 m floor (walkable, baked), the ring at the origin, the grid over it, the
// referee (disabled unless a test starts it: its statics answer either way) and the bomb dropper with a plain
// test bomb. Gamers are made one by one where a test wants them.
#include <memory>

#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "minigames/bomb/BombObject.h"
#include "minigames/bomb/BorderController.h"
#include "minigames/bomb/GamerBomb.h"
#include "minigames/bomb/MagicManager.h"
#include "minigames/bomb/PlayerBomb.h"
#include "minigames/bomb/TerrainController.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/RoundScene.h"
#include "scenes/kit/Shapes.h"
#include "tests/gameplay/GameplayFixture.h"

namespace bomb_test {

using namespace engine;
using namespace PlovisMiniGame;

// Metres. Tests place gamers and cells on both sides of this reach.
constexpr float kTestBlastRadius = 2.0f;

inline GameObject* BuildTestBomb() {
    GameObject* root = GameObject::Create("TestBomb");
    Rigidbody* body = root->AddComponent<Rigidbody>();
    body->mass = 4;
    body->drag = 0.5f;
    body->angularDrag = 2;
    root->AddComponent<SphereCollider>()->radius = 0.35f;
    GameObject* model = GameObject::Create("Render", root->transform);
    GameObject* warning = GameObject::Create("Warning", root->transform);
    // Mark and model both start hidden; the landing test expects a drop to show them and the blast
    // to hide them again.
    warning->SetActive(false);
    model->SetActive(false);
    // Open until the function returns, so the bomb's fields are all filled in while the scope
    // lasts.
    ConstructionScope scope(root);
    BombObject* bomb = root->AddComponent<BombObject>();
    bomb->enviLayer = 1 << GameLayers::Envi;
    bomb->radius = kTestBlastRadius;
    bomb->warningObject = warning;
    bomb->render = model;
    bomb->_rigidbody = body;
    return root;
}

class BombArenaTest : public gameplay_test::GameplayTest {
protected:
    GameObject* floor = nullptr;
    BorderController* border = nullptr;
    TerrainController* terrain = nullptr;
    BombGameplayManager* referee = nullptr;
    MagicManager* magic = nullptr;

    void SetUp() override {
        GameplayTest::SetUp();
        // A static count, so it is set again for each test: one death leaves 9.
        GamerManager::TotalPlayer = 10;
        GamerManager::ForgetDeaths();
        RegisterRoundPrefab("Test_BombArenaBomb", BuildTestBomb);
        // A cube 1 m high centred at -0.5 has its top at y = 0, the height at which gamers and
        // bombs are placed.
        floor = shapes::Shape(PrimitiveType::Cube, "Floor", nullptr, Vector3(0, -0.5f, 0), Vector3(60, 1, 60),
                              Color(0.8f, 0.7f, 0.7f), shapes::Ground);
        NavMeshSurface* nav = floor->AddComponent<NavMeshSurface>();
        nav->agentRadius = 0.35f;
        nav->voxelSize = 0.25f;
        nav->layerMask = 1 << GameLayers::Envi;
        nav->BuildNavMesh();

        border = GameObject::Create("Border")->AddComponent<BorderController>();
        border->Init();
        GameObject* go = GameObject::Create("Arena");
        {
            // The inner block ends this scope before the two components are linked and the board
            // is created.
            ConstructionScope scope(go);
            terrain = go->AddComponent<TerrainController>();
            referee = go->AddComponent<BombGameplayManager>();
        }
        terrain->border = border;
        terrain->controller = referee;
        // With cells of 1 m the board runs from -21 to 21 on each axis, just enough to hold a ring
        // of 20 m.
        terrain->boardSize = Vector2Int{42, 42};
        terrain->CreateBoard();
        referee->border = border;
        referee->terrainController = terrain;
        referee->SetEnabled(false);

        GameObject* m = GameObject::Create("Magic");
        ConstructionScope scope(m);
        magic = m->AddComponent<MagicManager>();
        // Bits, not layer numbers. DeadBody is left out, so a gamer moved to that layer is missed
        // by a blast.
        magic->explosionMask = (1 << GameLayers::Player) | (1 << GameLayers::Envi);
        magic->bombObjectPrefab = GameplayContent::MakeTemplate("Test_BombArenaBomb", nullptr);
    }

    // The ring at `radius` and the grid refreshed for it.
    void Ring(float radius) {
        // Writing the radius alone would leave the cells flagged for the old ring until the next
        // UpdatePoints.
        border->currentRadius = radius;
        terrain->UpdatePoints();
    }

    // Without an agent the bot has a body but cannot navigate, which is enough for blast tests.
    // The agent has to be assigned before InitModel, which is called only when there is one.
    static GamerBomb* Bot(Vector3 at, bool withAgent = false) {
        GameObject* go = GameObject::Create("Bot");
        go->tag = GameTags::Enemy;
        go->transform->SetPosition(at);
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
        NavMeshAgent* agent = nullptr;
        if (withAgent) {
            agent = go->AddComponent<NavMeshAgent>();
            agent->radius = 0.35f;
            agent->stoppingDistance = 0.3f;
        }
        ConstructionScope scope(go);
        GamerBomb* bot = go->AddComponent<GamerBomb>();
        bot->rigid = body;
        bot->agent = agent;
        if (agent) bot->InitModel(nullptr);
        return bot;
    }

    static PlayerBomb* User(Vector3 at) {
        GameObject* go = GameObject::Create("User");
        go->tag = GameTags::Player;
        // Placed before the component is added: the revive test expects originPos to equal this
        // point.
        go->transform->SetPosition(at);
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.35f);
        ConstructionScope scope(go);
        PlayerBomb* user = go->AddComponent<PlayerBomb>();
        user->rigid = body;
        return user;
    }
};

}  // namespace bomb_test
