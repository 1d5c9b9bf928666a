/*
 * Pins down the rules for changing state: which requests raise an event, in what order subscribers
 * hear it, and which data goes with it. A recorder subscribed in the set-up keeps each event, so
 * the tests can compare whole sequences. The state, its data and the subscriber list are static,
 * so what a test subscribes to them has to be removed again. The last tests cover requests without
 * a manager and the listener components built on the same event.
 */
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

struct Seen {
    GameState current, last;
    std::any data;
};

class GameStates : public testing_support::EngineTest {
protected:
    std::vector<Seen> seen;
    // Kept as a member so that TearDown can remove the same delegate. It captures the fixture and
    // must not stay subscribed after the fixture is gone.
    GameStateManager::StateDelegate recorder = [this](GameState c, GameState l, const std::any& d) {
        seen.push_back({c, l, d});
    };
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("GSM")->AddComponent<GameStateManager>();
        GameStateManager::OnStateChanged += recorder;
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        EngineTest::TearDown();
    }
};

TEST_F(GameStates, RequestForCurrentStateRaisesNothingButStoresItsData) {
    GameStateManager::Play(false);
    // The state is already Play, so no event follows, yet the stored data changes from false to
    // true.
    GameStateManager::Play(true);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::any_cast<bool>(GameStateManager::stateChangedData), true);
}

TEST_F(GameStates, ForcedIdleFromIdleRaisesNoneThenIdle) {
    GameStateManager::Idle();
    seen.clear();
    // Forcing passes through None, so listeners see a real change both ways: Idle to None, then
    // None to Idle.
    GameStateManager::Idle({}, true);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].current, GameState::None);
    EXPECT_EQ(seen[0].last, GameState::Idle);
    EXPECT_EQ(seen[1].current, GameState::Idle);
    EXPECT_EQ(seen[1].last, GameState::None);
}

TEST_F(GameStates, RebornFlagAndReadyTypeCheck) {
    GameStateManager::Ready(true);
    EXPECT_TRUE(GameStateManager::isReborn);
    GameStateManager::Init();
    EXPECT_FALSE(GameStateManager::isReborn);
    // Leaves the current state first, so that the Ready after it is a real change and sets the
    // flag anew; without data the flag is false.
    GameStateManager::Play();
    GameStateManager::Ready();
    EXPECT_FALSE(GameStateManager::isReborn);
    GameStateManager::Play();
    // The data is cast to bool before anything is changed, so a wrong type throws and the state
    // stays at Play.
    EXPECT_THROW(GameStateManager::Ready(std::string("yes")), std::bad_any_cast);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "nothing changed";
}

TEST_F(GameStates, NestedRequestRunsToItsEndBeforeLaterSubscribers) {
    std::vector<std::pair<GameState, GameState>> later;  // (argument, CurrentState seen)
    GameStateManager::StateDelegate nester = [](GameState c, GameState, const std::any&) {
        if (c == GameState::WaitComplete) GameStateManager::Complete();
    };
    GameStateManager::StateDelegate tail = [&](GameState c, GameState, const std::any&) {
        later.push_back({c, GameStateManager::CurrentState()});
    };
    // The order matters: the nester has to run before the tail. It requests Complete while
    // WaitComplete is still being delivered, so the tail hears Complete first and WaitComplete
    // second, when the current state is already Complete.
    GameStateManager::OnStateChanged += nester;
    GameStateManager::OnStateChanged += tail;
    GameStateManager::WaitComplete();
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].first, GameState::Complete);
    EXPECT_EQ(later[1].first, GameState::WaitComplete);
    EXPECT_EQ(later[1].second, GameState::Complete);
    EXPECT_EQ(GameStateManager::LastState(), GameState::WaitComplete);
    GameStateManager::OnStateChanged -= nester;
    GameStateManager::OnStateChanged -= tail;
}

TEST(GameStatesWithoutManager, RequestsAreRefusedAndReadNone) {
    EngineConfig c;
    Engine::Init(c);
    // With no manager the state stays None, but the data of the request is stored all the same.
    GameStateManager::Play(42);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(std::any_cast<int>(GameStateManager::stateChangedData), 42);
    Engine::Shutdown();
}

TEST_F(GameStates, ListenersDelayOnRealTimeAndMultiListenerCounts) {
    auto* go = GameObject::Create("L");
    auto* l = go->AddComponent<GameStateListener>();
    l->gameStates = {GameState::Complete};
    l->delayToAction = 0.5f;
    int fired = 0;
    l->onStageChanged.AddPersistentListener([&] { ++fired; });
    auto* m = go->AddComponent<GameStateMultiListener>();
    int plays = 0;
    m->Play.AddPersistentListener([&] { ++plays; });
    GameStateManager::Play();
    // The pause in between makes the second Play a real change; two in a row would have counted
    // once.
    GameStateManager::Pause();
    GameStateManager::Play();
    EXPECT_EQ(plays, 2);
    Time::timeScale = 0;
    GameStateManager::Complete();
    // The delay is 0.5 seconds, so nothing has fired at 0.4 and the listener has fired once by
    // 0.6.
    Seconds(0.4f);
    EXPECT_EQ(fired, 0);
    Seconds(0.2f);
    EXPECT_EQ(fired, 1) << "half a real second later, even at time scale 0";
}

}  // namespace
