/*
 * Tests three parts of the sniper round apart from each other: the timetables bots make from the
 * doll's, the fate of a bystander, and the camera that follows a bullet. Bots read the schedule of
 * a disabled BossController and turn each wave into three states of their own, for ready, green
 * and red. The bullet camera gets a small hand-made hierarchy, and its tests count the onDone
 * calls to see that a shot lands once, however the flight ends.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionAIFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/BulletCinema.h"
#include "minigames/redlight/GamerRedGreenSniper.h"
#include "minigames/redlight/GamerSniper.h"
#include "scenes/content/GameplayContent.h"
#include "support/CaseName.h"
#include "tests/gameplay/GameplayFixture.h"

using namespace engine;

namespace {

// Bots against a doll whose timetable is written by hand: three waves of (ready 2, green 3, red 2).
class SniperBot : public gameplay_test::GameplayTest {
protected:
    void SetUp() override {
        GameplayTest::SetUp();
        // The boss is there before any bot is made, since the bots' schedules are derived from its
        // times.
        BossController* boss = GameObject::Create("Boss")->AddComponent<BossController>();
        boss->scheduleTimes = {2, 3, 2, 2, 3, 2, 2, 3, 2};
        boss->SetEnabled(false);  // only its timetable is read
    }
    template <class T>
    T* Make(int team = 0, float rate = 0) {
        GameObject* go = GameObject::Create("Bot");
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
        ConstructionScope scope(go);
        T* bot = go->AddComponent<T>();
        bot->rigid = body;
        bot->teamIndex = team;
        // Only this bot type has the rate; if constexpr drops the assignment for the others, so
        // the helper still compiles for GamerSniper.
        if constexpr (std::is_same_v<T, GamerRedGreenSniper>) bot->rateForRunAway = rate;
        return bot;
    }
    // The walk of wave `j` outlasts the green phase by g = length - (G - r), r read from the ready wait.
    static float Overrun(GamerRedGreenSniper* bot, int j) {
        // The ready wait is 2 + r and the walk 3 - r + g. With a wait of 2.5 and a walk of 3, r is
        // 0.5, 2.5 s of green remain and the overrun is 0.5 s. The casts are unchecked, so both
        // entries must be timers.
        const float ready = static_cast<TimerFiniteState*>(bot->schedules[j * 3].get())->totalTime;
        const float walk = static_cast<TimerFiniteState*>(bot->schedules[j * 3 + 1].get())->totalTime;
        return walk - (3 - (ready - 2));
    }
};

struct LateCase {
    int team;
    bool late[3];  // in waves 0, 1, 2 (thresholds 3, 6, 10)
};

class SniperLateness : public SniperBot, public ::testing::WithParamInterface<LateCase> {};

TEST_P(SniperLateness, TheFrontRunnersWalkIntoTheRedPhaseWaveByWave) {
    GamerRedGreenSniper* bot = Make<GamerRedGreenSniper>(GetParam().team);
    // Ready makes the bot build its schedule; the size is asserted first because Overrun indexes
    // into it.
    GameStateManager::Ready(false);
    ASSERT_EQ(bot->schedules.size(), 9u);
    for (int j = 0; j < 3; ++j) {
        const float g = Overrun(bot, j);
        if (GetParam().late[j]) {
            // A late walk goes at least 0.2 s past the end of green, while one on time ends with
            // green or before it, give or take rounding.
            EXPECT_GE(g, 0.2f - 1e-4f) << "wave " << j << ": late, caught in the red phase";
        } else {
            EXPECT_LT(g, 1e-4f) << "wave " << j << ": stops before the red phase";
        }
    }
}

// The teams sit on both sides of the limits: 3 is late in wave 0 and 4 is not, 6 is late in wave 1
// and 7 is not, and 11 is never late. Test names come from the team number, so a team may appear
// only once.
INSTANTIATE_TEST_SUITE_P(Teams, SniperLateness,
                         ::testing::Values(LateCase{0, {true, true, true}}, LateCase{3, {true, true, true}},
                                           LateCase{4, {false, true, true}}, LateCase{6, {false, true, true}},
                                           LateCase{7, {false, false, true}}, LateCase{11, {false, false, false}}),
                         [](const auto& info) { return "Team" + std::to_string(info.param.team); });

TEST_F(SniperBot, ALateBotDrawnExactlyAtTheRateRunsBackAndGoesOnWithTheNextWaves) {
    // p is the bot's first draw: replay the seed to learn it, then make the rate equal to it.
    const uint64_t seed = Random::Seed();
    const float p = Random::Range(0.0f, 1.0f);
    // Back at the same seed, the bot draws p again and meets a rate of exactly p, which must still
    // count as running back. Another draw slipped in before the bot's own would break this.
    Random::InitState(seed);
    GamerRedGreenSniper* late = Make<GamerRedGreenSniper>(0, p);
    late->transform->SetPosition(Vector3(0, 0, -38));  // by the start zone it runs back to
    late->CreateSchedule();
    ASSERT_EQ(late->schedules.size(), 9u) << "the timetable is not cut short";
    for (int j = 0; j < 3; ++j)
        EXPECT_NE(dynamic_cast<MotionTargetFiniteState*>(late->schedules[j * 3 + 2].get()), nullptr) << "wave " << j;
    // Team 20 is beyond the last threshold, so it is never late, and even a rate of 1 must not
    // give it a run back.
    GamerRedGreenSniper* onTime = Make<GamerRedGreenSniper>(20, 1.0f);
    onTime->CreateSchedule();
    for (auto& s : onTime->schedules) EXPECT_EQ(dynamic_cast<MotionTargetFiniteState*>(s.get()), nullptr);

    // Home from the run back, it stands through the next ready pause and walks again on the next green.
    GameStateManager::Play(false);
    auto* back = static_cast<MotionTargetFiniteState*>(late->schedules[2].get());
    // Ready and walk together take 5 s plus the overrun, as r cancels out, so the run back begins
    // soon after 5 s.
    ASSERT_TRUE(RunUntil([&] { return late->CurrentState() == back; }, 8));
    ASSERT_TRUE(RunUntil([&] { return late->CurrentState() == late->schedules[3].get(); }, 20)) << "reached home";
    EXPECT_FALSE(late->isMoving);
    ASSERT_TRUE(RunUntil([&] { return late->CurrentState() == late->schedules[4].get(); }, 4));
    EXPECT_TRUE(late->isMoving);
}

TEST_F(SniperBot, ABystanderFallsOnceDiesOnTheDeadPlaneAndWinsAtTheClocksEnd) {
    GamerSniper* falling = Make<GamerSniper>();
    GamerSniper* standing = Make<GamerSniper>();
    GamerSniper* dead = Make<GamerSniper>();
    for (GamerSniper* b : {falling, standing, dead}) b->InitModel(nullptr);
    standing->transform->SetPosition(Vector3(3, 0, 0));
    dead->transform->SetPosition(Vector3(-3, 0, 0));
    GameStateManager::Ready(false);
    GameStateManager::Play(false);
    EXPECT_EQ(standing->CurrentState(), standing->motionState.get()) << "idle from Play on";
    falling->transform->SetPosition(Vector3(0, -1.5f, 0));
    // Without gravity the body stays at -1.5, so the condition for falling holds on every frame,
    // which is what could restart the state.
    falling->rigid->useGravity = false;
    Frames(2);
    EXPECT_EQ(falling->CurrentState(), falling->fallState.get());
    auto* fall = static_cast<FallFiniteState*>(falling->fallState.get());
    Frames(10);
    // A fall entered anew each frame would show no more than about one frame's time here.
    EXPECT_GT(fall->elapsed, 0.15f) << "entered once, not restarted every frame";

    GameObject* plane = GameObject::Create("DeadPlane");
    plane->tag = GameTags::DeadPlane;
    BoxCollider* box = plane->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // The trigger callback is called directly, so no physics contact is needed.
    dead->OnTriggerEnter(box);
    EXPECT_TRUE(dead->isDead);

    // The arguments agree with each other: 3 left of 60 is 0.95 of the round gone. Victory must
    // wait for the call with 0 left.
    TimeCoundownBase::OnTimeCoundownChanged.Invoke(3, 60, 0.95f);
    EXPECT_FALSE(standing->isVictory);
    TimeCoundownBase::OnTimeCoundownChanged.Invoke(0, 60, 1.0f);
    EXPECT_TRUE(standing->isVictory);
    EXPECT_FALSE(dead->isVictory) << "the dead are not moved by the clock";
}

// The bullet camera on its own: a flight from the muzzle, and every way one can end.
class Cinema : public gameplay_test::GameplayTest {
public:
    // Public, because the cuts listed in AbortCase reach these members from outside the class.
    BulletCinema* cinema = nullptr;
    GameObject* target = nullptr;
    // A count, not a flag, so a shot that lands twice is noticed.
    int done = 0;
    GameObject* doneWith = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        GameObject* go = GameObject::Create("Cinema");
        GameObject* bullet = GameObject::Create("Bullet", go->transform);
        // The flight starts from the bullet's place, which stands in for the muzzle.
        bullet->transform->SetPosition(Vector3(0, 5, 0));
        GameObject* rig = GameObject::Create("Rig", go->transform);
        GameObject* offset = GameObject::Create("Offset", rig->transform);
        ConstructionScope scope(go);
        cinema = go->AddComponent<BulletCinema>();
        cinema->bulletGO = bullet;
        cinema->cameraContainer = rig;
        cinema->cameraOffset = offset->transform;
        cinema->speed = 10;
        cinema->onDone = [this](GameObject* t, Vector3) {
            ++done;
            doneWith = t;
        };
        target = GameObject::Create("Target");
        target->transform->SetPosition(Vector3(-3, 0, 20));
    }
};

TEST_F(Cinema, AFlightArrivesInRealTimeAndSwingsTowardsTheTargetsSide) {
    // The flight covers the square root of 9 + 16 + 400, about 20.6 units, so 2.06 s at speed 10.
    // Run on scaled time it would take five times as long.
    Time::timeScale = 0.2f;
    const float start = Time::unscaledTime;
    cinema->Active(target, Vector3(-3, 1, 20));
    const float distance = Vector3::Distance(Vector3(0, 5, 0), Vector3(-3, 1, 20));
    ASSERT_TRUE(RunUntil([&] { return done > 0; }, 4));
    // The scale is global and has to be back at 1 before the wait for the reset below.
    Time::timeScale = 1;
    EXPECT_NEAR(Time::unscaledTime - start, distance / cinema->speed, 0.05f) << "the flight runs on real time";
    EXPECT_EQ(doneWith, target);
    EXPECT_EQ(cinema->bulletState, BulletCinema::BulletState::Hit);
    EXPECT_NEAR(cinema->cameraOffset->localPosition().x, -5, 1e-3f) << "target at x < 0: swings to -5";
    EXPECT_NEAR(cinema->cameraOffset->localEulerAngles().y, 90, 1e-2f);
    Seconds(1.2f);
    EXPECT_EQ(cinema->bulletState, BulletCinema::BulletState::None) << "reset a second after arrival";
    EXPECT_FALSE(cinema->cameraContainer->activeSelf());
}

struct AbortCase {
    const char* name;
    // Runs three frames into the flight and ends it in its own way.
    std::function<void(Cinema&)> cut;
    bool withTarget;  // onDone still names the gamer it flew to
    bool newFlight = false;
};

class CinemaAbort : public Cinema, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(CinemaAbort, AFlightCutShortStillLandsItsShotOnce) {
    cinema->Active(target, Vector3(-3, 1, 20));
    Frames(3);
    GetParam().cut(*this);
    ASSERT_TRUE(RunUntil([&] { return done > 0; }, 3));
    // Extra frames give a second, unwanted onDone the chance to show up.
    Frames(2);
    EXPECT_EQ(done, 1);
    // onDone comes even when the target has been destroyed, but then with a null object.
    EXPECT_EQ(doneWith != nullptr, GetParam().withTarget);
    EXPECT_EQ(cinema->bulletState == BulletCinema::BulletState::Active, GetParam().newFlight);
    if (!GetParam().newFlight) {
        EXPECT_FALSE(cinema->cameraContainer->activeSelf()) << "back to the rifle view";
    }
}

// The sinking bullet is sent to y -40, about 49 units or 4.9 s away, so an onDone within the 3 s
// limit must come before arrival.
INSTANTIATE_TEST_SUITE_P(
    Ends, CinemaAbort,
    ::testing::Values(
        AbortCase{"sinks into the ground", [](Cinema& c) { c.cinema->destination = Vector3(-3, -40, 20); }, true},
        AbortCase{"target destroyed", [](Cinema& c) { Object::DestroyImmediate(c.target); }, false},
        AbortCase{"switched off", [](Cinema& c) { c.cinema->SetEnabled(false); }, true},
        AbortCase{"new flight",
                  [](Cinema& c) {
                      GameObject* other = GameObject::Create("Other");
                      // 200 units away is a flight of about 20 s, so the single onDone seen within
                      // 3 s belongs to the flight that was replaced, while the new one is still
                      // active.
                      other->transform->SetPosition(Vector3(200, 0, 0));
                      c.cinema->Active(other, Vector3(200, 1, 0));
                  },
                  true, true}),
    testing_support::NameBy(&AbortCase::name));

}  // namespace
