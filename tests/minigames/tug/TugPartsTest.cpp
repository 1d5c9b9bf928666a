// The tug of war's parts in the loaded round: the meter's table and taps, the pull's end, the falls and the buff,
// the one decision per round and the executions, the teams as spawned and the pull states of the gamers.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <set>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/tug/GamerTug.h"
#include "support/BusWatcher.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"
#include "support/game/TugRoundFixture.h"
#include "ui/UILoadGame.h"

using namespace engine;
using testing_support::BusWatcher;

namespace {

// ---- the meter's table, alone ----

class PowerMeterTable : public testing_support::EngineTest {};

TEST_F(PowerMeterTable, ResultsAndSpeedFactorsByAngle) {
    struct Case {
        float angle, factorBefore;
        int result;
        float factorAfter;
    } cases[] = {
        {4.9f, 1.45f, 10, 1.5f}, {5.0f, 1.0f, 10, 1.1f}, {-5.0f, 1.0f, 10, 1.1f}, {5.1f, 0.5f, 5, 0.6f},
        {5.1f, 1.0f, 5, 1.0f},   {-15.0f, 1.2f, 5, 1.0f}, {15.1f, 1.0f, 2, 0.75f}, {25.0f, 1.0f, 2, 0.75f},
        {35.0f, 1.0f, 1, 0.5f},  {35.1f, 1.0f, 0, 0.25f}, {-45.0f, 1.0f, 0, 0.25f},
        {350.0f, 1.0f, 5, 1.0f},  // a needle at 350 degrees reads as -10
        {340.0f, 1.0f, 2, 0.75f},
    };
    PowerSliderController* meter = GameObject::Create("Meter")->AddComponent<PowerSliderController>();
    for (const Case& c : cases) {
        meter->rotSpeedDelta = c.factorBefore;
        int result = -1;
        meter->AngleToPower(c.angle, result);
        EXPECT_EQ(result, c.result) << c.angle;
        EXPECT_FLOAT_EQ(meter->rotSpeedDelta, c.factorAfter) << c.angle;
    }
}

// ---- in the round ----

class TugParts : public testing_support::TugRoundTest {
protected:
    void SetNeedle(float degrees) { meter->pointTf->SetLocalEulerAngles(Vector3(0, 0, degrees)); }
    void Touch() { InputManager::instance->FingerDown(Vector2(270, 560)); InputManager::instance->FingerUp(); }
    std::vector<BaseGamer*> Team(int team) {
        std::vector<BaseGamer*> out;
        for (auto& g : ref->allGamers)
            if (g && g->teamIndex == team) out.push_back(g.get());
        return out;
    }
    GamerTug* Bot(int team, int i) {
        int k = 0;
        for (BaseGamer* g : Team(team))
            if (auto* bot = dynamic_cast<GamerTug*>(g))
                if (k++ == i) return bot;
        return nullptr;
    }
    void HoldRope(float z) {
        Tweens::Kill(ref->transform);
        ref->isMoving = false;
        Vector3 p = ref->transform->position();
        p.z = z;
        ref->transform->SetPosition(p);
    }
    void Pull(int result) {
        auto msg = std::make_shared<MessageTug>();
        msg->result = result;
        EventDispatcherExtension::PostEvent(EventID::OnPowerSilderResult, msg);
    }
    void RecordStates() {
        states.clear();
        rec_ = [this](GameState s, GameState, const std::any&) { states.push_back(s); };
        GameStateManager::OnStateChanged += rec_;
    }
    int Count(GameState s) const { return (int)std::count(states.begin(), states.end(), s); }
    void TearDown() override {
        if (rec_) GameStateManager::OnStateChanged -= rec_;
        TugRoundTest::TearDown();
    }
    GameStateManager::StateDelegate rec_;
};

TEST_F(TugParts, TheTeamsStandInTheirLinesWhenTheRopeAndFlagAppear) {
    BusWatcher bus({EventID::OnGameReady});
    LoadRound(TugOfWarScene::SceneName, Quality::Low, [&] {
        ref = engine::FindObjectOfType<TugManager>();
        ASSERT_TRUE(ref);
    });
    EXPECT_FALSE(ref->ropeGo->activeSelf()) << "hidden until both teams stand";
    ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 5));
    EXPECT_TRUE(ref->ropeGo->activeSelf() && ref->flagGo->activeSelf());
    ASSERT_EQ(Team(0).size(), 10u) << "nine bots and the user";
    ASSERT_EQ(Team(1).size(), 10u);
    const float green = ref->teamGreenTf->position().z, red = ref->teamRedTf->position().z;
    for (int i = 0; i < 10; ++i) {
        const float side = i % 2 ? 0.25f : -0.25f;
        GamerTug* r = Bot(1, i);
        EXPECT_NEAR(r->transform->position().z, red + 1.25f * i, 1e-3f);
        EXPECT_NEAR(r->transform->position().x, side, 1e-3f);
        EXPECT_NEAR(r->transform->eulerAngles().y, 180, 0.1f);
        EXPECT_FLOAT_EQ(r->anim->GetFloat(AnimationHashConstant::LeftRightHash), side < 0 ? 1.0f : 0.0f);
        if (i == 9) break;
        GamerTug* g = Bot(0, i);
        EXPECT_NEAR(g->transform->position().z, green - 0.75f - 1.25f * i, 1e-3f);
        EXPECT_NEAR(g->transform->position().x, side, 1e-3f);
        EXPECT_EQ(g->transform->parent(), ref->teamGreenTf.get());
    }
    // The middle of the green line wears the user's character.
    const std::string model = CurrentCharacterModel()->name;
    EXPECT_EQ(Bot(0, 4)->characterGo->name.rfind(model, 0), 0u) << Bot(0, 4)->characterGo->name;
    StartPlay(5);
    std::vector<int> count;
    for (auto& p : bus.posts) count.push_back(std::any_cast<int>(p.payload));
    EXPECT_EQ(count, (std::vector<int>{-1, 3, 2, 1, 0}));
}

