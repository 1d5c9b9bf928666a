/*
 * Each test starts the whole game with Launch and steps frames until a given state, scene or
 * screen turns up, then checks what the player would see. Between them they cover the first start,
 * the returning player's routes, the update popup, a scene that cannot be loaded and remote
 * configuration. Settings go into Content::Config or the data folder before Launch, while the play
 * count has to wait until the user data exists. Tests that start the game more than once call
 * TearDown and SetUp themselves between passes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "core/GameUIManager.h"
#include "core/SceneHelper.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "scenes/content/Content.h"
#include "services/AdsManager.h"
#include "support/game/GameFixture.h"
#include "ui/PopupMes.h"
#include "ui/UILoadGame.h"
#include "ui/UIMainScreen.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

class Startup : public testing_support::GameTest {
protected:
    // A player who has played before.
    void Returning(int comeBack) {
        Content::Config().gameConfig.startGameComeBack = comeBack;
        Launch();
        // UserData has to be non-null before the play count can be written, so frames run until it
        // is. The 5 plays are what set this player apart from a fresh install, so callers come
        // back with a start-up that is already some frames along.
        RunUntil([] { return DataManager::UserData() != nullptr; });
        DataManager::UserData()->SetTotalPlay(5);
    }
    static bool SceneLoaded(const std::string& name) { return SceneManager::GetSceneByName(name).isLoaded(); }
};

TEST_F(Startup, FreshInstallPlaysRedLightFirstAndReachesInit) {
    Launch();
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Init; }, 15));
    EXPECT_TRUE(SceneLoaded("3_Battle_RedGreen"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "3_Battle_RedGreen");
    EXPECT_NE(UILoadGame::Status(), UIAnimStatus::IsShow);
    EXPECT_GE(UILoadGame::currentProcess, 1.0f) << "the bar filled before Init";
    // Two more frames let the events sent around the change to Init be recorded. The list is then
    // searched by name, so neither extra events nor their order matter.
    Frames(2);
    auto ev = AnalyticsEvents();
    for (const char* name : {"user_new", "dofetchremotedata_success", "new_user_success", "start_session", "loadgame",
                             "loadgame_3_battle_redgreen", "init_3_battle_redgreen"})
        EXPECT_NE(std::find(ev.begin(), ev.end(), name), ev.end()) << name;
}

TEST_F(Startup, TheSplashShowsTheTitleThroughStartUpAndIsGoneForTheRoundAndTheMenu) {
    // One test makes two complete starts, the first as a new player and the second as a returning
    // one with setting 0.
    for (bool firstGame : {true, false}) {
        SCOPED_TRACE(firstGame ? "the round" : "the menu");
        if (firstGame) {
            Launch();
        } else {
            Returning(0);
        }
        GameObject* splash = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The flow manager may not exist in the first frames, so the pointer is picked up
                // as soon as it does. It is kept for the check after start-up that the same object
                // has become inactive.
                if (GameUIManager* flow = GameUIManager::instance()) splash = flow->splashScreen.get();
                return splash != nullptr;
            },
            1));
        // Only the first pass looks at the splash while it is up, because Returning has already
        // run frames of its own by this point.
        if (firstGame) {
            EXPECT_TRUE(splash->activeInHierarchy()) << "shown while starting";
            bool titled = false;
            for (Text* t : splash->GetComponentsInChildren<Text>()) titled |= t->text() == "ELIMINATION";
            EXPECT_TRUE(titled);
        }
        ASSERT_TRUE(RunUntil(
            [&] {
                // A new player's start ends in a round at Init, a returning player's at the shown
                // menu, so each pass waits for its own end.
                return firstGame ? GameStateManager::CurrentState() == GameState::Init
                                 : UIMainScreen::Status() == UIAnimStatus::IsShow;
            },
            15));
        EXPECT_FALSE(splash->activeInHierarchy());
        // Every TearDown here is followed by a SetUp, the last pass included, because gtest runs
        // its own TearDown after the body and needs a live fixture to close.
        TearDown();
        SetUp();
    }
}

// Pairs a value of startGameComeBack with the state it must lead to: 0 gives Idle, 1 and 2 give
// LoadGame.
struct ComeBackCase {
    int comeBack;
    GameState want;
};
class ComeBack : public Startup, public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(ComeBack, ReturningPlayerGoesWhereTheSettingSays) {
    const ComeBackCase c = GetParam();
    // All states are recorded as they are announced, so one that is entered and left within a
    // single frame is still found. The recorder is attached before Returning, which already runs
    // frames.
    std::vector<GameState> seen;
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any&) { seen.push_back(s); };
    GameStateManager::OnStateChanged += rec;
    Returning(c.comeBack);
    RunUntil([&] { return std::find(seen.begin(), seen.end(), c.want) != seen.end(); }, 10);
    // The delegate holds a reference to the local vector, so it is detached before the test ends
    // and tear-down can no longer write to it.
    GameStateManager::OnStateChanged -= rec;
    EXPECT_NE(std::find(seen.begin(), seen.end(), c.want), seen.end());
    if (c.want == GameState::Idle) {
        // Idle may be announced before the lobby scene has finished loading, hence a second wait.
        EXPECT_TRUE(RunUntil([] { return SceneLoaded("2_Idle"); }, 5)) << "the lobby";
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, ComeBack,
                         ::testing::Values(ComeBackCase{0, GameState::Idle}, ComeBackCase{2, GameState::LoadGame},
                                           ComeBackCase{1, GameState::LoadGame}),
                         [](const ::testing::TestParamInfo<ComeBackCase>& i) {
                             return "Setting" + std::to_string(i.param.comeBack);
                         });

TEST_F(Startup, UpdatePopupWaitsForTheUserAndBackKeyContinuesAsLater) {
    Content::Config().gameConfig.suggestUpdateVersion = 1000;
    Launch();
    ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10));
    // The popup stays open for 30 frames with the state still at LoadMain, which shows that
    // start-up is held until the user answers.
    Frames(30);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadMain) << "nothing else is requested";
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText("0 key Escape\n", error)) << error;
    EXPECT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 2));
}

TEST_F(Startup, UpdateOpensTheStoreAndComingBackContinuesAsLater) {
    // The hook reports the store as opened in one pass and as not opened in the other; the game
    // must carry on in the same way in both.
    for (bool storeOpens : {true, false}) {
        std::vector<std::vector<std::string>> opened;
        Platform::SetOpenURLHookForTests([&](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return storeOpens;
        });
        Content::Config().gameConfig.suggestUpdateVersion = 1000;
        Launch();
        ASSERT_TRUE(RunUntil([] { return PopupMes::Status() == UIAnimStatus::IsShow; }, 10));
        int idles = 0;
        // Counting starts only once the popup is up, so the total covers just what follows the
        // confirm button. A tap and a return from pause that each continued the game would make it
        // 2.
        GameStateManager::StateDelegate count = [&](GameState s, GameState, const std::any&) {
            idles += s == GameState::Idle;
        };
        GameStateManager::OnStateChanged += count;
        PopupMes::instance()->confirmButton->onClick.Invoke();
        ASSERT_TRUE(RunUntil([&] { return !opened.empty(); }, 2)) << "the store link is opened";
        EXPECT_NE(std::find(opened[0].begin(), opened[0].end(), UIManager::shareUrl), opened[0].end());
        // The player leaves for the store and comes back.
        Engine::SetApplicationPause(true);
        Frames(5);
        Engine::SetApplicationPause(false);
        EXPECT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("2_Idle").isLoaded(); }, 5)) << storeOpens;
        GameStateManager::OnStateChanged -= count;
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
        EXPECT_EQ(idles, 1) << "continued once";
        EXPECT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsShow; }, 2)) << "the menu";
        EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
        EXPECT_EQ(opened.size(), 1u);
        // The hook writes to the vector of this pass, so it is removed before that vector goes out
        // of scope.
        Platform::SetOpenURLHookForTests(nullptr);
        TearDown();
        SetUp();
    }
}

// The ways to run into a missing scene: the lobby at start-up, the lobby after a first round, and
// the upgrade room requested from a loaded lobby.
enum class FailedRoute { LobbyAtStartUp, LobbyAfterARound, UpgradeRoom };
class FailedLoad : public Startup, public ::testing::WithParamInterface<FailedRoute> {};

TEST_P(FailedLoad, HidesTheLoadingScreenShowsTheErrorAndLeavesAUsableMenu) {
    const FailedRoute route = GetParam();
    // A build that lacks the scene.
    ASSERT_TRUE(SceneManager::UnregisterScene(route == FailedRoute::UpgradeRoom ? "99_UpgradeRoom" : "2_Idle"));
    if (route == FailedRoute::LobbyAfterARound) {
        Launch();
        ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Init; }, 15));
        GameStateManager::Idle();
    } else {
        Returning(0);
    }
    if (route == FailedRoute::UpgradeRoom) {
        // The upgrade room is requested only after the lobby's load has finished, so the failure
        // belongs to this request alone.
        ASSERT_TRUE(RunUntil([] { return SceneHelper::isLoaded; }, 10));
        GameStateManager::GotoUpgradeRoom();
    }
    ASSERT_TRUE(UIToast::instance() && UIToast::instance()->message && UIToast::instance()->deActive);
    EXPECT_TRUE(RunUntil(
        [] {
            // Type, visibility and text must hold in the same frame, so an older message or a
            // hidden toast does not pass.
            return UIToast::toastType == ToastType::Error && UIToast::Status != UIAnimStatus::IsHide &&
                   UIToast::instance()->message->text() == "Something is wrong. Please try it later!";
        },
        10))
        << "the error toast";
    EXPECT_FALSE(UIToast::instance()->deActive->activeSelf()) << "no input block";
    EXPECT_TRUE(RunUntil([] { return UILoadGame::Status() == UIAnimStatus::IsHide; }, 2)) << "loading screen";
    EXPECT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsShow; }, 2)) << "the menu";
    EXPECT_TRUE(RunUntil([] { return !SceneHelper::Loading(); }, 3)) << "no load left running";
    // The menu still leads on: a tap on a game starts it.
    ASSERT_TRUE(UIMainScreen::Instance() && DataManager::CurrentScene());
    // Starting a game needs a working scene load, so reaching Init proves that the failed one has
    // not blocked later loads.
    UIMainScreen::Instance()->PlayClick(DataManager::CurrentScene()->id);
    EXPECT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Init; }, 15));
}

INSTANTIATE_TEST_SUITE_P(Routes, FailedLoad,
                         ::testing::Values(FailedRoute::LobbyAtStartUp, FailedRoute::LobbyAfterARound,
                                           FailedRoute::UpgradeRoom),
                         [](const ::testing::TestParamInfo<FailedRoute>& i) {
                             return std::string(i.param == FailedRoute::LobbyAtStartUp     ? "LobbyAtStartUp"
                                                : i.param == FailedRoute::LobbyAfterARound ? "LobbyAfterARound"
                                                                                           : "UpgradeRoom");
                         });

TEST_F(Startup, RemoteValuesOverrideTheDefaultsOnSuccess) {
    {
        // The inner block closes the stream, so the file is fully written before Launch. The
        // numbers are JSON strings on purpose: "750" must come back as the integer 750 and "0.8"
        // as a float.
        std::ofstream f(dataDir + "/remote_config.json");
        f << R"({"cashByAds": "750", "gameTimeScale": "0.8", "startGameComeBack": "0"})";
    }
    Launch();
    RunUntil([] { return GameStateManager::CurrentState() == GameState::LoadGame; }, 10);
    EXPECT_EQ(Content::Config().gameConfig.cashByAds(), 750);
    EXPECT_FLOAT_EQ(Content::Config().gameConfig.gameTimeScale(), 0.8f);
}

}  // namespace
