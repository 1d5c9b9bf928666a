// Whole candy rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random source, the
// finger and the stick driven through the input layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/dalgona/CandyCase.h"
#include "minigames/dalgona/CandyGame.h"
#include "minigames/dalgona/CandyPie.h"
#include "minigames/dalgona/CutDetector.h"
#include "minigames/dalgona/DalgonaManager.h"
#include "minigames/dalgona/OutDetector.h"
#include "minigames/dalgona/PlayerNeedle.h"
#include "scenes/rounds/DalgonaCandy.h"
#include "scenes/rounds/DalgonaScene.h"
#include "support/game/RoundFixture.h"

using namespace engine;

namespace {

// The finger through the input script (540 x 960 reference pixels), and the stick it makes. A new script replaces
// the one before, so each call says everything for the next frame in one script.
class Finger {
public:
    // Mirrors what the last script left the pointer doing. Down and Up return early on it, so
    // calling them every frame neither restarts the press nor sends a second lift.
    bool down = false;
    void Down() {
        if (down) return;
        down = true;
        Load(Line("down", start_));
    }
    void Up() {
        if (!down) return;
        down = false;
        Load(Line("up", start_));
    }
    // Drags from where the finger landed towards the world direction `dir` (x right, z away), `reach` pixels.
    void Steer(Vector3 dir, float reach = 18) {
        // World x and z become screen x and y: a direction of (0, 0, 1) with the default reach
        // moves the finger from (270, 300) to (270, 318). Height is dropped first so that it can't
        // shorten the drag.
        dir.y = 0;
        const Vector3 d = dir.normalized();
        // A lifted finger is pressed again in the same script as the move, 1 ms before it. Two
        // separate loads would lose the press, because the second script replaces the first.
        std::string s = down ? "" : Line("down", start_, 0.001);
        down = true;
        Load(s + Line("move", start_ + Vector2(d.x, d.z) * reach, 0.002));
    }
    // Both halves go in one script, and the lift comes about three frames after the press. The
    // caller has to let at least 0.05 s run before loading another script, or the lift is lost.
    // `down` stays as it was.
    void Tap(Vector2 at) { Load(Line("down", at) + Line("up", at, 0.05)); }

private:
    Vector2 start_{270, 300};
    static std::string Line(const char* what, Vector2 at, double after = 0.001) {
        char s[96];
        // Script times are absolute, so each line is stamped a little after the current time.
        // Rounding to milliseconds moves a stamp by half a millisecond at the most, which still
        // leaves it ahead of now and well inside the next 1/60 s frame.
        std::snprintf(s, sizeof s, "%.3f %s %.1f %.1f\n", Time::unscaledTime + after, what, at.x, at.y);
        return s;
    }
    static void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(text, error)) << error;
    }
};

// Shared fixture: Load finds the scene's objects and starts recording state changes, StartCutting
// brings the round to Play, and the tests then act through the finger, the buffs or the clock. The
// pointers are filled by Load and stay null in a test that doesn't call it.
class DalgonaRound : public testing_support::RoundTest {
protected:
    DalgonaManager* manager = nullptr;
    CandyGame* game = nullptr;
    PlayerNeedle* needle = nullptr;
    TimeCoundownBase* clock = nullptr;
    Finger finger;
    // Parallel to `data`: entry i of one belongs to entry i of the other, in the order the states
    // were entered.
    std::vector<GameState> states;
    std::vector<std::any> data;
    GameStateManager::StateDelegate rec = [this](GameState s, GameState, const std::any& d) {
        states.push_back(s);
        data.push_back(d);
    };
    void TearDown() override {
        // The delegate captures this fixture, so it is taken off the static event before the
        // fixture goes away.
        GameStateManager::OnStateChanged -= rec;
        RoundTest::TearDown();
    }

