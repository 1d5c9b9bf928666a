// The soak: whole rounds one after another, across every playable round scene the game registers, through the
// game's own flow (the menu, the loading, the round, the result screen and back), with scripted input that plays
// to win, stands to lose, and loses then takes the free revive. Every phase has a bound: a round that does not
// start, decide, show its result or come back to the menu in time is a stuck state.
//   tests_soak [--rounds N] [--first K] [--data-dir DIR]
// N rounds starting with the K-th of the cycle; with --data-dir the folder is kept, so the next process goes on
// with the same save (scripts/soak runs it both ways, under the sanitizers with leak checks on).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "scenes/content/Content.h"
#include "scenes/kit/RoundScene.h"
#include "support/game/GameFixture.h"
#include "support/game/RedLightDriver.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"

using namespace engine;

namespace {

int gRounds = 3;
int gFirst = 0;

enum class Plan { Win, Loss, Revive };
const char* PlanName(Plan p) { return p == Plan::Win ? "win" : p == Plan::Loss ? "loss" : "revive"; }

class Soak : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Preferences::SetInt("GraphicManager", 0);  // the low level's crowd keeps the rounds short
        // The update offer, declined, leads every start to the menu.
        Content::Config().gameConfig.suggestUpdateVersion = 1000;
    }
    static bool Is(GameState s) { return GameStateManager::CurrentState() == s; }
    static bool Decided() { return Is(GameState::WaitComplete) || Is(GameState::WaitGameOver); }
    static bool Shown(UIAnimation* a) { return a && a->Status() == UIAnimStatus::IsShow; }
    static bool Active(Button* b) { return b && b->gameObject->activeInHierarchy(); }
    static bool MenuShown() {
        UIMainScreen* menu = UIMainScreen::Instance();
        return menu && menu->isInit && UIMainScreen::Status() == UIAnimStatus::IsShow && Is(GameState::Idle);
    }
    static void Key(const char* name) {
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText("0 key " + std::string(name) + "\n", error)) << error;
    }
    // A finger held low on the screen and dragged up (forward down the field) for `seconds`.
    static void Hold(float seconds) {
        const float t = Time::unscaledTime + 0.02f;
        char script[160];
        std::snprintf(script, sizeof script, "%.3f down 270 300\n%.3f move 270 450\n%.3f up 270 450\n", t, t + 0.05f,
                      t + seconds);
        std::string error;
        ASSERT_TRUE(Input::LoadScriptText(script, error)) << error;
    }
    // Frames until `done`, for at most `seconds`; a message box that comes up meanwhile (the update offer) is
    // declined with the back key, as a player would.
    bool Wait(const std::function<bool()>& done, float seconds) {
        return RunUntil(
            [&] {
                if (PopupMes::Status() == UIAnimStatus::IsShow && !PopupMes::IsAnimation() && !Input::scriptRunning())
                    Key("Escape");
                return done();
            },
            seconds);
    }
    // The start: the update offer declined with the back key, then the menu.
    void ReachMenu() {
        Launch();
        ASSERT_TRUE(Wait(MenuShown, 30)) << "the menu never came";
    }
    // Plays until the round is decided: by the rules to win, standing still to lose.
    void PlayUntilDecided(const std::string& id, bool toWin) {
        testing_support::RedLightDriver redLight;
        const bool isRedLight = id == "3_Battle_RedGreen";
        float heldUntil = -1;
        const bool decided = Wait(
            [&] {
                if (toWin && isRedLight)
                    redLight.Step();
                else if (toWin && Time::unscaledTime >= heldUntil && Is(GameState::Play)) {
                    Hold(2.0f);  // straight ahead, again and again
                    heldUntil = Time::unscaledTime + 2.1f;
                }
                return Decided();
            },
            240);
        redLight.Release();
        ASSERT_TRUE(decided) << "stuck in the round, state " << GameStateName(GameStateManager::CurrentState());
    }
    void PlayRound(const std::string& id, Plan plan) {
        std::shared_ptr<SceneData> scene;
        for (const auto& s : DataManager::ScenesAsset()->list)
            if (s && s->id == id) scene = s;
        if (!scene) {  // a round that is not on a menu card (the test arena)
            scene = std::make_shared<SceneData>();
            scene->id = scene->name = id;
        }
        UIGameOver* result = UIGameOver::instance();
        ASSERT_NE(result, nullptr);
        result->rebornBy = RebornBy::Free;  // the video revive is the ad facade's tests to soak
        GameStateManager::LoadGame(std::any(scene));
        ASSERT_TRUE(Wait([] { return Is(GameState::Play); }, 60)) << "the round never started";
        ASSERT_TRUE(SceneManager::GetSceneByName(id).isLoaded());
        for (Camera* c : GameObject::FindObjectsOfType<Camera>()) c->SetEnabled(false);  // nothing looks on

        PlayUntilDecided(id, plan == Plan::Win);
        if (Is(GameState::WaitGameOver)) {
            ASSERT_TRUE(Wait([&] { return Shown(result->animContinue) || Shown(result->animLose); }, 10))
                << "neither a revive offer nor the lost result";
            if (Shown(result->animContinue)) {
                if (plan == Plan::Revive && Active(result->rebornByFreeButton)) {
                    result->rebornByFreeButton->onClick.Invoke();
                    ASSERT_TRUE(Wait([] { return Is(GameState::Play); }, 15)) << "the revive never played on";
                    PlayUntilDecided(id, true);
                } else {
                    ASSERT_TRUE(Wait([&] { return Active(result->noThanksButton); }, 5)) << "no way to decline";
                    result->noThanksButton->onClick.Invoke();
                }
            }
            // A second loss after the revive offers no revive; an offer left unanswered counts down.
            if (Is(GameState::WaitGameOver) || (Is(GameState::GameOver) && Shown(result->animContinue)))
                if (Wait([&] { return Active(result->noThanksButton); }, 8)) result->noThanksButton->onClick.Invoke();
        }
        // The result, then back to the menu.
        ASSERT_TRUE(Wait([&] { return Active(result->backButton) && Shown(result->anim); }, 30))
            << "no result, state " << GameStateName(GameStateManager::CurrentState());
        result->backButton->onClick.Invoke();
        ASSERT_TRUE(Wait(MenuShown, 20)) << "stuck after the result";
        ASSERT_FALSE(SceneManager::GetSceneByName(id).isLoaded()) << "the round's scene stayed loaded";
    }
};

TEST_F(Soak, WholeRoundsAcrossThePlayableRoundScenes) {
    const std::vector<std::string>& rounds = RegisteredRoundScenes();
    ASSERT_FALSE(rounds.empty());
    ReachMenu();
    const int count = (int)rounds.size();
    for (int i = 0; i < gRounds; ++i) {
        const int n = gFirst + i;
        // Every scene meets every plan within a few cycles.
        const Plan plan = Plan((count % 3 == 0 ? n + n / count : n) % 3);
        const std::string& id = rounds[n % count];
        SCOPED_TRACE("round " + std::to_string(n) + ": " + id + ", " + PlanName(plan));
        const int64_t playsBefore = DataManager::UserData()->TotalPlay();
        PlayRound(id, plan);
        if (HasFatalFailure()) return;
        EXPECT_GT(DataManager::UserData()->TotalPlay(), playsBefore);
        std::printf("soak: round %d (%s, %s) done at %.0f s of game time\n", n, id.c_str(), PlanName(plan),
                    Time::unscaledTime);
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0) gRounds = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--first") == 0) gFirst = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--data-dir") == 0) testing_support::GameTest::keptDataDir = argv[i + 1];
    }
    return RUN_ALL_TESTS();
}
