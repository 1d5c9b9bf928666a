// Whole marbles rounds loaded directly (no splash, no menu): headless, 1/60 s frames, the seeded random source, the
// flicks scripted through the input layer. The launch force is pinned inside its range so that the flicks below
// land where they are meant to; the board and its obstacles are the scene's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "core/DebugMode.h"
#include "core/GameStateManager.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "gameplay/actors/PlayerBase.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/marbles/MarbleGame.h"
#include "minigames/marbles/PlayerMarble.h"
#include "minigames/marbles/PredictionManager.h"
#include "scenes/rounds/MarblesScene.h"
#include "support/CaseName.h"
#include "support/game/MarblesDriver.h"
#include "support/game/RoundFixture.h"
#include "ui/UICountDownBase.h"

using namespace engine;
using testing_support::MarblesDriver;

namespace {

constexpr float kForce = 4100;     // the round's launch strength for these tests, inside its range
constexpr float kHoleIn = 0.224f;  // a flick's power that comes to rest in the hole, aimed at it
constexpr float kWeak = 0.158f;    // a flick that stops on the board halfway

class MarblesRound : public testing_support::RoundTest {
protected:
    MarbleGame* game = nullptr;
    PlayerMarble* launcher = nullptr;
    TimeCoundownBase* clock = nullptr;
    std::vector<std::pair<GameState, std::any>> states;
    GameStateManager::StateDelegate recorder = [this](GameState s, GameState, const std::any& d) {
        states.emplace_back(s, d);
    };