    // Loads the round; `shape` keeps only that candy in the draw, `clockSeconds` shortens the round.
    void Load(int shape = -1, float clockSeconds = 0, bool cameras = false) {
        LoadRound(
            DalgonaScene::SceneName, Quality::Low,
            [&] {
                manager = FindObjectOfType<DalgonaManager>();
                game = FindObjectOfType<CandyGame>();
                needle = FindObjectOfType<PlayerNeedle>();
                clock = FindObjectOfType<TimeCoundownBase>();
                ASSERT_TRUE(manager && game && needle && clock);
                // With a single candy left in the list the random draw has one possible outcome. A
                // negative shape leaves the whole list in the draw.
                if (shape >= 0) manager->candyList = {manager->candyList[shape]};
                if (clockSeconds > 0) clock->totalTime = clockSeconds;
            },
            cameras);
        // Subscribed after the scene is up, so states entered during loading are not in the
        // record.
        GameStateManager::OnStateChanged += rec;
    }
    // Chooses the first tin as a tap would and runs until the cutting begins.
    void StartCutting(int tin = 0) {
        ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 2));
        // Selects the tin directly instead of tapping its lid, so the tests that use this need no
        // camera to find the lid on screen.
        manager->candyCaseList[tin]->Select();
        ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    }
    CandyPie* Candy() const { return manager->candy.get(); }
    // Looks through the whole record, so it also finds a state the round has already left, which
    // Is can't do.
    bool Saw(GameState s) const { return std::find(states.begin(), states.end(), s) != states.end(); }
    // Gives the payload of the first entry into the state, even if a revive led there again later.
    // An empty result means either no payload or a state never entered, so the tests establish
    // that the state was reached first.
    std::any DataOf(GameState s) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == s) return data[i];
        return {};
    }
    // The outline's segments of the chosen candy, in order round it.
    std::vector<CutDetector*> Outline() const {
        std::vector<std::pair<int, CutDetector*>> cuts;
        for (CutDetector* c : Candy()->gameObject->GetComponentsInChildren<CutDetector>(true))
            if (c->gameObject->name.rfind("Cut", 0) == 0)
                cuts.emplace_back(std::stoi(c->gameObject->name.substr(3)), c);
        // Sorts by the number after "Cut", not by the text, so that Cut10 follows Cut9 and not
        // Cut1. That order is what lets Trace walk from one neighbour to the next.
        std::sort(cuts.begin(), cuts.end());
        std::vector<CutDetector*> out;
        for (auto& [i, c] : cuts) out.push_back(c);
        return out;
    }
    Vector3 Tip() const { return needle->transform->position(); }
    // Steers the pressed needle from segment to segment round the outline, lifting it for 2.6 s after every 6 s
    // of pressing, until `done` or `seconds` pass.
    bool Trace(const std::function<bool()>& done, float seconds) {
        const std::vector<CutDetector*> cuts = Outline();
        size_t next = 0;
        // Begins at the segment nearest the needle, so that the first stretch doesn't cross the
        // candy.
        float best = 1e9f;
        for (size_t i = 0; i < cuts.size(); ++i)
            if (float d = Vector3::Distance(cuts[i]->transform->position(), Tip()); d < best) best = d, next = i;
        float held = 0, rest = 0;
        return RunUntil(
            [&] {
                // Outside Play the finger is left alone, but waiting goes on until `done` holds or
                // the time is up.
                if (!Is(GameState::Play)) return done();
                if (rest > 0) {
                    rest -= Time::deltaTime;
                    return done();
                }
                // The hold time grows by 1 a second and falls by 2.5 a second, so 6 s of pressing
                // needs 2.4 s to drain. The 2.6 s rest brings it back to zero before the next
                // press, well short of the 10 s that crack the candy.
                if (held >= 6) {
                    finger.Up();
                    held = 0;
                    rest = 2.6f;
                    return done();
                }
                Vector3 to = cuts[next % cuts.size()]->transform->position() - Tip();
                to.y = 0;
                // Within 5 cm the segment counts as reached and the next frame aims at its
                // neighbour. The index keeps growing and is wrapped by the modulo, so the needle
                // goes round again if one lap left something uncut.
                if (to.magnitude() < 0.05f) ++next;
                finger.Steer(to);
                held += Time::deltaTime;
                return done();
            },
            seconds);
    }
    // Every figure's fate, the count, the candy's cuts and the needle, for the golden test (millimetres).
    uint64_t StateHash() const {
        // The order of mixing is part of the result: reordering these lines changes the golden
        // value even when the round plays the same. A candy must have been chosen, since its
        // pieces are read.
        uint64_t h = 1469598103934665603ull;
        for (auto& g : game->gamers) h = Mix(h, g->isDeath);
        h = Mix(Mix(h, game->totalPlayer), Candy()->totalOutPiece);
        for (auto& o : Candy()->outDetectList) h = Mix(Mix(h, o->detectCount), o->isCompleted);
        const Vector3 p = Tip();
        return Mix(Mix(Mix(h, p.x), p.z), needle->timeOnHold);
    }
    int DeadBots() const {
        int n = 0;
        for (auto& g : game->gamers) n += g->isDeath;
        return n;
    }
};