TEST_F(TugParts, ATeamIsSpawnedOnlyOnceTheLoadingScreenBeginsToGo) {
    LoadRound(TugOfWarScene::SceneName, Quality::Low, [&] { ref = engine::FindObjectOfType<TugManager>(); });
    ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 3)) << "both teams stand";
    UILoadGame::Show();
    ASSERT_TRUE(RunUntil([] { return UILoadGame::Status() == UIAnimStatus::IsShow; }, 3));
    const size_t before = ref->allGamers.size();
    bool done = false;
    ref->StartCoroutine(ref->DOInitGamer(1, 2, ref->teamRedTf->position(), Vector3(0, 0, 1), ref->teamRedTf.get(),
                                         [&] { done = true; }));
    Seconds(0.5f);
    EXPECT_EQ(ref->allGamers.size(), before) << "nobody while the screen is fully shown";
    UILoadGame::Hide();
    ASSERT_TRUE(RunUntil([&] { return done; }, 2));
    EXPECT_EQ(ref->allGamers.size(), before + 2);
}

TEST_F(TugParts, ATapStopsTheNeedleAndPostsItsZoneOnceUntilTheRopeHasMoved) {
    StartRound();
    BusWatcher bus({EventID::OnPowerSilderResult, EventID::OnPowerSilderActive});
    const float z0 = ref->transform->position().z;
    SetNeedle(340);
    Touch();
    ASSERT_EQ(bus.Count(EventID::OnPowerSilderResult), 1);
    auto msg = bus.Last<std::shared_ptr<MessageTug>>(EventID::OnPowerSilderResult);
    EXPECT_EQ(msg->team, 0);
    EXPECT_EQ(msg->result, 2) << "340 degrees reads as -20";
    EXPECT_FALSE(meter->isActive);
    Seconds(0.3f);
    Touch();  // while the rope moves
    EXPECT_EQ(bus.Count(EventID::OnPowerSilderResult), 1) << "ignored, not queued";
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnPowerSilderActive) == 1; }, 1));
    EXPECT_NEAR(ref->transform->position().z, z0 - 2, 1e-4f);
    EXPECT_TRUE(meter->isActive) << "re-armed at the rope's end";
    // The text follows the zone the needle points at, every frame: x0 at the ends of the swing.
    meter->rot = 3.14159265f / 2;
    Frames(1);
    EXPECT_EQ(meter->txtDmg->text, "x0");
    meter->rot = 0;
    Frames(1);
    EXPECT_EQ(meter->txtDmg->text, "x10");
}

