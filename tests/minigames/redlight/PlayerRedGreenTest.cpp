/*
 * Plays the user's runner through hits, buffs, the time-out, the finish line and a fall, and
 * checks which game states follow. No doll runs here: the tests post its messages themselves and
 * push the stick through scripted input. A shot kills only after its delay, so what happens
 * between the hit and the death is tested separately from what happens after it. The fixture
 * brings the game into Play first and then records each change of state with its payload, which is
 * where the result of a round is read.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Primitives.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/input/InputManager.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/PlayerRedGreen.h"
#include "scenes/content/GameplayContent.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The user's runner on a bare floor with the stick, in Play; the doll is played by posts on the bus.
class Runner : public gameplay_test::GameplayTest {
protected:
    PlayerRedGreen* player = nullptr;
    std::vector<std::pair<GameState, std::any>> states;
    // The delegate captures this, so TearDown must remove it before the fixture is gone. It is
    // kept as a member so that the same object is added and removed.
    GameStateManager::StateDelegate rec = [this](GameState s, GameState, const std::any& d) {
        states.emplace_back(s, d);
    };
    void SetUp() override {
        GameplayTest::SetUp();
        // The progress is static and the NoContinue cases change it, so each test starts again
        // from 0.
        BossController::process = 0;
        GameObject* floor = CreatePrimitive(PrimitiveType::Cube, "Floor");
        floor->transform->SetPosition(Vector3(0, -0.5f, 0));
        floor->transform->SetLocalScale(Vector3(40, 1, 40));
        if (!floor->GetComponent<Collider>()) floor->AddComponent<BoxCollider>();
        GameObject::Create("InputManager")->AddComponent<InputManager>();
        GameObject* go = GameObject::Create("PlayerRedGreen");
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
        {
            ConstructionScope scope(go);
            player = go->AddComponent<PlayerRedGreen>();
            player->rigid = body;
        }
        GameStateManager::Init();
        GameStateManager::Ready(false);
        GameStateManager::Play(false);
        // Added after Play, so the recorded list holds only what happens in the test and not the
        // three changes made here.
        GameStateManager::OnStateChanged += rec;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= rec;
        GameplayTest::TearDown();
    }
    void Shoot(bool forced = false, float delay = 0.25f) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = player->gameObject;
        msg->delayToDeath = delay;
        msg->forceDeath = forced;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    }
    // The event says whether the buff starts or ends, and the message says which buff it is.
    void Buff(EventID id, bool on) {
        auto msg = std::make_shared<MessageBuff>();
        msg->eventID = id;
        EventDispatcherExtension::PostEvent(on ? EventID::OnBuffActive : EventID::OnBuffDeActive, msg);
    }
    // Script times are absolute, so they start from the current unscaled time. At 1.5 s the press
    // is written for 1.500 and the drag for 1.520, 150 units up, which sends the runner down the
    // field. A failed ASSERT in here leaves only this helper, not the test that called it.
    void Stick(bool down) {
        char s[96];
        const float t = Time::unscaledTime;
        if (down)
            std::snprintf(s, sizeof s, "%.3f down 270 300\n%.3f move 270 450\n", t, t + 0.02f);
        else
            std::snprintf(s, sizeof s, "%.3f up 270 450\n", t);
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(s, error)) << error;
    }
    int Count(GameState s) const {
        int n = 0;
        for (auto& [st, d] : states) n += st == s;
        return n;
    }
    // Gives the payload of the first entry into the state, or null if it was never entered, so
    // check the count before dereferencing. The pointer goes into the recorded list and lasts only
    // until another state is added.
    const std::any* DataOf(GameState s) const {
        for (auto& [st, d] : states)
            if (st == s) return &d;
        return nullptr;
    }
    // Counts the reports about this runner only. The id is tested before the cast, since a watcher
    // may also hold posts with other payloads, on which any_cast would throw.
    int OwnReports(const BusWatcher& bus) const {
        int n = 0;
        for (auto& p : bus.posts)
            n += p.id == (int)EventID::OnDeadZone && std::any_cast<GameObject*>(p.payload) == player->gameObject;
        return n;
    }
};

struct ShieldCase {
    bool shield, forced, dies;
};
class Shield : public Runner, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(Shield, StopsEveryShotButTheForcedOne) {
    const ShieldCase c = GetParam();
    if (c.shield) Buff(EventID::OnUIShieldBuff, true);
    Shoot(c.forced);
    // Longer than the 0.25 s between hit and death, so a runner still alive here was not killed by
    // the shot.
    Seconds(0.5f);
    EXPECT_EQ(player->isDead, c.dies);
    EXPECT_EQ(Count(GameState::WaitGameOver), c.dies ? 1 : 0);
    if (c.dies) {
        // The waiting state carries as its payload whether the fatal shot was forced.
        EXPECT_EQ(std::any_cast<bool>(*DataOf(GameState::WaitGameOver)), c.forced);
    }
}

// All four combinations of shield and forced shot. The runner survives only with the shield up and
// the shot not forced.
INSTANTIATE_TEST_SUITE_P(Shots, Shield,
                         ::testing::Values(ShieldCase{false, false, true}, ShieldCase{true, false, false},
                                           ShieldCase{true, true, true}, ShieldCase{false, true, true}),
                         [](const ::testing::TestParamInfo<ShieldCase>& i) {
                             return std::string(i.param.shield ? "Shielded" : "Bare") +
                                    (i.param.forced ? "ForcedShot" : "Shot");
                         });

struct ContinueCase {
    float process;
    bool timeOut;
    bool noContinue;
};
class NoContinue : public Runner, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(NoContinue, ADeathLateInTheRoundOrAfterTheTimeOutOffersNoRevive) {
    const ContinueCase c = GetParam();
    BossController::process = c.process;
    // The flag is set directly, because posting the time-out would also make the runner report
    // itself.
    if (c.timeOut) player->isTimeOut = true;
    Shoot(true);
    // The death comes 0.25 s after the shot and GameOver 3 s later, at about 3.25 s. The two
    // checks at 2.9 s and 3.4 s lie on either side of that.
    Seconds(2.9f);
    EXPECT_EQ(Count(GameState::GameOver), 0) << "3 s of real time after the death";
    Seconds(0.5f);
    ASSERT_EQ(Count(GameState::GameOver), 1);
    EXPECT_EQ(std::any_cast<bool>(*DataOf(GameState::GameOver)), c.noContinue);
}

INSTANTIATE_TEST_SUITE_P(Boundary, NoContinue,
                         ::testing::Values(ContinueCase{0.85f, false, false}, ContinueCase{0.86f, false, true},
                                           ContinueCase{0.2f, true, true}),
                         [](const ::testing::TestParamInfo<ContinueCase>& i) {
                             return testing_support::CaseName("at " + std::to_string((int)(i.param.process * 100)) +
                                                              (i.param.timeOut ? " after time out" : ""));
                         });

TEST_F(Runner, ReportsOncePerDeadZoneWhenMovingAndNotWhileInvisible) {
    BusWatcher bus({EventID::OnDeadZone});
    EventDispatcherExtension::PostEvent(EventID::OnDeadZoneEnter, true);
    Frames(10);
    EXPECT_EQ(OwnReports(bus), 0) << "standing still";
    // The dead zone opened before the runner became invisible and stays open, so only the buff
    // keeps it from being reported while it moves.
    Buff(EventID::OnUIInviBuff, true);
    Stick(true);
    Frames(20);
    EXPECT_TRUE(player->isMoving);
    EXPECT_EQ(OwnReports(bus), 0) << "invisible";
    Buff(EventID::OnUIInviBuff, false);
    Frames(2);
    // No new dead-zone post was needed: the runner is still moving in the open zone and is caught
    // as soon as the buff ends.
    EXPECT_EQ(OwnReports(bus), 1) << "the flag outlived the invisibility";
    Frames(20);
    EXPECT_EQ(OwnReports(bus), 1) << "once per dead zone";
    // The single report per dead zone is tied to this post. Sending it again lets the runner be
    // reported once more.
    EventDispatcherExtension::PostEvent(EventID::OnDeadZoneEnter, true);
    Frames(2);
    EXPECT_EQ(OwnReports(bus), 2) << "a second switch-on catches it again";
    EXPECT_GT(player->transform->position().z, 0.5f) << "the stick ran it down the field";
}

TEST_F(Runner, AtTheTimeOutARunnerReportsItselfButACorpseOrAHitRunnerDoesNot) {
    BusWatcher bus({EventID::OnDeadZone, EventID::OnDeath});
    Buff(EventID::OnUIShieldBuff, true);
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    EXPECT_EQ(OwnReports(bus), 1);
    EXPECT_FALSE(player->isShieldUp) << "the time-out takes the shield";

    // Hit, then the time-out comes before the death: no second report, one death.
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    // A time-out has no once-only guard in the runner: as long as it is alive and not hit, each
    // one brings a report.
    EXPECT_EQ(OwnReports(bus), 2);
    Shoot(false);
    // The shot has landed but its 0.25 s are not over, so the runner is hit and still alive here.
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    EXPECT_EQ(OwnReports(bus), 2) << "a hit runner has nothing to report";
    Seconds(0.5f);
    EventDispatcherExtension::PostEvent(EventID::OnTimeout);
    // A forced shot at a runner that is already dead must not cause a second death or a second
    // wait for the game over.
    Shoot(true);
    Seconds(0.5f);
    EXPECT_EQ(OwnReports(bus), 2);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 1);
    EXPECT_EQ(Count(GameState::WaitGameOver), 1);
}

TEST_F(Runner, AShotRunnerThatSlidesOverTheLineStillDies) {
    Shoot(false);
    // A few frames are much shorter than the 0.25 s delay, so the runner crosses the line between
    // hit and death.
    Frames(3);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, player->gameObject);
    Seconds(0.5f);
    EXPECT_TRUE(player->isDead);
    EXPECT_FALSE(player->isVictory);
    EXPECT_EQ(Count(GameState::WaitComplete), 0);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, player->gameObject);
    // Covers the 3 s from the death to GameOver, so a late win would have shown itself by now.
    Seconds(3.5f);
    EXPECT_EQ(Count(GameState::WaitComplete), 0) << "a corpse over the line wins nothing";
    EXPECT_EQ(Count(GameState::GameOver), 1);
}

TEST_F(Runner, AWinAtTheLineStandsAgainstLaterShots) {
    BusWatcher bus({EventID::OnDeath});
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, player->gameObject);
    EXPECT_TRUE(player->isVictory);
    EXPECT_EQ(Count(GameState::WaitComplete), 1);
    // The strongest shot there is, one that goes through a shield, and even this cannot undo a
    // win.
    Shoot(true);
    Seconds(3.5f);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0);
    EXPECT_EQ(Count(GameState::WaitGameOver), 0);
    EXPECT_EQ(Count(GameState::Complete), 1);
}

TEST_F(Runner, FallingOffTheFieldLosesWithARevivalOnTheField) {
    BusWatcher bus({EventID::OnDeath});
    const Vector3 start = player->transform->position();
    // The floor reaches only to z = -20, so at -30 there is nothing below the runner, and y = -2
    // is already under the surface.
    player->transform->SetPosition(Vector3(0, -2, -30));
    Frames(2);
    EXPECT_EQ(player->CurrentState(), player->fallState.get());
    Seconds(2.1f);
    ASSERT_EQ(Count(GameState::WaitGameOver), 1);
    // A fall passes no payload, unlike a shot, which passes a bool. Casting it without checking
    // first would throw.
    EXPECT_FALSE(DataOf(GameState::WaitGameOver)->has_value());
    Seconds(3.1f);
    ASSERT_EQ(Count(GameState::GameOver), 1);
    // The progress is still 0 and there was no time-out, so the revive is open.
    EXPECT_FALSE(std::any_cast<bool>(*DataOf(GameState::GameOver))) << "a revive is offered";
    EXPECT_EQ(bus.Count(EventID::OnDeath), 0) << "a fall posts no death";
    // A second watcher, started here so that it counts only what the revival posts.
    BusWatcher revive({EventID::OnReborn, EventID::OnUIInviBuff});
    GameStateManager::RebornContinue();
    // The revival goes back to Ready and not straight into Play.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    EXPECT_EQ(revive.Count(EventID::OnReborn), 1);
    EXPECT_EQ(revive.Count(EventID::OnUIInviBuff), 1);
    // The place of the fall would only drop the runner again, so it must return to its starting
    // position.
    EXPECT_LT(Vector3::Distance(player->transform->position(), start), 0.01f) << "back where the round began";
    EXPECT_EQ(player->CurrentState(), player->motionState.get());
}

}  // namespace