// ---- the set-up ----

TEST_F(DalgonaRound, ATapOnALidChoosesTheTinTheCandySlidesInAndTheClockWaitsForIt) {
    Load(-1, 0, true);
    ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 1.2f));
    EXPECT_TRUE(Saw(GameState::Ready));
    for (auto& c : manager->candyList) EXPECT_FALSE(c->gameObject->activeSelf()) << "hidden until chosen";
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // Scales a screen position to the 540 x 960 reference pixels the input script is written in,
    // whatever size the screen has. This needs the cameras that Load was asked for.
    auto refPixel = [&](Vector3 world) {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return Vector2(s.x * 540.0f / (float)Screen::width(), s.y * 960.0f / (float)Screen::height());
    };
    CandyCase* tin = manager->candyCaseList[2];
    // The tin's side (its body, under the lid's edge) chooses nothing.
    finger.Tap(refPixel(tin->transform->position() + Vector3(0, 0.06f, -1.37f)));
    // Long enough for a wrong choice to show, yet it has to stay below the choosing time, after
    // which a tin is drawn without a tap.
    Seconds(3);
    EXPECT_FALSE(manager->candy);
    EXPECT_EQ(clock->elapsed, 0) << "the choice takes none of the round";
    finger.Tap(refPixel(tin->coverObject->transform->position()));
    ASSERT_TRUE(RunUntil([&] { return (bool)manager->candy; }, 0.5f));
    EXPECT_TRUE(tin->IsSelect());
    EXPECT_FALSE(tin->caseObject->activeSelf());
    for (auto& c : manager->candyCaseList) EXPECT_FALSE(c->coverObject->activeSelf()) << "no second choice";
    EXPECT_EQ(Candy()->transform->parent(), tin->transform);
    EXPECT_TRUE(Is(GameState::Ready)) << "the slide first";
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 1.2f));
    EXPECT_LT(Vector3::Distance(tin->transform->position(), manager->playPos->position()), 1e-3f);
    Seconds(2);
    EXPECT_GT(clock->elapsed, 1.9f);
    // A tap on another lid's place now does nothing.
    finger.Tap(refPixel(manager->candyCaseList[0]->transform->position()));
    Seconds(0.2f);
    EXPECT_EQ(manager->candy.get(), Candy());
}

