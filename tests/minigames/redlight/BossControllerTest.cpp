/*
 * Runs the doll's round in simulated time and checks its timetable, its phases, its shots and its
 * time-out. Gamers are reported by posts on the event bus, and the results are read from the
 * doll's public fields or from a watcher that records what it posts. GameStateManager::Init builds
 * the timetable and starts the clock value, so the settings a test changes come before it, and
 * Play then sets the phases going. Reports made during a red phase collect as victims, and the
 * shots follow in the ready pause of the next wave. In sniper mode the first reports of a wave
 * become targets instead.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "core/DataManager.h"
#include "engine/core/Time.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// The doll alone: a head, a vision cone, three guards without animators (a guard's `target` tells who it aimed
// at), and gamers as bare objects that report themselves through the bus.
class Doll : public gameplay_test::GameplayTest {
protected:
    BossController* boss = nullptr;
    GameObject* cone = nullptr;
    std::vector<SoliderController*> guards;
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Boss");
        GameObject* head = GameObject::Create("Head", go->transform);
        cone = GameObject::Create("ViewRange", head->transform);
        for (int i = 0; i < 3; ++i) guards.push_back(GameObject::Create("Guard")->AddComponent<SoliderController>());
        ConstructionScope scope(go);
        boss = go->AddComponent<BossController>();
        boss->headTf = head->transform;
        boss->viewRange = cone;
        // The guards are wired up before the scope closes at the end of SetUp. Their order in this
        // list is the order in which they are given victims.
        for (auto* g : guards) boss->soliders.emplace_back(g);
    }
    // One test makes a DataManager that points to a config on its own stack. The statics are reset
    // here so that nothing of it reaches the next test.
    void TearDown() override {
        DataManager::ResetStaticsForTests();
        GameplayTest::TearDown();
    }
    void Report(GameObject* gamer) { EventDispatcherExtension::PostEvent(EventID::OnDeadZone, gamer); }
    // Runs until the doll's current state is a T.
    template <class T>
    bool UntilPhase(float seconds = 12) {
        // The cast gives null both for another kind of state and for no state at all, so the wait
        // simply goes on in either case.
        return RunUntil([&] { return dynamic_cast<T*>(boss->CurrentState()) != nullptr; }, seconds);
    }
    // The ready pause (the kill time after a red phase): a plain timer.
    bool UntilReadyPause(float seconds = 12) {
        // The type is compared exactly, because a dynamic_cast would also accept a state derived
        // from TimerFiniteState. The null check must come first: typeid on a dereferenced null
        // pointer throws.
        return RunUntil(
            [&] { return boss->CurrentState() && typeid(*boss->CurrentState()) == typeid(TimerFiniteState); },
            seconds);
    }
};

TEST_F(Doll, ScheduleCoversFiveRoundsWithALongerFirstWave) {
    GameStateManager::Init();
    const std::vector<float>& t = BossController::ScheduleTimes();
    // The times come in threes: ready, green, red. The list of states uses the same indices, so
    // entry i of one belongs to entry i of the other.
    ASSERT_EQ(t.size() % 3, 0u);
    ASSERT_EQ(boss->schedules.size(), t.size());
    const float sum = std::accumulate(t.begin(), t.end(), 0.0f);
    // Waves are added until the sum reaches 300 s, and the last one is the wave that crosses it. A
    // later wave lasts at most 2 + 3 + 3 = 8 s, so the sum stays below 308.
    EXPECT_GE(sum, 300.0f);
    EXPECT_LT(sum - (t[t.size() - 3] + t[t.size() - 2] + t[t.size() - 1]), 300.0f) << "no wave beyond the bound";
    EXPECT_FLOAT_EQ(t[0], 0.25f);
    // The first wave is stretched: its green lasts 2.625 to 5.25 s and its red 2.25 to 4.5 s,
    // against 1.5 to 3 s for either in the later waves.
    EXPECT_GE(t[1], 1.75f * 1.5f);
    EXPECT_LE(t[1], 1.75f * 3.0f);
    EXPECT_GE(t[2], 1.5f * 1.5f);
    EXPECT_LE(t[2], 1.5f * 3.0f);
    for (size_t i = 3; i < t.size(); i += 3) {
        EXPECT_FLOAT_EQ(t[i], 2.0f);
        for (size_t k : {i + 1, i + 2}) {
            EXPECT_GE(t[k], 1.5f);
            EXPECT_LE(t[k], 3.0f);
        }
        EXPECT_NE(dynamic_cast<GreenLightFiniteState*>(boss->schedules[i + 1].get()), nullptr);
        EXPECT_NE(dynamic_cast<RedLightFiniteState*>(boss->schedules[i + 2].get()), nullptr);
    }
    // The visible clock is separate from the timetable: it starts at 60 s although the waves cover
    // at least 300.
    EXPECT_FLOAT_EQ(boss->currentTime, 60.0f);
}

TEST_F(Doll, TheTimeScaleStretchesTheClockNotTheScheduleAndTimeBuffsAddSeconds) {
    GameObject* dm = GameObject::Create("DataManager");
    ConfigAsset config;
    config.gameConfig.SetGameTimeScale(2);
    {
        ConstructionScope scope(dm);
        DataManager* d = dm->AddComponent<DataManager>();
        d->configAsset = &config;
        d->loadOnStart = false;
    }
    GameStateManager::Init();
    // The clock is 60 s times the scale of 2.
    EXPECT_FLOAT_EQ(boss->currentTime, 120.0f);
    const std::vector<float>& t = BossController::ScheduleTimes();
    // Without its last wave the timetable is still under 300 s. If the scale applied to it as
    // well, the sum would be near 600.
    EXPECT_LT(std::accumulate(t.begin(), t.end() - 3, 0.0f), 300.0f);
    auto buff = std::make_shared<MessageBuff>();
    buff->eventID = EventID::OnUITimeBuff;
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive, buff);
    // The same message object is posted twice with its kind changed in between. That works only
    // because the first post has been handled by the time this line runs.
    buff->eventID = EventID::OnUIShieldBuff;
    EventDispatcherExtension::PostEvent(EventID::OnBuffActive, buff);
    EXPECT_FLOAT_EQ(boss->currentTime, 140.0f) << "one time buff of 20 s; the shield is not the doll's";
}

TEST_F(Doll, PhasesTurnTheHeadAndSwitchTheDeadZoneAndTheConeWithIt) {
    // The watcher is made before Init, so the totals at the end of the test include the first wave
    // as well.
    BusWatcher bus({EventID::OnDeadZoneEnter, EventID::OnKillTimeActive, EventID::OnKillTimeDeActive});
    GameStateManager::Init();
    GameStateManager::Play(false);
    ASSERT_TRUE(UntilPhase<GreenLightFiniteState>());
    EXPECT_EQ(boss->waveCount, 0);
    EXPECT_FALSE(cone->activeSelf());
    ASSERT_TRUE(UntilPhase<RedLightFiniteState>());
    EXPECT_TRUE(cone->activeSelf());
    EXPECT_FALSE(bus.Last<bool>(EventID::OnDeadZoneEnter)) << "the green turn's end switched it off";
    // The head needs time to turn, and the dead zone opens only after that. The first red phase
    // lasts at least 2.25 s, so 0.55 s later it is still red.
    Seconds(0.55f);
    EXPECT_TRUE(bus.Last<bool>(EventID::OnDeadZoneEnter)) << "on once the head has turned back";
    EXPECT_NEAR(boss->headTf->eulerAngles().y, 180.0f, 1.0f);
    ASSERT_TRUE(UntilReadyPause());
    EXPECT_TRUE(boss->isKillTime);
    EXPECT_EQ(bus.Count(EventID::OnKillTimeActive), 1);
    ASSERT_TRUE(UntilPhase<GreenLightFiniteState>());
    EXPECT_FALSE(boss->isKillTime);
    EXPECT_EQ(boss->waveCount, 1);
    EXPECT_EQ(bus.Count(EventID::OnKillTimeDeActive), 2);
}

// There are more victims than guards on purpose. The first three victims get a guard each, and the
// last two must still be shot although no guard is left for them.
TEST_F(Doll, FiveVictimsAndThreeGuardsAllDieAndEachGuardFiresOnce) {
    std::vector<GameObject*> gamers;
    for (int i = 0; i < 5; ++i) gamers.push_back(GameObject::Create("Gamer" + std::to_string(i)));
    GameStateManager::Init();
    GameStateManager::Play(false);
    ASSERT_TRUE(UntilPhase<RedLightFiniteState>());
    for (GameObject* g : gamers) Report(g);
    Report(gamers[0]);  // twice in one dead zone: listed once
    ASSERT_EQ(boss->victims.size(), 5u);
    // Created after the reports and watching a single event, so posts[i] below is the i-th shot.
    BusWatcher bus({EventID::OnAttack});
    ASSERT_TRUE(UntilReadyPause());
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnAttack) == 5; }, 2)) << "all shot within the pause";
    for (int i = 0; i < 5; ++i) {
        auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(bus.posts[i].payload);
        EXPECT_EQ(msg->victim.get(), gamers[i]) << "shot in the order of their reports";
        EXPECT_EQ(msg->attacker.get(), boss->gameObject);
        EXPECT_FLOAT_EQ(msg->delayToDeath, 0.25f);
        EXPECT_FALSE(msg->forceDeath);
    }
    // The guards still aim at the first three victims after all five shots, so victims four and
    // five did not make a guard turn to a new target.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(guards[i]->target.get(), gamers[i]) << "guard " << i;
    // The index counts victims, not guards, so it runs past the three guards to 5.
    EXPECT_EQ(boss->soliderIndex, 5);
    EXPECT_TRUE(boss->victims.empty());
}

TEST_F(Doll, AGamerOverTheLineBeforeItsShotIsSpared) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameStateManager::Init();
    GameStateManager::Play(false);
    ASSERT_TRUE(UntilPhase<RedLightFiniteState>());
    Report(a);
    Report(b);
    EventDispatcherExtension::PostEvent(EventID::OnSafeZoneEnter, a);
    BusWatcher bus({EventID::OnAttack});
    // Waiting for the next green passes through the whole ready pause, so a shot at the spared
    // gamer would have been fired by now.
    ASSERT_TRUE(UntilPhase<GreenLightFiniteState>());
    ASSERT_EQ(bus.Count(EventID::OnAttack), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnAttack)->victim.get(), b);
}

TEST_F(Doll, TheTimeOutTurnsTheDollForGoodAndItsShotsAreForced) {
    // Set before Init, which takes the clock's start value from it. The first green ends 2.875 s
    // after Play at the earliest, so the time-out comes during that green or just after it.
    boss->totalTime = 3;
    GameObject* g = GameObject::Create("Runner");
    BusWatcher bus({EventID::OnTimeout, EventID::OnTimeUpdate, EventID::OnAttack});
    GameStateManager::Init();
    GameStateManager::Play(false);
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnTimeout) > 0; }, 4));
    EXPECT_TRUE(boss->isTimeOut);
    EXPECT_TRUE(cone->activeSelf());
    Report(g);
    Seconds(2);
    ASSERT_EQ(bus.Count(EventID::OnAttack), 1);
    EXPECT_TRUE(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnAttack)->forceDeath);
    // Longer than the longest later wave of 8 s, so a timetable that was still running would have
    // changed phase in this time.
    Seconds(12);
    EXPECT_EQ(bus.Count(EventID::OnTimeout), 1) << "once";
    EXPECT_NE(dynamic_cast<RedLightFiniteState*>(boss->CurrentState()), nullptr) << "the last red phase stays";
    // The clock counted 2, 1, 0 down and stopped.
    std::vector<int> secs;
    // The watcher mixes three kinds of posts with different payloads. The id is checked before the
    // cast, because any_cast throws on the wrong type.
    for (auto& p : bus.posts)
        if (p.id == (int)EventID::OnTimeUpdate) secs.push_back(std::any_cast<int>(p.payload));
    ASSERT_GE(secs.size(), 3u);
    EXPECT_EQ(secs[0], 2);
    EXPECT_EQ(secs[1], 1);
    EXPECT_EQ(secs[2], 0);
}

// One row of the quota table: the wave number, how many gamers report themselves, and how many of
// them must become sniper targets.
struct QuotaCase {
    int wave;
    int reports;
    int targets;
};
class SniperQuota : public Doll, public ::testing::WithParamInterface<QuotaCase> {};

TEST_P(SniperQuota, TheFirstMoversOfAWaveBecomeTargetsTheRestVictims) {
    const QuotaCase c = GetParam();
    boss->isSniperMode = true;
    GameStateManager::Init();
    // Written after Init, so that the reports meet the wave of this case and not the first one.
    boss->waveCount = c.wave;
    BusWatcher bus({EventID::OnSniperTarget});
    // Each report needs its own gamer, since a gamer reported twice in one dead zone is listed
    // once.
    for (int i = 0; i < c.reports; ++i) Report(GameObject::Create("G" + std::to_string(i)));
    EXPECT_EQ(bus.Count(EventID::OnSniperTarget), c.targets);
    EXPECT_EQ((int)boss->victims.size(), c.reports - c.targets);
    if (c.targets) {
        // The attacker of a sniper target is the vision cone, not the doll itself as it is for an
        // ordinary shot.
        EXPECT_EQ(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnSniperTarget)->attacker.get(), cone);
    }
}

// The expected quota is the wave number plus one, with a limit of 5: wave 3 gives 4, wave 4 gives
// 5, and wave 9 still gives 5.
INSTANTIATE_TEST_SUITE_P(Waves, SniperQuota,
                         ::testing::Values(QuotaCase{0, 3, 1}, QuotaCase{1, 3, 2}, QuotaCase{3, 6, 4},
                                           QuotaCase{4, 8, 5}, QuotaCase{9, 8, 5}),
                         [](const ::testing::TestParamInfo<QuotaCase>& i) {
                             // The name is built from the wave alone, and test names must be
                             // unique, so two rows with the same wave would clash.
                             return "Wave" + std::to_string(i.param.wave);
                         });

}  // namespace
