// The kill-all bots in the loaded hall: their looping timetable, the radar, the flee and what it resumes, and the
// dead who stay dead.
#include <gtest/gtest.h>

#include <set>

#include "engine/nav/NavMesh.h"
#include "minigames/killall/InteractRadaFlee.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "tests/minigames/killall/KillAllFixture.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

class GamerKillAllTest : public killall_test::KillAllTest {
protected:
    static void Flee(GamerKillAll* bot, GameObject* from) {
        auto msg = std::make_shared<MessageFlee>();
        msg->target = from;
        msg->self = bot->gameObject;
        EventDispatcherExtension::PostEvent(EventID::OnFleeIn, msg);
    }
    static InteractRadaFlee* Radar(GamerKillAll* bot) { return bot->GetComponentInChildren<InteractRadaFlee>(true); }
};

TEST_F(GamerKillAllTest, TheTimetableLoopsTwentyIdlesAndWalksAroundTheCentre) {
    StartRound();
    for (GamerKillAll* bot : Bots()) {
        ASSERT_EQ(bot->schedules.size(), 20u);
        ASSERT_EQ(bot->points.size(), 20u);
        EXPECT_TRUE(dynamic_cast<TimerFiniteState*>(bot->schedules[0].get()));
        for (size_t k = 0; k < 20; ++k) {
            const bool walk = dynamic_cast<MotionNavFiniteState*>(bot->schedules[k].get()) != nullptr;
            if (walk) {
                EXPECT_FALSE(dynamic_cast<MotionNavFiniteState*>(bot->schedules[(k + 1) % 20].get())) << "two walks";
                const Vector3 d = bot->points[k] - bot->beginPoint;
                EXPECT_LE(std::abs(d.x), bot->maxX + 1) << "within a metre of the wander box";
                EXPECT_LE(std::abs(d.z), bot->maxZ + 1);
            } else {
                EXPECT_EQ(bot->points[k], Vector3::zero());
            }
        }
    }
    // A centre off the mesh by more than a metre everywhere: nothing but idles.
    GamerKillAll* bot = Bots().front();
    bot->beginPoint = Vector3(100, 0, 100);
    bot->CreateSchedule();
    ASSERT_EQ(bot->schedules.size(), 20u);
    for (auto& s : bot->schedules) EXPECT_TRUE(dynamic_cast<TimerFiniteState*>(s.get()));
}

TEST_F(GamerKillAllTest, AnEndedIdleSetsAFreezePoseAndTheLastEntryLoopsToTheFirst) {
    StartRound();
    GamerKillAll* bot = Bots().front();
    ASSERT_TRUE(bot->anim);
    for (int round = 0; round < 3; ++round) {
        const size_t k = 19 - (round % 2) * 2;  // the last entry, then one before
        bot->fsm->ChangeState(bot->schedules[k].get());
        bot->schedules[k]->OnDone();
        if (dynamic_cast<TimerFiniteState*>(bot->schedules[k].get())) {
            const float pose = bot->anim->GetFloat(AnimationHashConstant::IdleTypeHash);
            EXPECT_GE(pose, 1);
            EXPECT_LE(pose, 18);
        }
        EXPECT_EQ(bot->CurrentState(), bot->schedules[(k + 1) % 20].get());
    }
}

struct ResumeCase {
    const char* name;
    int kind;  // 0 an idle entry, 1 a walk entry, 2 the fall
};

class FleeResume : public GamerKillAllTest, public ::testing::WithParamInterface<ResumeCase> {};

// A flee of 3 to 5 s cuts in; a second report during it changes nothing; at its end an idle starts again in full, a
// walk goes on to the same point, anything else (a fall) starts the timetable again.
TEST_P(FleeResume, TheFleeEndsByResuming) {
    StartRound();
    user->gameObject->SetActive(false);  // no radar reports of its own
    GamerKillAll* bot = Bots().front();
    FiniteState* cut = nullptr;
    Vector3 point;
    for (size_t k = 0; k < 20 && !cut; ++k) {
        auto* walk = dynamic_cast<MotionNavFiniteState*>(bot->schedules[k].get());
        if (GetParam().kind == 0 && !walk) cut = bot->schedules[k].get();
        if (GetParam().kind == 1 && walk) cut = bot->schedules[k].get(), point = bot->points[k];
    }
    if (GetParam().kind == 2) {
        cut = bot->fallState.get();
        bot->fsm->ChangeState(cut);
    } else {
        ASSERT_NE(cut, nullptr);
        if (GetParam().kind == 1)
            bot->fsm->ChangeState(cut, point);
        else
            bot->fsm->ChangeState(cut);
    }
    Frames(2);
    GameObject* chaser = GameObject::Create("Chaser");
    chaser->transform->SetPosition(bot->transform->position() + Vector3(1, 0, 0));
    Flee(bot, chaser);
    FleeFiniteState* flee = bot->fleeState();
    ASSERT_NE(flee, nullptr);
    EXPECT_EQ(bot->CurrentState(), flee);
    EXPECT_EQ(bot->interruptedState(), cut);
    EXPECT_GE(flee->totalTime, 3);
    EXPECT_LE(flee->totalTime, 5);
    EXPECT_EQ(flee->totalTime, std::floor(flee->totalTime)) << "whole seconds";
    Seconds(1);
    Flee(bot, chaser);
    EXPECT_EQ(bot->fleeState(), flee) << "already fleeing";
    ASSERT_TRUE(RunUntil([&] { return bot->CurrentState() != flee; }, 5));
    EXPECT_GE(flee->elapsedTime, flee->totalTime);
    switch (GetParam().kind) {
        case 0: {
            EXPECT_EQ(bot->CurrentState(), cut);
            auto* idle = static_cast<TimerFiniteState*>(cut);
            EXPECT_FLOAT_EQ(idle->totalTime, bot->timeToIdle);
            EXPECT_LT(idle->elapsedTime, 0.05f) << "the pause starts again from zero";
            break;
        }
        case 1:
            EXPECT_EQ(bot->CurrentState(), cut);
            EXPECT_EQ(static_cast<MotionNavFiniteState*>(cut)->point, point) << "on to the same point";
            break;
        default:
            EXPECT_EQ(bot->CurrentState(), bot->schedules.front().get());
    }
    // The next report starts a new flee.
    Flee(bot, chaser);
    EXPECT_NE(bot->fleeState(), flee);
    EXPECT_EQ(bot->CurrentState(), bot->fleeState());
}