    void StartRound(float clockSeconds = 0) {
        LoadRound(MarblesScene::SceneName, Quality::Low, [&] {
            game = FindObjectOfType<MarbleGame>();
            clock = FindObjectOfType<TimeCoundownBase>();
            ASSERT_TRUE(game && game->player && clock);
            launcher = game->player.get();
            launcher->forceRange = Vector2(kForce, kForce);
            if (clockSeconds > 0) clock->totalTime = clockSeconds;
        });
        GameStateManager::OnStateChanged += recorder;
        StartPlay();
    }
    void TearDown() override {
        GameStateManager::OnStateChanged -= recorder;
        DebugMode::SetIsDebugMode(false);
        RoundTest::TearDown();
    }
    static float AimAtHole() {
        const Vector3 h = MarblesScene::HoleCentre(), l = MarblesScene::LauncherCentre();
        return MarblesDriver::YawTo(l.x, l.z, h.x, h.z);
    }
    // Flicks the marble in hand (yaw relative to the hole) and runs until the flick is over; the marble thrown,
    // or null when the flick threw nothing.
    Rigidbody* Flick(float yawOffset, float power) {
        const size_t before = launcher->marblesOnGame.size();
        MarblesDriver::Flick(AimAtHole() + yawOffset, power);
        Frames(MarblesDriver::FlickFrames() + 1);
        return launcher->marblesOnGame.size() > before ? launcher->marblesOnGame.back().get() : nullptr;
    }
    bool NextInHand() {
        return RunUntil([&] { return launcher->marbleInHand() != nullptr; }, 1);
    }
    // Five flicks that stop short of the hole, spread over the board.
    void ThrowFiveWeak() {
        const float yaws[] = {-14, -7, 0, 8, 15};
        for (float yaw : yaws) {
            ASSERT_TRUE(NextInHand());
            ASSERT_NE(Flick(yaw, kWeak), nullptr);
        }
    }
    int CountOf(GameState s) const {
        return (int)std::count_if(states.begin(), states.end(), [s](const auto& e) { return e.first == s; });
    }
    std::any Data(GameState s) const {
        for (size_t i = states.size(); i-- > 0;)
            if (states[i].first == s) return states[i].second;
        return {};
    }
    int Living() const {
        int n = 0;
        for (const auto& g : game->gamers) n += g && !g->isDeath;
        return n;
    }
    bool AllResting() const {
        return std::all_of(launcher->marblesOnGame.begin(), launcher->marblesOnGame.end(),
                           [](const auto& m) { return !m || m->speed() < 0.05f; });
    }
    static bool InHole(const Rigidbody* m) {
        const Vector3 d = m->position() - MarblesScene::HoleCentre();
        return std::abs(d.x) < MarblesScene::HoleRadius && std::abs(d.z) < MarblesScene::HoleRadius && d.y < 0;
    }
    static std::string PlayersLeftText() {
        UICountDownBase* hud = UICountDownBase::instance();
        return hud && hud->txtPlayer ? hud->txtPlayer->text() : "";
    }
};

TEST_F(MarblesRound, AMarbleThatSettlesInTheHoleWinsWhileAnotherStillRolls) {
    StartRound();
    EXPECT_EQ(launcher->currentMarbles(), 4) << "one in hand, four on the rack";
    EXPECT_EQ(PlayersLeftText(), UICountDownBase::PlayerLeftText(MarblesScene::CrowdSize));
    Rigidbody* slow = Flick(-18, kWeak);
    ASSERT_NE(slow, nullptr);
    ASSERT_TRUE(NextInHand());
    Rigidbody* good = Flick(0, kHoleIn);
    ASSERT_NE(good, nullptr);
    // It crosses the mouth at speed first: only a marble lying still there counts.
    bool fastOverTheHole = false;
    auto watch = [&] { fastOverTheHole |= InHole(good) && good->speed() >= 0.05f; };
    // Meanwhile the next marble is aimed and the finger stays down: the win ends the drag and takes its arrow.
    ASSERT_TRUE(RunUntil([&] { return watch(), launcher->marbleInHand() != nullptr; }, 1));
    MarblesDriver::Swing(AimAtHole() - 20, kWeak);
    ASSERT_TRUE(RunUntil([&] { return watch(), launcher->aimArrow->gameObject->activeSelf(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return watch(), Is(GameState::WaitComplete); }, 8));
    EXPECT_FALSE(launcher->aimArrow->gameObject->activeSelf()) << "no arrow over the win";
    MarblesDriver::Release();
    EXPECT_TRUE(fastOverTheHole);
    EXPECT_TRUE(InHole(good));
    EXPECT_LT(good->speed(), 0.05f);
    EXPECT_GE(slow->speed(), 0.05f) << "the other marble was still rolling";
    EXPECT_TRUE(game->isCompleted);
    EXPECT_EQ(CountOf(GameState::WaitGameOver), 0);

    // A decided round takes no more throws.
    const auto thrown = launcher->marblesOnGame.size();
    Flick(0, 0.26f);
    EXPECT_EQ(launcher->marblesOnGame.size(), thrown);
    ASSERT_TRUE(RunUntil(IsState(GameState::Complete), 3));
    EXPECT_EQ(CountOf(GameState::WaitComplete), 1);
}

TEST_F(MarblesRound, FiveMarblesAtRestElsewhereLoseAndTheGuardsExecuteTheCrowd) {
    StartRound();
    ThrowFiveWeak();
    EXPECT_EQ(launcher->currentMarbles(), 0);
    EXPECT_EQ(launcher->marbleInHand(), nullptr) << "no sixth marble";
    // The board must lie still for half a second after the last marble stopped.
    float restAt = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (restAt < 0 && AllResting()) restAt = Time::time;
            if (!AllResting()) restAt = -1;
            return Is(GameState::WaitGameOver);
        },
        15));
    ASSERT_GE(restAt, 0);
    EXPECT_NEAR(Time::time - restAt, 0.5f, 0.05f);
    EXPECT_TRUE(game->isGameOver);
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::WaitGameOver))) << "early in the clock: a continue is offered";
    EXPECT_TRUE(game->IsExecuting());

    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 25));
    EXPECT_FALSE(std::any_cast<bool>(Data(GameState::GameOver)));
    EXPECT_EQ(Living(), 0) << "every gamer of the crowd was shot";
    EXPECT_EQ(game->totalPlayer, 0) << "one off the count per gamer";
    EXPECT_EQ(PlayersLeftText(), UICountDownBase::PlayerLeftText(1));
    EXPECT_EQ(CountOf(GameState::WaitGameOver), 1);
}

