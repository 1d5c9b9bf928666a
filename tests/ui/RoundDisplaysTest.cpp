/*
 * Checks the in-round displays that BuildRoundHud makes for each kind of game: clock, players
 * left, turns, sniper targets and light signs. A test builds a display, enters Init through
 * GameStateManager, then posts the events a round would post and reads back texts, fills and
 * active flags. GamerManager::TotalPlayer is a static count shared by the displays and the tests,
 * so its value has to be set before the state change or event that reads it. Tests that build
 * several displays destroy each canvas before building the next, because the display is reached
 * through a single static instance.
 */
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/IBot.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/glass/PlayerGrass.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"
#include "scenes/kit/RoundHud.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/UIInfo.h"
#include "ui/UIInfoGrass.h"
#include "ui/UIInfoRightChoice.h"
#include "ui/UIInfoTugOfWar.h"

using namespace engine;

namespace {

class RoundDisplays : public testing_support::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        root->AddComponent<GameStateManager>();
        // The count is static and outlives a test, so it is set here and put back in TearDown.
        GamerManager::TotalPlayer = 64;
    }
    void TearDown() override {
        GamerManager::TotalPlayer = 64;
        ScreensTest::TearDown();
    }
    // Keeps the whole hud in the fixture, since the tests later destroy its canvas, and hands back
    // just the display.
    UICountDownBase* Build(RoundHudKind kind) {
        hud = BuildRoundHud(kind);
        return hud.display;
    }
    // Raises the clock's static event directly, so a display can be tested without a running
    // clock. process is the part of the round already used: 0.25 leaves a fill of 0.75.
    static void Clock(int countDown, int total, float process) {
        TimeCoundownBase::OnTimeCoundownChanged(countDown, total, process);
    }
    static void Death(GameObject* victim, GameObject* source = nullptr) {
        auto msg = std::make_shared<MessageAttack>();
        msg->victim = victim;
        msg->source = source;
        EventDispatcherExtension::PostEvent(EventID::OnDeath, msg);
    }
    // Goes through the display's own formatter, so most checks compare a number; the exact markup
    // is pinned in the SetTotalPlayer test.
    static std::string Left(int n) { return UICountDownBase::PlayerLeftText(n); }
    static bool Shown(GameObject* go) { return go && go->activeSelf(); }
    RoundHud hud;
};

TEST_F(RoundDisplays, ClockReadsMinutesAndSecondsWithADrainingFillAndEndOnlyOnTheClockDisplay) {
    struct Case {
        RoundHudKind kind;
        int countDown;
        float process;
        const char* text;
        float fill;  // -1: left as it was
    } cases[] = {
        {RoundHudKind::Clock, 125, 0.25f, "02:05", 0.75f},  {RoundHudKind::Clock, 9, 0.85f, "00:09", 0.15f},
        {RoundHudKind::Clock, 0, 1.0f, "END", -1},          {RoundHudKind::Clock, -1, 1.0f, "END", -1},
        {RoundHudKind::TugOfWar, 0, 1.0f, "00:00", -1},     {RoundHudKind::TugOfWar, 61, 0.0f, "01:01", -1},
        {RoundHudKind::GlassBridge, -1, 1.0f, "00:00", -1}, {RoundHudKind::RightChoice, 600, 0.0f, "10:00", -1},
    };
    for (const Case& c : cases) {
        UICountDownBase* d = Build(c.kind);
        // Passing through Idle makes the following Init a fresh change of state for each case.
        // Init writes "01:00" whatever total the clock reports later.
        GameStateManager::Idle();
        GameStateManager::Init();
        EXPECT_EQ(d->txtTimeOut->text(), "01:00");
        // Traced for the first case: 125 s is 2 * 60 + 5, hence "02:05", and the fill is 1 - 0.25
        // = 0.75.
        Clock(c.countDown, 160, c.process);
        EXPECT_EQ(d->txtTimeOut->text(), c.text) << c.countDown;
        // A fill of -1 in the table means the bar must still be full. At "END" the process is 1.0,
        // which would drain the bar to 0 if it were applied.
        EXPECT_FLOAT_EQ(d->imgFill->fillAmount(), c.fill < 0 ? 1.0f : c.fill) << c.countDown;
        Object::DestroyImmediate(hud.canvas);
    }
}