INSTANTIATE_TEST_SUITE_P(Interrupted, FleeResume,
                         ::testing::Values(ResumeCase{"an idle", 0}, ResumeCase{"a walk", 1}, ResumeCase{"a fall", 2}),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

// The user standing in a bot's radar: a report every physics step, one flee however many reports; invisible, no
// report at all.
TEST_F(GamerKillAllTest, TheRadarReportsEveryStepWhileTheUserIsInsideButNotWhileInvisible) {
    StartRound();
    std::set<float> radii;
    for (GamerKillAll* b : Bots()) {
        InteractRadaFlee* r = Radar(b);
        ASSERT_TRUE(r && r->col);
        EXPECT_TRUE(r->col->enabled()) << "on in play";
        EXPECT_GE(r->col->radius, 1);
        EXPECT_LE(r->col->radius, 3);
        radii.insert(r->col->radius);
    }
    EXPECT_GT(radii.size(), 5u) << "drawn per bot";
    InteractRadaFlee* other = Radar(Bots().back());
    const float before = other->col->radius;
    other->gameObject->SetActive(false);
    other->gameObject->SetActive(true);
    EXPECT_NE(other->col->radius, before) << "drawn again at every activation";
    EXPECT_FALSE(other->col->enabled()) << "off until the next Play";
    Frames(1);

    GamerKillAll* bot = Bots().front();

    Hold(bot, Vector3(0, 0, 0));
    auto reportsFor = [&](const BusWatcher& bus) {
        int n = 0;
        for (auto& p : bus.posts)
            n += std::any_cast<std::shared_ptr<MessageFlee>>(p.payload)->self.get() == bot->gameObject;
        return n;
    };
    {
        BusWatcher bus({EventID::OnFleeIn});
        for (int i = 0; i < 30; ++i) {
            Place(Vector3(0.6f, 0, 0));
            Frames(1);
        }
        // 30 frames of 1/60 s hold 25 physics steps of 0.02 s.
        EXPECT_GE(reportsFor(bus), 23);
        EXPECT_LE(reportsFor(bus), 26);
        // The user as the radars see it: its presence trigger, tagged "Player".
        GameObject* seen = std::any_cast<std::shared_ptr<MessageFlee>>(bus.posts.back().payload)->target.get();
        ASSERT_NE(seen, nullptr);
        EXPECT_TRUE(seen->transform->IsChildOf(user->transform));
        EXPECT_EQ(seen->tag, GameTags::Player);
        EXPECT_TRUE(dynamic_cast<FleeFiniteState*>(bot->CurrentState())) << "it flees";
    }
    Buff(EventID::OnUIInviBuff, true);
    {
        BusWatcher bus({EventID::OnFleeIn});
        for (int i = 0; i < 30; ++i) {
            Place(Vector3(0.6f, 0, 0));
            Frames(1);
        }
        EXPECT_EQ(bus.Count(EventID::OnFleeIn), 0) << "nobody sees the invisible";
    }
    Buff(EventID::OnUIInviBuff, false);
    EXPECT_TRUE(Radar(bot)->col->enabled());
    // A dead bot's radar stays off, the end of an invisibility included.
    Strike(bot->gameObject);
    Frames(2);
    ASSERT_TRUE(bot->isDead);
    EXPECT_FALSE(Radar(bot)->col->enabled());
    Buff(EventID::OnUIInviBuff, true);
    Buff(EventID::OnUIInviBuff, false);
    EXPECT_FALSE(Radar(bot)->col->enabled());
}

// A bot pushed off the field dies on the dead plane, so the last one standing can still be reached.
TEST_F(GamerKillAllTest, ABotThatFallsOffDiesOnTheDeadPlaneAndLeavesTheCount) {
    StartRound();
    GamerKillAll* bot = Bots().front();
    const int before = GamerManager::TotalPlayer;
    BusWatcher bus({EventID::OnDeath});
    Hold(bot, Vector3(KillAllScene::PitX, 0.5f, KillAllScene::PitZ));
    ASSERT_TRUE(RunUntil([&] { return bot->isDead; }, 5));
    ASSERT_EQ(bus.Count(EventID::OnDeath), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath)->victim.get(), bot->gameObject);
    EXPECT_EQ(GamerManager::TotalPlayer, before - 1);
}

}  // namespace