// A revive gives three more marbles; the five of the first try stay on the board and count towards the next loss,
// which needs all eight at rest.
TEST_F(MarblesRound, AReviveGivesThreeMarblesAndTheLossThenNeedsEight) {
    StartRound();
    ThrowFiveWeak();
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 40));
    std::vector<Vector3> board;
    for (const auto& m : launcher->marblesOnGame) board.push_back(m->position());

    GameStateManager::RebornContinue();
    EXPECT_TRUE(Is(GameState::Ready));
    EXPECT_TRUE(std::any_cast<bool>(Data(GameState::Ready))) << "the revive flag";
    EXPECT_EQ(game->currentReborn, 3);
    EXPECT_NE(launcher->marbleInHand(), nullptr);
    EXPECT_EQ(launcher->currentMarbles(), 2);
    int shown = 0;
    for (const auto& icon : launcher->marblersUI) shown += icon && icon->activeSelf();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(launcher->marblesOnGame.size(), 5u);
    for (size_t i = 0; i < board.size(); ++i) EXPECT_EQ(launcher->marblesOnGame[i]->position(), board[i]);

    // Five resting marbles no longer lose the round.
    ASSERT_TRUE(RunUntil(IsState(GameState::Play), 3));
    Seconds(1.5f);
    EXPECT_TRUE(Is(GameState::Play));
    for (float yaw : {-10.0f, 4.0f, 12.0f}) {
        ASSERT_TRUE(NextInHand());
        ASSERT_NE(Flick(yaw, kWeak), nullptr);
    }
    EXPECT_TRUE(launcher->IsSpent());
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 15));
    EXPECT_EQ(launcher->marblesOnGame.size(), 8u);
    EXPECT_TRUE(AllResting());
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 5)) << "nobody left to shoot: the result follows at once";
}

// A release with an empty hand (during the pause before the next marble) places nothing more: every marble of
// the round is thrown once, none is left orphaned at the launcher, and the loss can still be met.
TEST_F(MarblesRound, AReleaseDuringThePauseNeitherThrowsNorPlacesASecondMarble) {
    StartRound();
    ASSERT_NE(Flick(-12, kWeak), nullptr);
    EXPECT_EQ(launcher->marbleInHand(), nullptr);
    EXPECT_TRUE(launcher->IsTakePending());
    EXPECT_EQ(Flick(0, kWeak), nullptr) << "nothing in hand to throw";
    ASSERT_TRUE(NextInHand());
    EXPECT_EQ(launcher->currentMarbles(), 3);
    Seconds(1);
    EXPECT_EQ(launcher->currentMarbles(), 3) << "no second placement followed";
    for (float yaw : {-5.0f, 3.0f, 9.0f, 15.0f}) {
        ASSERT_TRUE(NextInHand());
        ASSERT_NE(Flick(yaw, kWeak), nullptr);
    }
    EXPECT_EQ(launcher->marblesOnGame.size(), 5u);
    int atLauncher = 0;
    for (Transform* t : launcher->transform->children())
        atLauncher += t->gameObject->GetComponent<Rigidbody>() != nullptr;
    EXPECT_EQ(atLauncher, 5) << "the five thrown, no marble left behind";
    EXPECT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 15));
}

struct PowerCase {
    const char* name;
    float power;
    bool throws;
};

class MarblesPower : public MarblesRound, public ::testing::WithParamInterface<PowerCase> {};

// The power is the finger's travel in its last frame over 500 pixels; above 0.1 it throws.
TEST_P(MarblesPower, OnlyAQuickEnoughReleaseThrows) {
    StartRound();
    const PowerCase& c = GetParam();
    Rigidbody* hand = launcher->marbleInHand();
    Rigidbody* thrown = Flick(0, c.power);
    EXPECT_EQ(thrown != nullptr, c.throws);
    if (c.throws) {
        EXPECT_EQ(thrown, hand);
        EXPECT_NEAR(game->shootPower, c.power, 0.002f);
    } else {
        EXPECT_EQ(launcher->marbleInHand(), hand) << "the marble stays in hand";
    }
}

INSTANTIATE_TEST_SUITE_P(Releases, MarblesPower,
                         ::testing::Values(PowerCase{"slow drag", 0.02f, false}, PowerCase{"at the floor", 0.1f, false},
                                           PowerCase{"just above", 0.11f, true}, PowerCase{"hard", 0.6f, true}),
                         testing_support::NameBy(&PowerCase::name));