TEST_F(DalgonaRound, WithoutATapATinIsDrawnAfterTheChoosingTimeAndTheRoundEndsOnItsClock) {
    Load(-1, 35);
    ASSERT_TRUE(RunUntil(IsState(GameState::Ready), 1.2f));
    // Half a second short of the choosing time nothing may be drawn yet. The next wait covers that
    // half second and the slide.
    Seconds(DalgonaScene::ChooseSeconds - 0.5f);
    EXPECT_FALSE(manager->candy);
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 2));
    ASSERT_TRUE(manager->candy);
    // No input at all: the clock runs out, the guard executes everyone, the round is over.
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 60));
    EXPECT_FALSE(Saw(GameState::WaitComplete));
}

// ---- wins ----

class DalgonaTrace : public DalgonaRound, public ::testing::WithParamInterface<dalgona::CandyShape> {};

TEST_P(DalgonaTrace, SteeringTheNeedleRoundTheOutlineCutsEveryPieceOutAndWins) {
    // The shape's value is used as an index into candyList, so the list has to keep the order of
    // the enum.
    Load((int)GetParam());
    StartCutting();
    ASSERT_TRUE(Trace(IsState(GameState::WaitComplete), 50)) << "pieces out: " << Candy()->totalOutPiece;
    EXPECT_FALSE(Candy()->isBroken);
    EXPECT_EQ(Candy()->totalOutPiece, (int)Candy()->outDetectList.size());
    for (auto& o : Candy()->outDetectList) {
        EXPECT_TRUE(o->isCompleted);
        // Trace may pass a segment again on a second lap. A segment counted twice would push
        // detectCount above the list's size and complete the piece too early.
        EXPECT_EQ(o->detectCount, (int)o->list.size()) << "each segment counted once";
    }
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3));
    EXPECT_FALSE(game->player->isDeath);
    EXPECT_EQ(DeadBots(), 0) << "nobody is shot at a win early in the round";
}

INSTANTIATE_TEST_SUITE_P(Dalgona, DalgonaTrace, ::testing::ValuesIn(dalgona::kCandyShapes),
                         [](const auto& info) { return std::string(dalgona::CandyShapeName(info.param)); });

TEST_F(DalgonaRound, TheHelpBuffFreesTwoPiecesAtATimeUntilTheWinAndTheUserCheers) {
    Load();
    StartCutting();
    const int pieces = (int)Candy()->outDetectList.size();
    // Each buff frees two pieces, so eight pieces take four rounds with totals of 2, 4, 6 and 8.
    // The piece count must be even: with an odd one the loop would stop one short and the win
    // would not come.
    for (int i = 1; i * 2 <= pieces; ++i) {
        BuffManager::instance->DoActive(EventID::OnUIHelpBuff);
        EXPECT_EQ(Candy()->totalOutPiece, i * 2);
    }
    // Taken right after the last piece is freed, as the win follows 1 s later.
    const float won = Time::unscaledTime;
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitComplete), 2));
    EXPECT_NEAR(Time::unscaledTime - won, 1.0f, 0.05f);
    BuffManager::instance->DoActive(EventID::OnUIHelpBuff);  // nothing left to free
    // The core's own Complete, 2 s after WaitComplete, comes before the candy's 2.5 s.
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 2.6f));
    // The limit is the 1 s up to the win plus the candy's 2.5 s, with 0.05 s to spare.
    EXPECT_LE(Time::unscaledTime - won, 3.55f);
    EXPECT_EQ(Candy()->totalOutPiece, pieces);
    // The cheer faces the guard.
    Vector3 toGuard = game->solider->transform->position() - game->player->transform->position();
    toGuard.y = 0;
    // A dot product above 0.99 allows about 8 degrees between the figure's facing and the guard.
    // Height was removed before so that only the turn counts.
    EXPECT_GT(Vector3::Dot(game->player->transform->forward(), toGuard.normalized()), 0.99f);
    EXPECT_EQ(game->totalPlayer, 16);
}

// ---- the needle's pressure ----

struct HoldCase {
    float hold;       // seconds pressed
    bool warned;      // the warning showed
    float afterLift;  // seconds after the lift to look again
    bool zeroByThen;  // the pressure is back to 0
};