// Through the count the needle already points where its swing starts (sin(-45 rad) x 45: about -38, the x0 zone),
// so a tap the moment play begins reads x0 there, not a free x10 from the needle's upright rest.
TEST_F(TugParts, ATapAsPlayBeginsReadsTheZoneWhereTheSwingStarts) {
    LoadRound(TugOfWarScene::SceneName, Quality::Low,
              [&] { meter = engine::FindObjectOfType<PowerSliderController>(); });
    ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 5));
    const float start = std::sin(meter->rotBegin) * meter->rotMax;
    EXPECT_NEAR(start, -38.3f, 0.1f);
    EXPECT_NEAR(testing_support::TugDriver::NeedleAngle(*meter), start, 1e-3f);
    EXPECT_EQ(meter->txtDmg->text, "x0");
    StartPlay(5);
    BusWatcher bus({EventID::OnPowerSilderResult});
    Touch();
    ASSERT_EQ(bus.Count(EventID::OnPowerSilderResult), 1);
    EXPECT_EQ(bus.Last<std::shared_ptr<MessageTug>>(EventID::OnPowerSilderResult)->result, 0);
}

TEST_F(TugParts, AZeroTapStillHoldsTheRopeForThePullAndReArmsTheMeter) {
    StartRound();
    Seconds(1);
    BusWatcher bus({EventID::OnPowerSilderActive});
    const float z0 = ref->transform->position().z;
    SetNeedle(40);
    Touch();
    Seconds(0.7f);
    EXPECT_FLOAT_EQ(ref->transform->position().z, z0) << "no drift while the rope is pulled";
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnPowerSilderActive) == 1; }, 0.2f));
    EXPECT_TRUE(meter->isActive);
    Seconds(0.3f);
    EXPECT_GT(ref->transform->position().z, z0) << "drifting again";
}

TEST_F(TugParts, APullWinsOnlyWhenItEndsBeyondTheDistance) {
    struct Case {
        float from;
        bool win;
    } cases[] = {{0.0f, false}, {-0.01f, true}};  // 2 units towards green: ends at -2 exactly, or beyond it
    for (const Case& c : cases) {
        StartRound();
        ref->distanceWin = 2;  // nobody stands over the drop at these ends
        HoldRope(c.from);
        Pull(2);
        Seconds(0.8f);
        EXPECT_EQ(Is(GameState::WaitComplete), c.win) << c.from;
        EXPECT_EQ(Is(GameState::Play), !c.win) << c.from;
        TearDown();
        SetUp();
    }
}

// The drift alone, easing from 0 towards 0.75 u/s (z = 0.75 (t - 1 + e^-t)), loses as soon as the rope passes the
// distance: 1 here (the user is still on the platform then), about 2.23 s into play.
TEST_F(TugParts, TheDriftLosesTheFrameTheRopePassesTheDistance) {
    StartRound();
    ref->distanceWin = 1;
    const float start = Time::unscaledTime;
    std::any wait;
    rec_ = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::WaitGameOver) wait = d;
    };
    GameStateManager::OnStateChanged += rec_;
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 4));
    EXPECT_NEAR(Time::unscaledTime - start, 2.23f, 0.05f);
    EXPECT_GT(ref->transform->position().z, 1);
    EXPECT_LT(ref->transform->position().z, 1 + ref->speed / 60 + 1e-4f) << "lost in the frame it passed";
    EXPECT_FALSE(player->isFalling);
    EXPECT_FALSE(wait.has_value());
}