TEST_F(RoundDisplays, TheRoundClockDrivesTheClockDisplayToItsEnd) {
    UICountDownBase* d = Build(RoundHudKind::Clock);
    GameObject* go = GameObject::Create("Clock");
    {
        ConstructionScope scope(go);
        go->AddComponent<TimeCoundownBase>()->totalTime = 4;
    }
    GameStateManager::Init();
    EXPECT_EQ(d->txtPlayer->text(), "Gamers are joining...");
    GameStateManager::Play(false);
    Seconds(1.5f);
    EXPECT_EQ(d->txtTimeOut->text(), "00:02");
    // Text and fill are not the same reading of the clock: 2 of 4 seconds would be a fill of 0.5,
    // while the bar is still expected near 0.75.
    EXPECT_NEAR(d->imgFill->fillAmount(), 0.75f, 0.02f) << "filled with the part of the round left";
    // Brings the time played to 4.2 s, just past the 4 s round.
    Seconds(2.7f);
    EXPECT_EQ(d->txtTimeOut->text(), "END");
}

TEST_F(RoundDisplays, SetTotalPlayerWritesToTheRoundsDisplayWhateverItsKindAndNeverBelowOne) {
    for (RoundHudKind kind : {RoundHudKind::Clock, RoundHudKind::RedLight, RoundHudKind::GlassBridge}) {
        UICountDownBase* d = Build(kind);
        UICountDownBase::SetTotalPlayer(45);
        EXPECT_EQ(d->txtPlayer->text(), "PLAYER LEFT: <size=16>45</size>");
        UICountDownBase::SetTotalPlayer(0);
        EXPECT_EQ(d->txtPlayer->text(), "PLAYER LEFT: <size=16>1</size>");
        Object::DestroyImmediate(hud.canvas);
    }
    // The tug's display has no players-left line: the count goes nowhere.
    EXPECT_EQ(Build(RoundHudKind::TugOfWar)->txtPlayer, nullptr);
    // A display exists here but its txtPlayer is null, so the call has to cope with the missing
    // label; the call after the destroy has to cope with no display at all.
    UICountDownBase::SetTotalPlayer(45);
    Object::DestroyImmediate(hud.canvas);
    EXPECT_EQ(UICountDownBase::instance(), nullptr);
    UICountDownBase::SetTotalPlayer(3);  // no display: nothing
}

TEST_F(RoundDisplays, LoweringDisplaysCountEachVictimOncePerLifeAndTheOthersNever) {
    struct Case {
        RoundHudKind kind;
        bool lowers;
    } cases[] = {{RoundHudKind::RedLight, true},
                 {RoundHudKind::GlassBridge, true},
                 {RoundHudKind::RightChoice, true},
                 {RoundHudKind::Clock, false},
                 {RoundHudKind::TugOfWar, false}};
    // The two victims live outside the loop, so the same objects die under each display in turn,
    // and a new display must count them again.
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    for (const Case& c : cases) {
        UICountDownBase* d = Build(c.kind);
        GameStateManager::Idle();
        GamerManager::TotalPlayer = 4;
        GameStateManager::Init();
        Death(a);
        Death(a);  // the same corpse again
        Death(b);
        // For a lowering display the count goes 4, 3 for A, still 3 for A again, then 2 for B.
        EXPECT_EQ(GamerManager::TotalPlayer, c.lowers ? 2 : 4) << (int)c.kind;
        if (c.lowers) {
            EXPECT_EQ(d->txtPlayer->text(), Left(2));
        }
        // A revive counts the revived gamer in again (an uncounted one changes nothing); its next death lowers.
        EventDispatcherExtension::PostEvent(EventID::OnReborn, a);
        // Only A's revive may count: 2 becomes 3, and the object that never died must not make it
        // 4. The payload is the bare GameObject pointer, unlike OnDeath, which carries a
        // MessageAttack.
        EventDispatcherExtension::PostEvent(EventID::OnReborn, GameObject::Create("NeverDied"));
        EXPECT_EQ(GamerManager::TotalPlayer, c.lowers ? 3 : 4) << (int)c.kind;
        if (c.lowers) {
            EXPECT_EQ(d->txtPlayer->text(), Left(3));
        }
        Death(a);
        EXPECT_EQ(GamerManager::TotalPlayer, c.lowers ? 2 : 4) << (int)c.kind;
        // A new round counts the same gamers afresh.
        GameStateManager::Idle();
        GamerManager::TotalPlayer = 4;
        GameStateManager::Init();
        Death(a);
        // A was already counted as dead in the round before. The count drops from 4 to 3 only if
        // the record of victims was cleared between the rounds; otherwise it would stay at 4.
        EXPECT_EQ(GamerManager::TotalPlayer, c.lowers ? 3 : 4) << (int)c.kind;
        Object::DestroyImmediate(hud.canvas);
    }
}

