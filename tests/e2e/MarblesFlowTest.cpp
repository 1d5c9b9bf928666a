// Marbles from the menu card and back: the card (unlocked here, as an unlock by video would) loads the yard behind
// the loading screen, five weak flicks come to rest short of the hole and lose, the crowd is executed, a free revive
// gives three more marbles, and the first of them flicked into the hole wins; the result screen leads back to the
// menu. Headless, 1/60 s frames, seeded, the flicks through the input layer.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "gameplay/actors/PlayerBase.h"
#include "minigames/marbles/MarbleGame.h"
#include "minigames/marbles/PlayerMarble.h"
#include "scenes/rounds/MarblesScene.h"
#include "support/game/CardFlowFixture.h"
#include "support/game/MarblesDriver.h"

using namespace engine;
using testing_support::MarblesDriver;

namespace {

class MarblesFlow : public testing_support::CardFlowTest {
protected:
    PlayerMarble* launcher = nullptr;

    float AimAtHole() const {
        const Vector3 h = MarblesScene::HoleCentre(), l = MarblesScene::LauncherCentre();
        return MarblesDriver::YawTo(l.x, l.z, h.x, h.z);
    }
    bool Flick(float yawOffset, float power) {
        if (!RunUntil([&] { return launcher->marbleInHand() != nullptr; }, 2)) return false;
        const size_t before = launcher->marblesOnGame.size();
        MarblesDriver::Flick(AimAtHole() + yawOffset, power);
        Frames(MarblesDriver::FlickFrames() + 1);
        return launcher->marblesOnGame.size() == before + 1;
    }
};

TEST_F(MarblesFlow, MenuCardRoundLostOnTheBoardRevivedWonInTheHoleAndBackToTheMenu) {
    for (auto& s : Content::Scenes().list)
        if (s->id == MarblesScene::SceneName) s->isUnlocked = true;
    ReachMenu();
    UIGameOver* result = FreeRevives();
    ASSERT_NE(result, nullptr);
    PlayCard(MarblesScene::SceneName);
    MarbleGame* game = FindObjectOfType<MarbleGame>();
    ASSERT_TRUE(game && game->player);
    launcher = game->player.get();
    // The round's own strength, drawn from its range: the flicks scale to it.
    const float unit = 1.0f / launcher->force;

    // Off to the sides, short of the hole and clear of its way.
    for (float yaw : {-22.0f, -15.0f, 14.0f, 20.0f, 26.0f}) ASSERT_TRUE(Flick(yaw, 650 * unit));
    ASSERT_TRUE(RunUntil([] { return Is(GameState::GameOver); }, 40));
    for (const auto& g : game->gamers) EXPECT_TRUE(g->isDeath) << "the crowd was executed";
    Revive(result);
    EXPECT_EQ(launcher->marblesOnGame.size(), 5u) << "the first try's marbles stay";

    ASSERT_TRUE(Flick(0, 920 * unit));
    Rigidbody* last = launcher->marblesOnGame.back().get();
    ASSERT_TRUE(RunUntil([] { return Is(GameState::Complete); }, 10));
    const Vector3 d = last->position() - MarblesScene::HoleCentre();
    EXPECT_LT(Vector3(d.x, 0, d.z).magnitude(), MarblesScene::HoleRadius * 1.5f) << "in the hole";
    BackToTheMenu(result, MarblesScene::SceneName);
}

}  // namespace