TEST_F(TugParts, FallsAndTheReduceBuffShiftTheDrift) {
    StartRound();
    const float start = ref->speed, step = ref->speedReduce;
    EXPECT_FLOAT_EQ(step, start * 0.1f);
    BusWatcher bus({EventID::OnDeath});
    for (int i : {0, 1}) EventDispatcherExtension::PostEvent(EventID::OnFall, (Component*)Bot(0, i));
    EXPECT_FLOAT_EQ(ref->speed, start * 1.2f) << "two green falls";
    EventDispatcherExtension::PostEvent(EventID::OnFall, (Component*)Bot(1, 0));
    EXPECT_FLOAT_EQ(ref->speed, start * 1.1f) << "a red fall";
    EXPECT_TRUE(Is(GameState::Play)) << "a bot's fall does not end the round";
    // The buff: slower, and a guard shoots the first red gamer standing (one already fell: the next).
    Bot(1, 0)->isFalling = true;
    BuffManager::instance->DoActive(EventID::OnUITugReduceBuff);
    EXPECT_FLOAT_EQ(ref->speed, start);
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnDeath) == 1; }, 3));
    auto death = bus.Last<std::shared_ptr<MessageAttack>>(EventID::OnDeath);
    EXPECT_EQ(death->victim.get(), Bot(1, 1)->gameObject);
    std::set<GameObject*> guards;
    for (auto& s : ref->soliders) guards.insert(s->gameObject);
    EXPECT_TRUE(guards.count(death->attacker.get())) << "shot by a guard";
    EXPECT_TRUE(death->forceDeath);
    // With no red gamer standing the buff only slows the rope.
    for (BaseGamer* g : Team(1)) g->Die(nullptr, 0, true);
    const int deaths = bus.Count(EventID::OnDeath);
    BuffManager::instance->buffes[0].Deactive();
    BuffManager::instance->DoActive(EventID::OnUITugReduceBuff);
    EXPECT_FLOAT_EQ(ref->speed, start - step);
    Seconds(2);
    EXPECT_EQ(bus.Count(EventID::OnDeath), deaths);
}

TEST_F(TugParts, AFallDuringThePullOfAnotherReportsOnceAndTheFallerDoesNotPull) {
    StartRound();
    BusWatcher bus({EventID::OnFall});
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnFall) == 1; }, 4)) << "the front green bot goes over";
    GamerTug* fell = Bot(0, 0);
    ASSERT_TRUE(fell->isFalling);
    EXPECT_EQ(fell->transform->parent(), nullptr) << "out of the line";
    const float speed = ref->speed;
    Pull(0);
    Frames(2);
    EXPECT_EQ(fell->CurrentState(), fell->fallState.get()) << "it does not heave in the air";
    EXPECT_EQ(Bot(0, 1)->CurrentState(), Bot(0, 1)->pullState.get());
    Seconds(0.5f);
    EXPECT_EQ(bus.Count(EventID::OnFall), 1);
    EXPECT_FLOAT_EQ(ref->speed, speed);
}

// A long frame (up to a third of a second on a slow machine) can carry the rope across the whole drop at once:
// whoever it carried over the edge still lets go there and dies on the drop's floor, none is set down on the
// green platform; the rest of the red line holds on, and nobody is shot while the round is undecided.
TEST_F(TugParts, ARopeThatCrossesTheDropInOneFrameStillDropsWhoeverItCarriedOverTheEdge) {
    StartRound();
    ref->distanceWin = 100;
    BusWatcher bus({EventID::OnFall, EventID::OnDeath});
    HoldRope(-10);
    Seconds(3);
    ASSERT_TRUE(Is(GameState::Play));
    for (int i = 0; i < 10; ++i) {
        GamerTug* r = Bot(1, i);
        const bool carried = TugOfWarScene::AnchorZ + 1.25f * i - 10 < TugOfWarScene::EdgeZ;
        EXPECT_EQ(r->isDead, carried) << "red " << i;
        EXPECT_EQ(r->isFalling, carried) << "red " << i;
        if (carried) {
            EXPECT_LT(r->transform->position().y, -1) << "red " << i << " over the drop, not on a platform";
        }
    }
    for (auto& p : bus.posts) {
        if (p.id == (int)EventID::OnFall) {
            EXPECT_EQ(dynamic_cast<BaseGamer*>(std::any_cast<Component*>(p.payload))->teamIndex, 1);
        } else {
            EXPECT_FALSE(std::any_cast<std::shared_ptr<MessageAttack>>(p.payload)->attacker) << "the floor, no guard";
        }
    }
}