TEST_F(RoundDisplays, RedLightCountKeepsThroughARevivesDeathAndShowsOneAtTheEnd) {
    UIInfo* info = static_cast<UIInfo*>(Build(RoundHudKind::RedLight));
    GamerManager::TotalPlayer = 3;
    GameStateManager::Init();
    EXPECT_EQ(info->txtPlayer->text(), Left(3));
    GamerManager::TotalPlayer = 2;  // the spawn's last bots came in
    // Ready(false) is the normal start and rereads the count, so the line moves from 3 to 2.
    GameStateManager::Ready(false);
    EXPECT_EQ(info->txtPlayer->text(), Left(2)) << "the spawn is over";
    GameObject* user = GameObject::Create("User");
    GameStateManager::Play(false);
    Death(user);
    EXPECT_EQ(info->txtPlayer->text(), Left(1));
    GamerManager::TotalPlayer = 5;  // whatever the count reads, a revive does not rewrite the line
    // Ready(true) is the return after a revive: the line stays at 1 although the count was just
    // set to 5.
    GameStateManager::Ready(true);
    EXPECT_EQ(info->txtPlayer->text(), Left(1));
    GamerManager::TotalPlayer = 1;
    GameStateManager::Play(true);
    // No OnReborn was posted for the user, so the display still holds this object as counted and
    // the total stays at 1.
    Death(user);  // the revived user falls again: counted once already
    EXPECT_EQ(GamerManager::TotalPlayer, 1);
    Death(GameObject::Create("Last"));
    EXPECT_EQ(GamerManager::TotalPlayer, 0);
    EXPECT_EQ(info->txtPlayer->text(), Left(1)) << "never below one";

    info->SetEnabled(false);
    Death(GameObject::Create("Unseen"));
    EXPECT_EQ(GamerManager::TotalPlayer, 0) << "a disabled display counts nothing";
}

TEST_F(RoundDisplays, SniperWaveMarksItsTargetsDoneAndTheKillTimeCountsDown) {
    UIInfo* info = static_cast<UIInfo*>(Build(RoundHudKind::RedLight));
    GameStateManager::Init();
    // Must stop the test on failure, because the loops below index five targets.
    ASSERT_EQ(info->sniperTargets.size(), 5u);
    EXPECT_FALSE(Shown(info->sniperContainer));
    auto wave = std::make_shared<MessageKillTime>();
    wave->victimCount = 3;
    wave->totalTime = 2;
    EventDispatcherExtension::PostEvent(EventID::OnKillTimeActive, wave);
    EXPECT_TRUE(Shown(info->sniperContainer));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Shown(info->sniperTargets[i]), i < 3) << i;
        EXPECT_FALSE(Shown(info->sniperTargetsDone[i])) << i;
    }
    EXPECT_EQ(info->txtKillTime->text(), "02");

    GameObject* sniper = GameObject::Create("Sniper");
    // The tag is what marks a kill as the sniper's. The zone has none, so V2 adds no done mark and
    // deathCount ends at 2 after three deaths.
    sniper->tag = "Sniper";
    GameObject* zone = GameObject::Create("Zone");
    Death(GameObject::Create("V1"), sniper);
    Death(GameObject::Create("V2"), zone);  // not the sniper's: counted, not marked
    Death(GameObject::Create("V3"), sniper);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Shown(info->sniperTargetsDone[i]), i < 2) << i;
    EXPECT_EQ(info->deathCount, 2);

    // The value acts as seconds elapsed out of totalTime: 2 - 0.5 = 1.5 is shown as "01", and at
    // 2.0 nothing is left, so the panel is hidden.
    EventDispatcherExtension::PostEvent(EventID::OnKillTimeUpdate, 0.5f);
    EXPECT_TRUE(Shown(info->killTimePanel));
    EXPECT_EQ(info->txtKillTime->text(), "01");
    EventDispatcherExtension::PostEvent(EventID::OnKillTimeUpdate, 2.0f);
    EXPECT_FALSE(Shown(info->killTimePanel));
    EventDispatcherExtension::PostEvent(EventID::OnKillTimeDeActive, std::any{});
    EXPECT_FALSE(Shown(info->sniperContainer));

    EventDispatcherExtension::PostEvent(EventID::OnTimeUpdate, -3);
    EXPECT_EQ(info->txtTimeOut->text(), "00:00") << "the referee's clock, clamped at 0";
}