// The clock's end executes the crowd once and offers no continue: the clock stays out, so a revived round could
// only be lost again. Before it, after half the clock, the guards already shoot some of the crowd, one off the
// count each.
TEST_F(MarblesRound, TheClockRunningOutExecutesTheCrowdOnceWithoutAContinue) {
    StartRound(24);
    ASSERT_TRUE(RunUntil([&] { return TimeCoundownBase::process > 0.5f; }, 20));
    EXPECT_EQ(Living(), MarblesScene::CrowdSize) << "nobody is shot in the first half";
    ASSERT_TRUE(RunUntil([&] { return Is(GameState::WaitGameOver) || Living() < MarblesScene::CrowdSize - 2; }, 12));
    EXPECT_TRUE(Is(GameState::Play)) << "shots in the second half";
    EXPECT_EQ(game->totalPlayer, Living());
    EXPECT_EQ(PlayersLeftText(), UICountDownBase::PlayerLeftText(Living()));

    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 14));
    EXPECT_TRUE(std::any_cast<bool>(Data(GameState::WaitGameOver)));
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 25));
    EXPECT_TRUE(std::any_cast<bool>(Data(GameState::GameOver))) << "no continue after the clock";
    EXPECT_EQ(Living(), 0);
    EXPECT_EQ(game->totalPlayer, 0);
    EXPECT_EQ(CountOf(GameState::WaitGameOver), 1) << "one execution";
}

// The time-out (the clock showing 00:00) decides the round: a marble that settles in the hole a moment later wins
// nothing.
TEST_F(MarblesRound, AMarbleSettlingInTheHoleAfterTheTimeOutWinsNothing) {
    StartRound(12);
    ASSERT_TRUE(RunUntil([&] { return clock->totalTime - clock->elapsed < 1.4f; }, 12));
    Rigidbody* good = Flick(0, kHoleIn);
    ASSERT_NE(good, nullptr);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 2));
    ASSERT_TRUE(RunUntil([&] { return InHole(good) && good->speed() < 0.05f; }, 6)) << "it did come to rest there";
    Seconds(0.5f);
    EXPECT_EQ(CountOf(GameState::WaitComplete), 0);
    EXPECT_FALSE(game->isCompleted);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 25));
}

struct ShareCase {
    const char* name;
    float lastThrowAt;  // elapsed share of the clock when the fifth marble goes
    bool noContinue;    // GameOver's flag: more than 80 % had passed at the loss
};

class MarblesShare : public MarblesRound, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(MarblesShare, ABoardLossOffersAContinueUnlessMostOfTheClockHasPassed) {
    const ShareCase& c = GetParam();
    StartRound(40);
    for (float yaw : {-14.0f, -7.0f, 8.0f, 15.0f}) {
        ASSERT_TRUE(NextInHand());
        ASSERT_NE(Flick(yaw, kWeak), nullptr);
    }
    ASSERT_TRUE(RunUntil([&] { return TimeCoundownBase::process >= c.lastThrowAt; }, 40));
    ASSERT_NE(Flick(0, kWeak), nullptr);
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitGameOver), 12));
    const float share = TimeCoundownBase::process;
    EXPECT_EQ(share > 0.8f, c.noContinue) << "lost at " << share;
    EXPECT_EQ(std::any_cast<bool>(Data(GameState::WaitGameOver)), c.noContinue);
    ASSERT_TRUE(RunUntil(IsState(GameState::GameOver), 25));
    EXPECT_EQ(std::any_cast<bool>(Data(GameState::GameOver)), c.noContinue);
}

INSTANTIATE_TEST_SUITE_P(Shares, MarblesShare,
                         ::testing::Values(ShareCase{"lost at two thirds", 0.5f, false},
                                           ShareCase{"lost at nine tenths", 0.72f, true}),
                         testing_support::NameBy(&ShareCase::name));