// The longest pull there is (10, from -3, which did not win) keeps the whole green line on its platform.
TEST_F(TugParts, TheLongestPullKeepsTheGreenLineOnItsPlatform) {
    StartRound();
    BusWatcher bus({EventID::OnFall});
    HoldRope(-3);
    Pull(10);
    Seconds(0.8f);
    EXPECT_TRUE(Is(GameState::WaitComplete));
    EXPECT_NEAR(ref->transform->position().z, -13, 1e-3f);
    for (auto& p : bus.posts)
        EXPECT_NE(dynamic_cast<BaseGamer*>(std::any_cast<Component*>(p.payload))->teamIndex, 0) << "a green fall";
    for (BaseGamer* g : Team(0)) EXPECT_FALSE(static_cast<TugGamerBase*>(g)->isFalling);
}

// One decision per round: once the clock or the user's fall has lost it, a pull that then ends beyond the green
// side wins nothing, the red team is not executed and no Complete is asked for.
TEST_F(TugParts, TheRoundIsDecidedOnceWhateverEndsLater) {
    enum class Loss { ClockRunOut, UserFalls };
    for (Loss loss : {Loss::ClockRunOut, Loss::UserFalls}) {
        StartRound();
        RecordStates();
        BusWatcher bus({EventID::OnDeath});
        HoldRope(0.5f);
        Pull(10);  // on its way to -9.5
        if (loss == Loss::ClockRunOut) {
            auto* clock = engine::FindObjectOfType<TimeCoundownBase>();
            clock->elapsed = clock->totalTime;
        } else {
            EventDispatcherExtension::PostEvent(EventID::OnFall, (Component*)player);
        }
        Frames(1);
        ASSERT_TRUE(Is(GameState::WaitGameOver)) << (int)loss << ": the rope was on the red half";
        Seconds(1);
        EXPECT_LT(ref->transform->position().z, -ref->distanceWin) << "the pull ended beyond the green side";
        ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 12));
        Seconds(2);
        EXPECT_EQ(Count(GameState::WaitGameOver), 1);
        EXPECT_EQ(Count(GameState::WaitComplete) + Count(GameState::Complete), 0);
        EXPECT_EQ(Count(GameState::GameOver), 1);
        // Red gamers the pull dragged over the drop may die below; no guard shoots one.
        std::set<GameObject*> guards;
        for (auto& s : ref->soliders) guards.insert(s->gameObject);
        for (auto& p : bus.posts) {
            auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
            const bool red = m->victim->GetComponent<BaseGamer>()->teamIndex == 1;
            EXPECT_FALSE(red && guards.count(m->attacker.get()));
        }
        for (BaseGamer* g : Team(0)) EXPECT_TRUE(g->isDead);
        TearDown();
        SetUp();
    }
}

// The clock may land on its total exactly: that frame reports 0 seconds left, not fewer, and every frame after it
// reports 0 again. The run-out still decides, by the rope's side (the centre itself counts as green).
TEST_F(TugParts, TheClockRunningOutExactlyDecidesByTheRopesSide) {
    struct Case {
        float z;
        bool win;
    } cases[] = {{0.0f, true}, {0.01f, false}, {-1.0f, true}};
    for (const Case& c : cases) {
        StartRound();
        HoldRope(c.z);
        auto* clock = engine::FindObjectOfType<TimeCoundownBase>();
        int reported = 99;
        TimeCoundownBase::TimeCoundownDelegate rec = [&](int countDown, int, float) { reported = countDown; };
        TimeCoundownBase::OnTimeCoundownChanged += rec;
        clock->elapsed = clock->totalTime;
        Frames(1);
        TimeCoundownBase::OnTimeCoundownChanged -= rec;
        EXPECT_EQ(reported, 0);
        EXPECT_EQ(Is(GameState::WaitComplete), c.win) << c.z;
        EXPECT_EQ(Is(GameState::WaitGameOver), !c.win) << c.z;
        TearDown();
        SetUp();
    }
}

TEST_F(TugParts, WithoutGuardsTheLosersDieAtOnceAndTheRoundStillEnds) {
    StartRound();
    ref->soliders.clear();
    RecordStates();
    BusWatcher bus({EventID::OnDeath});
    ref->GameDone(false);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 7));
    EXPECT_EQ(Count(GameState::GameOver), 1);
    EXPECT_EQ(bus.Count(EventID::OnDeath), 10);
    for (BaseGamer* g : Team(0)) EXPECT_TRUE(g->isDead);
}