TEST_F(RoundDisplays, GlassBridgeLineNamesTheTurnsAndItsFillFollowsTheTurn) {
    UIInfoGrass* grass = static_cast<UIInfoGrass*>(Build(RoundHudKind::GlassBridge));
    GameObject* go = GameObject::Create("PlayerGrass");
    go->AddComponent<Rigidbody>()->useGravity = false;
    // Team 0 belongs to this player, so turn 0 reads "YOUR TURN". Other turns are named by index
    // plus one: turn 4 is "PLAYER 5".
    go->AddComponent<PlayerGrass>()->teamIndex = 0;
    GamerManager::TotalPlayer = 7;
    GameStateManager::Init();
    EXPECT_EQ(grass->txtTurn->text(), "GLASS BRIDGE");
    EventDispatcherExtension::PostEvent(EventID::OnInit, std::any{});
    EXPECT_EQ(grass->txtPlayer->text(), Left(7));
    EventDispatcherExtension::PostEvent(EventID::OnTurnStart, 0);
    EXPECT_EQ(grass->txtTurn->text(), "YOUR TURN");
    EventDispatcherExtension::PostEvent(EventID::OnTurnProcess, 0.25f);
    // The turn's fill equals the process value, whereas the round clock and the green light show 1
    // minus it.
    EXPECT_FLOAT_EQ(grass->imgFill->fillAmount(), 0.25f);
    EventDispatcherExtension::PostEvent(EventID::OnTurnEnd, 0);
    EXPECT_EQ(grass->txtTurn->text(), "CHECKING...");
    EventDispatcherExtension::PostEvent(EventID::OnTurnStart, 4);
    EXPECT_EQ(grass->txtTurn->text(), "PLAYER 5");
}

// The doll's phases as the referees post them: a state entered, updated every frame, left.
struct Phases {
    // Declared first because the three states take its address: members are built in this order
    // and destroyed in reverse, so it outlives them.
    FiniteStateMachine fsm;
    GreenLightFiniteState green{(Character*)nullptr, &fsm, 5};
    RedLightFiniteState red{(Character*)nullptr, &fsm, 2};
    // A timed state that is neither green nor red, used to show that the displays ignore other
    // states.
    TimerFiniteState other{nullptr, &fsm, 1};
    // Taking the base type means the event carries a FiniteState pointer whichever phase is passed
    // in.
    static void Enter(FiniteState* s) { EventDispatcherExtension::PostEvent(EventID::OnFSMStateEnter, s); }
    static void Exit(FiniteState* s) { EventDispatcherExtension::PostEvent(EventID::OnFSMStateExit, s); }
    static void Update(FiniteState* s, float process) {
        EventDispatcherExtension::PostEvent(EventID::OnFSMStateUpdate,
                                            std::make_shared<MessageFSMUpdate>(s, process, process, 1.0f));
    }
};

