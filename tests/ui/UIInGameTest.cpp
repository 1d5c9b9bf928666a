/*
 * Drives the in-round frame through the static state requests and the OnGameReady event, and reads
 * back what it shows: the back button, the count on the toast and the quit box. Requests and
 * events take effect inside the call, so many checks run without a frame in between; time is let
 * pass where a box or a toast has to move. Each test gets its own state manager on the root of the
 * fixture. The last test presses the play button of a small popup built by hand.
 */
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "foundation/EventDispatcher.h"
#include "foundation/UIPerfectToast.h"
#include "tests/ui/ScreensFixture.h"
#include "ui/UIInGame.h"

using namespace engine;

namespace {

// Turns a state value into the matching static request, so a test can walk through a table of
// states.
void Request(GameState s) {
    switch (s) {
        case GameState::Init:
            GameStateManager::Init();
            break;
        case GameState::Ready:
            GameStateManager::Ready();
            break;
        case GameState::Play:
            GameStateManager::Play();
            break;
        case GameState::Pause:
            GameStateManager::Pause();
            break;
        case GameState::WaitGameOver:
            GameStateManager::WaitGameOver();
            break;
        case GameState::RebornContinue:
            GameStateManager::RebornContinue();
            break;
        case GameState::GameOver:
            GameStateManager::GameOver();
            break;
        case GameState::Complete:
            GameStateManager::Complete();
            break;
        case GameState::Idle:
            GameStateManager::Idle();
            break;
        default:
            // FAIL needs a function that returns void, and it leaves this function alone: the
            // caller goes on with the failure recorded.
            FAIL() << "no request for " << (int)s;
    }
}

class InGame : public testing_support::ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        root->AddComponent<GameStateManager>();
        frame = root->GetComponentInChildren<UIInGame>(true);
        ASSERT_NE(frame, nullptr);
    }
    // Reads the button's own switch and not that of its parents, which is what the frame turns on
    // and off.
    bool Back() const { return frame->backButton->gameObject->activeSelf(); }
    UIInGame* frame = nullptr;
};

TEST_F(InGame, BackButtonOnlyFromPlayUntilTheRoundEnds) {
    // The rows run on one manager without a reset, so each starts from the state of the row
    // before. Pause, WaitGameOver and RebornContinue keep the button that Play switched on;
    // GameOver, Idle and Complete take it away.
    const struct {
        GameState state;
        bool back;
    } steps[] = {{GameState::Init, false},          {GameState::Ready, false},    {GameState::Play, true},
                 {GameState::Pause, true},          {GameState::Play, true},      {GameState::WaitGameOver, true},
                 {GameState::RebornContinue, true}, {GameState::GameOver, false}, {GameState::Idle, false},
                 {GameState::Play, true},           {GameState::Complete, false}};
    for (const auto& s : steps) {
        Request(s.state);
        EXPECT_EQ(Back(), s.back) << (int)s.state;
    }
}

TEST_F(InGame, EnablingDuringPlayShowsTheBackButtonAtOnce) {
    // The disabled frame misses the change to Play, so on enabling it has to look at the current
    // state. Waiting for the next change would leave the round without a back button.
    frame->SetEnabled(false);
    Request(GameState::Play);
    EXPECT_FALSE(Back()) << "not listening while disabled";
    frame->SetEnabled(true);
    EXPECT_TRUE(Back());
}

TEST_F(InGame, CountFloatsDigitsThenAction) {
    auto* toast = UIPerfectToast::instance();
    ASSERT_NE(toast, nullptr);
    // -1 brings the sound of the count. The numbers 3 and 2 are written as digits and 0 reads
    // ACTION.
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, -1);
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_three_to_one");
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 3);
    EXPECT_EQ(toast->textMes->text(), "3");
    Seconds(0.3f);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 2);
    EXPECT_EQ(toast->textMes->text(), "2") << "not waiting for the running one";
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 0);
    EXPECT_EQ(toast->textMes->text(), "ACTION");
    frame->SetEnabled(false);
    EventDispatcherExtension::PostEvent(EventID::OnGameReady, 1);
    EXPECT_EQ(toast->textMes->text(), "ACTION") << "a disabled frame does not listen";
}

TEST_F(InGame, QuitBoxOnlyInPlayNoGoesOnYesLoadsWithoutAScene) {
    Request(GameState::Ready);
    // The handler is called directly because the button is hidden in Ready.
    frame->backButtonOnClick();
    Seconds(0.5f);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide) << "outside Play the tap does nothing";

    Request(GameState::Play);
    frame->backButton->Press();
    Seconds(0.5f);
    ASSERT_EQ(PopupMes::Status(), UIAnimStatus::IsShow);
    EXPECT_EQ(popup->title->text(), "QUIT");
    EXPECT_EQ(popup->message->text(), "Do you really want to quit?");
    // NO sits on the confirm button and YES on the cancel button, so pressing confirm below keeps
    // the round and pressing cancel leaves it.
    EXPECT_EQ(popup->confirmButtonContent->text(), "NO");
    EXPECT_EQ(popup->cancelButtonContent->text(), "YES");
    popup->confirmButton->Press();
    Seconds(0.5f);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play) << "NO: the round goes on";

    std::vector<GameState> seen;
    // Counts the changes to LoadGame that carry no data. It holds seen by reference and has to be
    // unsubscribed before the test ends, or the static event would call into a dead local.
    GameStateManager::StateDelegate rec = [&](GameState s, GameState, const std::any& d) {
        if (s == GameState::LoadGame && !d.has_value()) seen.push_back(s);
    };
    GameStateManager::OnStateChanged += rec;
    frame->backButton->Press();
    Seconds(0.5f);
    popup->cancelButton->Press();
    Seconds(0.5f);
    GameStateManager::OnStateChanged -= rec;
    EXPECT_EQ(seen.size(), 1u) << "YES: a load without a scene";
}

TEST_F(InGame, PopupBattlePlayTurnsItselfOffAndLoadsWithoutAScene) {
    GameObject* go = CreateUIObject("PopupBattle", root->transform);
    GameObject* btn = CreateUIObject("Play", go->transform);
    btn->AddComponent<Image>();
    auto* play = btn->AddComponent<Button>();
    PopupBattle* battle = nullptr;
    {
        ConstructionScope scope(go);
        battle = go->AddComponent<PopupBattle>();
        battle->playBtn = play;
    }
    Request(GameState::Idle);
    play->Press();
    // The button switches itself off inside the press, so a second tap cannot ask for another
    // load. FillData makes it usable again.
    EXPECT_FALSE(play->interactable());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    battle->FillData();
    EXPECT_TRUE(play->interactable());
}

}  // namespace