// The preview throws a copy in its own world: the line ends where the real throw comes to rest, and the main
// world's bodies are left as they were while it runs.
TEST_F(MarblesRound, ThePreviewDrawsTheThrowWithoutTouchingTheBoard) {
    StartRound();
    Rigidbody* first = Flick(-16, kWeak);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(RunUntil([&] { return first->speed() < 0.05f && launcher->marbleInHand(); }, 10));
    PredictionManager* preview = PredictionManager::instace.get();
    ASSERT_NE(preview, nullptr);
    game->SetPrediction(true);
    LineRenderer* line = preview->lineRenderer.get();
    ASSERT_NE(line, nullptr);

    // A preview inside a frame: the main world's bodies are where they were, at the speeds they had.
    const Vector3 restAt = first->position(), restSpeed = first->velocity();
    const Vector3 handAt = launcher->marbleInHand()->position();
    const size_t bodies = GameObject::FindObjectsOfType<Rigidbody>().size();
    preview->Predict(launcher->ballPrefab.get(), launcher->aimDirection->position(), launcher->ThrowForce(kHoleIn));
    EXPECT_EQ(first->position(), restAt);
    EXPECT_EQ(first->velocity(), restSpeed);
    EXPECT_EQ(launcher->marbleInHand()->position(), handAt);
    Frames(1);
    EXPECT_EQ(GameObject::FindObjectsOfType<Rigidbody>().size(), bodies) << "no copy is left in the world";

    Rigidbody* good = Flick(0, kHoleIn);
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(line->positionCount(), preview->maxIterations);
    EXPECT_FALSE(line->enabled()) << "hidden again at the release";
    ASSERT_TRUE(RunUntil(IsState(GameState::WaitComplete), 8));
    const Vector3 end = line->GetPosition(line->positionCount() - 1);
    EXPECT_LT(Vector3::Distance(end, good->position()), 0.05f) << "the preview's end is where the marble settled";
}

TEST_F(MarblesRound, TheDevelopmentKeysWorkOnlyInDebugMode) {
    StartRound();
    std::string error;
    auto press = [&](const char* key) {
        ASSERT_TRUE(Input::LoadScriptText(std::to_string(Time::unscaledTime + 0.001f) + " key " + key + "\n", error))
            << error;
        Frames(2);
    };
    press("P");
    press("R");
    EXPECT_FALSE(game->isPrediction);
    EXPECT_FALSE(PredictionManager::instace->isActivePrediction);
    EXPECT_EQ(CountOf(GameState::Ready), 1) << "no revive";

    DebugMode::SetIsDebugMode(true);
    press("P");
    EXPECT_TRUE(game->isPrediction);
    EXPECT_TRUE(PredictionManager::instace->isActivePrediction);
    press("P");
    EXPECT_FALSE(PredictionManager::instace->isActivePrediction);
    press("R");
    EXPECT_EQ(CountOf(GameState::Ready), 2);
    EXPECT_TRUE(std::any_cast<bool>(Data(GameState::Ready)));
    EXPECT_EQ(game->currentReborn, 3);
}

// The golden state: three scripted flicks from the seeded start and 34 s of play (into the guards' shots). Every
// marble's resting place, the crowd's fates and the count match the values recorded when the round was last
// changed on purpose; the same input must land the same marbles in the same places. Record a new value only for
// a change meant to alter how a round plays.
TEST_F(MarblesRound, GoldenStateAfterThreeFlicksAndTheGuardsFirstShots) {
    StartRound();
    const float flicks[][2] = {{-9, 0.184f}, {12, 0.263f}, {-3, 0.171f}};
    for (const auto& f : flicks) {
        ASSERT_TRUE(NextInHand());
        ASSERT_NE(Flick(f[0], f[1]), nullptr);
    }
    RunUntil([] { return false; }, 30);
    ASSERT_TRUE(Is(GameState::Play)) << GameStateName(GameStateManager::CurrentState());
    uint64_t h = Mix(GamersHash(), game->totalPlayer);
    for (const auto& m : launcher->marblesOnGame)
        h = Mix(Mix(Mix(h, m->position().x), m->position().y), m->position().z);
    for (const auto& g : game->gamers) h = Mix(h, g->isDeath);
    EXPECT_LT(Living(), MarblesScene::CrowdSize) << "the guards have begun";
    EXPECT_EQ(h, 11226994100921831049ull) << "the round plays differently from the same seed and input";
}

}  // namespace