class DalgonaPressure : public DalgonaRound, public ::testing::WithParamInterface<HoldCase> {};

// Presses for the given time, watching the warning and the level each frame, then lifts and looks
// again after the given wait. The level is a tenth of the seconds held, so 2 s reads 0.2.
TEST_P(DalgonaPressure, PressureRisesOneASecondFallsTwoAndAHalfAndWarnsFromThreeQuarters) {
    const HoldCase c = GetParam();
    Load();
    StartCutting();
    finger.Down();
    bool warned = false;
    float peak = 0;
    const float until = Time::time + c.hold;
    RunUntil(
        [&] {
            warned |= needle->imageWarning->activeSelf();
            peak = std::max(peak, needle->Level());
            return Time::time >= until;
        },
        c.hold + 1);
    finger.Up();
    // The lift is only a script line until a frame reads it, so one frame runs before the wait is
    // measured.
    Frames(1);
    EXPECT_NEAR(peak, 0.1f * c.hold, 0.01f);
    EXPECT_EQ(warned, c.warned);
    Seconds(c.afterLift);
    EXPECT_EQ(needle->timeOnHold == 0, c.zeroByThen) << needle->timeOnHold;
    EXPECT_FALSE(needle->imageWarning->activeSelf());
    EXPECT_TRUE(Is(GameState::Play));
}

INSTANTIATE_TEST_SUITE_P(Dalgona, DalgonaPressure,
                         ::testing::Values(HoldCase{0.7f, false, 0.3f, true}, HoldCase{0.7f, false, 0.2f, false},
                                           HoldCase{2.0f, true, 0.85f, true}),
                         [](const auto& info) {
                             // Two cases share the same hold, so the lift time goes into the name
                             // to keep the names unique, for example Hold70Lift30.
                             return "Hold" + std::to_string((int)(info.param.hold * 100)) + "Lift" +
                                    std::to_string((int)(info.param.afterLift * 100));
                         });

// ---- losses ----

TEST_F(DalgonaRound, HoldingTheNeedleTenSecondsCracksTheCandyAndTheUserIsShot) {
    Load();
    StartCutting();
    finger.Down();
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 10.5f));
    EXPECT_GE(needle->Level(), 0.0f);
    const std::any wait = DataOf(GameState::WaitGameOver);
    ASSERT_TRUE(wait.has_value());
    // The payload tells a cracked candy, which sends false, from a time-out, which sends true and
    // rules a continue out.
    EXPECT_FALSE(std::any_cast<bool>(wait)) << "a continue may be offered";
    const float lost = Time::unscaledTime;
    ASSERT_TRUE(RunUntil([&] { return game->player->isDeath; }, 4));
    // The guard takes his time: the user falls between 2.5 and 4 s after the loss, and GameOver
    // follows within another second.
    EXPECT_GT(Time::unscaledTime - lost, 2.5f);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 1));
    EXPECT_FALSE(DataOf(GameState::GameOver).has_value()) << "the revive is offered";
    EXPECT_EQ(game->totalPlayer, 15);
    EXPECT_EQ(DeadBots(), 0) << "no bot is shot with 50 s left";
}