TEST_F(TugParts, AWinExecutesEveryRedGamerStandingOneByOne) {
    StartRound();
    for (int i = 0; i < 6; ++i) Bot(1, i)->Die(nullptr, 0, true);
    BusWatcher bus({EventID::OnDeath});
    RecordStates();
    ref->GameDone(true);
    ref->GameDone(false);  // too late: decided
    ASSERT_TRUE(RunUntil([&] { return bus.Count(EventID::OnDeath) == 4; }, 6));
    std::set<GameObject*> guards, victims;
    for (auto& s : ref->soliders) guards.insert(s->gameObject);
    for (auto& p : bus.posts) {
        auto m = std::any_cast<std::shared_ptr<MessageAttack>>(p.payload);
        EXPECT_TRUE(guards.count(m->attacker.get()));
        victims.insert(m->victim.get());
    }
    for (int i = 6; i < 10; ++i) EXPECT_TRUE(victims.count(Bot(1, i)->gameObject));
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3));
    EXPECT_EQ(Count(GameState::WaitComplete), 1);
    EXPECT_EQ(Count(GameState::WaitGameOver), 0);
    for (BaseGamer* g : Team(0)) EXPECT_FALSE(g->isDead);
}

TEST_F(TugParts, GreenBotsHeaveOnTheirTeamsResultAndRedBotsPullOnTheirOwn) {
    StartRound();
    GamerTug *green = Bot(0, 2), *red = Bot(1, 2);
    EXPECT_EQ(green->CurrentState(), green->idleState.get());
    EXPECT_EQ(red->CurrentState(), red->pullAutoState.get());
    EXPECT_TRUE(red->anim->GetBool(AnimationHashConstant::PullAutoHash));
    Pull(0);  // the meter's result is the green team's
    EXPECT_EQ(green->CurrentState(), green->pullState.get());
    EXPECT_TRUE(red->anim->GetBool(AnimationHashConstant::PullAutoHash)) << "only a red team's result holds them";
    Seconds(1.15f);
    EXPECT_EQ(green->CurrentState(), green->idleState.get()) << "one 1.1 s heave";
    auto forRed = std::make_shared<MessageTug>();
    forRed->team = 1;
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderResult, forRed);
    EXPECT_FALSE(red->anim->GetBool(AnimationHashConstant::PullAutoHash));
    EXPECT_EQ(green->CurrentState(), green->idleState.get());
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderActive, std::any{});
    EXPECT_TRUE(red->anim->GetBool(AnimationHashConstant::PullAutoHash));
}

TEST_F(TugParts, TheUserHeavesForItsTeamAndADressChangeRebuildsIt) {
    StartRound();
    EXPECT_EQ(player->CurrentState(), player->idleState.get());
    EXPECT_FLOAT_EQ(player->anim->GetFloat(AnimationHashConstant::LeftRightHash), 0.0f) << "right of the rope";
    auto forRed = std::make_shared<MessageTug>();
    forRed->team = 1;
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderResult, forRed);
    EXPECT_EQ(player->CurrentState(), player->idleState.get()) << "not its team";
    HoldRope(0);
    Pull(0);
    Seconds(0.6f);
    Pull(0);  // a second result restarts the heave
    Seconds(1.0f);
    EXPECT_EQ(player->CurrentState(), player->pullState.get());
    Seconds(0.2f);
    EXPECT_EQ(player->CurrentState(), player->idleState.get());
    // A new character from the shop: the model is replaced and the gamer holds the rope in it.
    CharactersAsset* chars = DataManager::CharactersAsset();
    auto other = chars->list[1];
    other->isUnlocked = true;
    const GameObject* before = player->characterGo.get();
    chars->SetCurrent(other);
    EXPECT_NE(player->characterGo.get(), before);
    EXPECT_EQ(player->characterGo->name.rfind(other->modelPrefab->name, 0), 0u);
    EXPECT_EQ(player->CurrentState(), player->idleState.get());
    Pull(0);
    EXPECT_EQ(player->CurrentState(), player->pullState.get());
}

}  // namespace