TEST_F(RoundDisplays, RedLightSignWarningAndFillFollowTheDollsPhases) {
    UIInfo* info = static_cast<UIInfo*>(Build(RoundHudKind::RedLight));
    GameStateManager::Init();
    Phases p;
    // Checks the whole sign at once: the red picture has to be the exact opposite of the green
    // one, so both can't be on or off together.
    auto look = [&](bool green, bool warn, float fill, const char* when) {
        EXPECT_EQ(Shown(info->imgTextGreen), green) << when;
        EXPECT_EQ(Shown(info->imgTextRed), !green) << when;
        EXPECT_EQ(Shown(info->warning), warn) << when;
        EXPECT_NEAR(info->imgFill->fillAmount(), fill, 1e-4f) << when;
    };
    look(true, false, 1, "at Init");
    Phases::Enter(&p.green);
    Phases::Update(&p.green, 0.4f);
    look(true, false, 0.6f, "the green time drains");
    Phases::Enter(&p.red);
    look(false, true, 0, "red light");
    // Half of the red time passes, yet the fill must stay at 0; the 0.9 update of the other state
    // must not move it to 0.1 either.
    Phases::Update(&p.red, 0.5f);
    Phases::Enter(&p.other);
    Phases::Update(&p.other, 0.9f);
    look(false, true, 0, "other states change nothing");
    Phases::Enter(&p.green);
    look(true, false, 1, "green again");
}

TEST_F(RoundDisplays, RightChoiceLineFollowsTheLights) {
    UIInfoRightChoice* rc = static_cast<UIInfoRightChoice*>(Build(RoundHudKind::RightChoice));
    GameStateManager::Init();
    Phases p;
    EXPECT_EQ(rc->txtTurn->text(), "RIGHT CHOICE");
    Phases::Enter(&p.green);
    Phases::Update(&p.green, 0.3f);
    EXPECT_EQ(rc->txtTurn->text(), "GO GREEN");
    EXPECT_NEAR(rc->imgFill->fillAmount(), 0.7f, 1e-4f);
    Phases::Exit(&p.green);
    EXPECT_EQ(rc->txtTurn->text(), "GO GREEN") << "only the red light's end resets the line";
    Phases::Enter(&p.red);
    EXPECT_EQ(rc->txtTurn->text(), "STOP");
    EXPECT_FLOAT_EQ(rc->imgFill->fillAmount(), 0);
    Phases::Exit(&p.red);
    EXPECT_EQ(rc->txtTurn->text(), "RIGHT CHOICE");
    EXPECT_FLOAT_EQ(rc->imgFill->fillAmount(), 1);
}

// A spawned bot of the round machinery, with nothing of its own to build.
class HudBot : public BaseGamer, public IBot {
public:
    void InitModel(const Prefab*, std::shared_ptr<Material>) override {}
    void SetTeam(int team) override { teamIndex = team; }
};

// The function-local static is built on the first call and kept, so the returned reference stays
// valid for later calls.
const Prefab& HudBotPrefab() {
    static Prefab p{"HudBot", [] {
                        GameObject* go = GameObject::Create("Bot");
                        go->AddComponent<Rigidbody>()->useGravity = false;
                        go->AddComponent<HudBot>();
                        return go;
                    }};
    return p;
}

TEST_F(RoundDisplays, TheRoundMachineryShowsTheCountAsTheBotsSpawn) {
    UICountDownBase* d = Build(RoundHudKind::Clock);
    GameObject* bot = Instantiate(HudBotPrefab());
    // The object is a template for the manager to spawn from, so it is switched off and does not
    // take part in the round itself.
    bot->SetActive(false);
    GameObject* go = GameObject::Create("GamerManager");
    {
        ConstructionScope scope(go);
        GamerManager* manager = go->AddComponent<GamerManager>();
        manager->gamerPrefab = bot;
        manager->playerCount = 6;
    }
    GameStateManager::Init();
    // Steps frame by frame until the spawn is over, with a limit of 300 frames so that a stuck
    // spawn ends in the ASSERT below and not in an endless loop.
    for (int i = 0; i < 300 && GameStateManager::CurrentState() != GameState::Ready; ++i) Frames(1);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::Ready);
    EXPECT_EQ(d->txtPlayer->text(), Left(7)) << "the user and six bots";
}

}  // namespace