TEST_F(DalgonaRound, TouchingTheInnerShapeBreaksTheCandyAndAReviveGlidesItBack) {
    Load();
    StartCutting();
    BuffManager::instance->DoActive(EventID::OnUIHelpBuff);  // two pieces out before the break
    std::vector<OutDetector*> freed;
    // Remembers which pieces were out before the break, because the revive treats them differently
    // from those still in the candy.
    for (auto& o : Candy()->outDetectList)
        if (o->isCompleted) freed.push_back(o.get());
    ASSERT_EQ(freed.size(), 2u);
    // Straight from the front edge into the middle of the shape.
    const Vector3 middle = Candy()->transform->position();
    ASSERT_TRUE(RunUntil(
        [&] {
            finger.Steer(middle - Tip());
            return Candy()->isBroken;
        },
        3));
    for (auto& o : Candy()->outDetectList) EXPECT_FALSE(o->_rigidbody->isKinematic()) << "every piece drops";
    for (auto& d : Candy()->inDetectList) EXPECT_FALSE(d->_rigidbody->isKinematic()) << "and the shape with them";
    EXPECT_TRUE(Is(GameState::Play)) << "the loss comes a second later";
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 1.1f));
    EXPECT_FALSE(DataOf(GameState::WaitGameOver).has_value());
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 4));
    EXPECT_TRUE(game->player->isDeath);
    EXPECT_TRUE(game->player->ragdoll->IsRagdoll());
    finger.Up();  // lifted on the result screen: the needle must not go on counting it as held
    Seconds(1);

    const int outBefore = Candy()->totalOutPiece;
    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_FALSE(game->player->isDeath) << "the user's figure is back in its seat";
    EXPECT_FALSE(game->player->ragdoll->IsRagdoll());
    EXPECT_EQ(game->totalPlayer, 16) << "and counted again";
    const float ready = Time::unscaledTime;
    // Just over the second that the glide back takes.
    Seconds(1.05f);
    for (auto& o : Candy()->outDetectList) {
        const bool wasFreed = std::find(freed.begin(), freed.end(), o.get()) != freed.end();
        // A piece still in the candy is fixed again, while one that was freed stays loose.
        EXPECT_EQ(o->_rigidbody->isKinematic(), !wasFreed);
        if (wasFreed) continue;
        EXPECT_LT(Vector3::Distance(o->transform->localPosition(), o->localPos), 1e-3f) << "back in place";
        // The cuts have to be armed again, or a piece put back could not be cut out after the
        // revive.
        for (auto& cut : o->list) EXPECT_TRUE(cut->IsArmed());
    }
    for (auto& d : Candy()->inDetectList) {
        EXPECT_TRUE(d->_rigidbody->isKinematic());
        EXPECT_LT(Vector3::Distance(d->rootTransfrom->localPosition(), d->localPos), 1e-3f);
    }
    EXPECT_EQ(Candy()->totalOutPiece, outBefore) << "the freed pieces still count";
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 0.2f));
    EXPECT_NEAR(Time::unscaledTime - ready, 1.0f, 0.1f);
    EXPECT_FALSE(needle->isTouching);
    Seconds(2);
    EXPECT_EQ(needle->timeOnHold, 0) << "no pressure from a finger lifted while away";
    // The round goes on to a win.
    for (int i = 0; i < 4 && !Is(GameState::WaitComplete); ++i) {
        BuffManager::instance->DoActive(EventID::OnUIHelpBuff);
        Seconds(1.2f);
    }
    EXPECT_TRUE(Is(GameState::WaitComplete));
}

// ---- the time-out ----

TEST_F(DalgonaRound, TheTimeOutShootsEveryBotInTurnThenTheUserAndOffersNoContinue) {
    Load(-1, 31);
    StartCutting();
    // The clock shows 00:00 for its last second: the execution starts then, and leaves Play at once.
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), clock->totalTime + 1));
    EXPECT_GE(clock->elapsed, clock->totalTime - 1);
    int shotBefore = 0;
    // A bot already aimed at counts as well as a dead one, so a shot under way at this moment
    // isn't missed.
    for (auto& g : game->gamers) shotBefore += g->isDeath || game->IsTargeted(g.get());
    EXPECT_GT(shotBefore, 5) << "the last 29 s thinned the crowd";
    EXPECT_LT(shotBefore, (int)game->gamers.size()) << "some are left for the execution";
    // any_cast throws on an empty or differently typed payload, so this line also requires that a
    // bool was sent.
    EXPECT_TRUE(std::any_cast<bool>(DataOf(GameState::WaitGameOver)));
    EXPECT_TRUE(game->IsKillingAll());
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 30));
    EXPECT_EQ(DeadBots(), (int)game->gamers.size()) << "every bot shot, none skipped by the guard";
    EXPECT_TRUE(game->player->isDeath) << "the user last";
    EXPECT_EQ(game->totalPlayer, 0) << "one down per victim";
    ASSERT_TRUE(DataOf(GameState::GameOver).has_value());
    EXPECT_TRUE(std::any_cast<bool>(DataOf(GameState::GameOver))) << "no revive against a clock at zero";
    EXPECT_FALSE(Saw(GameState::WaitComplete));
}

TEST_F(DalgonaRound, AWinPendingAtTheTimeOutIsNotRequestedAfterTheLoss) {
    Load(-1, 31);
    StartCutting();
    // A second and a bit before the clock shows 00:00 (when the execution starts).
    ASSERT_TRUE(RunUntil([&] { return clock->totalTime - clock->elapsed < 1.3f; }, clock->totalTime + 1));
    for (int i = 0; i < 4; ++i) BuffManager::instance->DoActive(EventID::OnUIHelpBuff);
    ASSERT_TRUE(Candy()->IsCut()) << "every piece out, the win 1 s away";
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 30));
    // Runs on past GameOver to catch a win request that arrives late.
    Seconds(4);
    EXPECT_FALSE(Saw(GameState::WaitComplete));
    EXPECT_FALSE(Saw(GameState::Complete));
}

// ---- a round without a guard, and the development key ----

TEST_F(DalgonaRound, WithoutAGuardALossStillEndsTheRound) {
    // Calls LoadRound directly so that the guard can be removed during set-up. The state recorder
    // is therefore not attached, and this test asks only for the current state.
    LoadRound(DalgonaScene::SceneName, Quality::Low, [&] {
        game = FindObjectOfType<CandyGame>();
        manager = FindObjectOfType<DalgonaManager>();
        Object::DestroyImmediate(game->solider->gameObject);
    });
    StartCutting();
    finger.Down();
    // The 10 s of holding that crack the candy, plus 4 s for the loss to play out with nobody
    // there to shoot.
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 14));
    EXPECT_TRUE(game->player->isDeath);
}

TEST_F(DalgonaRound, TheReviveKeyWorksOnlyInDebugMode) {
    Load();
    StartCutting();
    auto pressR = [] {
        char s[48];
        std::snprintf(s, sizeof s, "%.3f key R\n", Time::unscaledTime + 0.001);
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(s, error)) << error;
    };
    // The record already holds the states on the way to Play, so new ones are told by its growth
    // and the first new one sits at this index.
    const size_t before = states.size();
    pressR();
    Seconds(0.2f);
    EXPECT_EQ(states.size(), before) << "ignored out of debug mode";
    DebugMode::SetIsDebugMode(true);
    pressR();
    Seconds(0.2f);
    // Debug mode is static and outlives the test. It is switched off before the assertions,
    // because a failing ASSERT returns at once and would leave it on for the tests that follow.
    DebugMode::SetIsDebugMode(false);
    ASSERT_GT(states.size(), before);
    EXPECT_EQ(states[before], GameState::Ready);
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 1.1f));
}

// ---- determinism ----

TEST_F(DalgonaRound, GoldenStateAfterThirtySecondsOfPlay) {
    // With 40 s on the clock the 30 s of tracing end before the time-out can begin.
    Load(-1, 40);
    StartCutting();
    // The condition never holds, so the steering always runs its full 30 s and the hash is taken
    // at the same moment of each run.
    Trace([] { return false; }, 30);
    // Same seed, same input, same round: a change here means the round plays differently (update the value only
    // for a change meant to do that).
    EXPECT_EQ(Candy()->gameObject->name, "Candy_Triangle");
    EXPECT_EQ(StateHash(), 1981585783240136076ull);
}

}  // namespace
