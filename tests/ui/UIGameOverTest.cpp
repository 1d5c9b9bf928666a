// The result screen headless: the revive offer and its countdown, the three payments, the result panels and their
// buttons, and the banking of the round's coins on every way out.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/DataManager.h"
#include "core/GameData.h"
#include "core/GameStateManager.h"
#include "core/GameStatisticsManager.h"
#include "core/GameUIManager.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Canvas.h"
#include "foundation/FileExtend.h"
#include "gameplay/audio/SoundManager.h"
#include "scenes/content/Content.h"
#include "scenes/screens/ResultScreen.h"
#include "scenes/screens/UIScreens.h"
#include "support/game/GameFixture.h"
#include "support/game/QuietSound.h"
#include "ui/PopupMes.h"
#include "ui/UIGameOver.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

// One recorded ad request with the two strings the screen passed. Comparing them tells a test
// which button asked for the ad and for what.
struct AdAsk {
    std::string placement, item;
};

// Set-up builds the managers, a quiet sound and the screens, then swaps the two ad hooks of
// UIGameOver for lambdas that record a request and answer it inside the call. A test drives the
// screen through Lose, Win and the click methods, lets frames run, and then reads the state, the
// coins and the widgets.
class Result : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UISystem::SetScreenSize(1080, 1920);
        GameObject* managers = GameObject::Create("Managers");
        managers->AddComponent<GameStateManager>();
        auto* data = managers->AddComponent<DataManager>();
        data->configAsset = &Content::Config();
        data->charactersAsset = &Content::Characters();
        data->scenesAsset = &Content::Scenes();
        // The sound records are static and outlive a test. Without the clear, a sound left by an
        // earlier test could spoil a check such as lastPlayed being "" right after the offer
        // opens.
        SoundManager::allSounds.clear();
        SoundManager::lastPlayed.clear();
        testing_support::AddQuietSoundManager("SoundManager");
        root = CreateUIObject("UIRoot");
        root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<UIManager>();
        BuildUIScreens(root);
        BuildResultScreen(root);
        Frames(2);
        // Looked up after two frames have run on the built screens. A failed ASSERT ends SetUp and
        // Google Test then skips the test body, so no test runs with a null screen.
        screen = UIGameOver::instance();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(DataManager::UserData(), nullptr);
        // The base of the sums below: 1000 - 50 - 100 after two coin revives, 1000 + 120 after a
        // banked round, 1000 + 2500 after the x5 button.
        DataManager::UserData()->SetTotalCoin(1000);

        // The answer is given before the call returns, so the screen's callback runs inside the
        // click. videoAnswer is read at each request through the captured this, which lets a table
        // of cases change the answer between rounds.
        UIGameOver::ShowVideoReward = [this](std::function<void(AdEvent)> cb, const std::string& p,
                                             const std::string& i) {
            videos.push_back({p, i});
            cb(videoAnswer);
        };
        // The interstitial is declined each time, and the result panel has to come up all the
        // same.
        UIGameOver::ShowInterstitial = [this](std::function<void(AdEvent)> cb, const std::string& p,
                                              const std::string& i) {
            interstitials.push_back({p, i});
            cb(AdEvent::NotTimeToShow);
        };
    }
    // Both lambdas hold the fixture's this, and Google Test destroys the fixture after the test.
    // Left in place, the static hooks would refer to a dead object the next time they are called.
    void TearDown() override {
        UIGameOver::ShowVideoReward = &AdsManager::ShowVideoReward;
        UIGameOver::ShowInterstitial = &AdsManager::ShowInterstitial;
        GameTest::TearDown();
    }

    // A round lost: the state, then the screen, as the flow manager does it.
    void Lose(std::any data = {}) {
        // The state goes first because the end of the countdown shows the lose result only if the
        // current state is GameOver. The same data goes to both calls: empty, or a bool where true
        // rules out the revive.
        GameStateManager::GameOver(data);
        UIGameOver::Show(GameState::GameOver, data);
    }
    void Win() {
        GameStateManager::Complete();
        UIGameOver::Show(GameState::Complete, {});
    }
    // A panel that is still sliding in or out counts as not shown, since its status is then one of
    // the animation values.
    static bool Shown(UIAnimation* a) { return a->Status() == UIAnimStatus::IsShow; }
    // Looks at the parents too: a button switched on inside a hidden panel counts as inactive.
    static bool Active(Button* b) { return b->gameObject->activeInHierarchy(); }
    static int Coins() { return DataManager::UserData()->totalCoin(); }
    std::string Toast() const { return UIToast::instance()->message->text(); }
    // Waits for the offer's panel and the start of its countdown.
    void OfferOpen() {
        // A failed ASSERT in a helper returns from the helper alone, and the calling test goes on
        // with the failure recorded. The extra frame gives the countdown its first step, which
        // takes the label from "5" to "4".
        ASSERT_TRUE(RunUntil([this] { return Shown(screen->animContinue); }, 2));
        Frames(1);
    }

    GameObject* root = nullptr;
    UIGameOver* screen = nullptr;
    AdEvent videoAnswer = AdEvent::Success;
    // Requests in order of arrival. The fixture does not empty the lists, so a test with several
    // rounds clears them or looks at the last entry.
    std::vector<AdAsk> videos, interstitials;
};

// The data decides two things. A bool of either value brings the "sfx_type" sound, and true also
// rules out the offer, so the lose result comes up directly. With no data there is an offer and no
// such sound.
TEST_F(Result, LossOffersTheReviveUnlessTheRoundForbidsIt) {
    const struct {
        std::any data;
        bool offer;
        bool typeSound;
    } cases[] = {{std::any(), true, false}, {std::any(false), true, true}, {std::any(true), false, true}};
    for (const auto& c : cases) {
        // any_cast<bool> on an empty any throws std::bad_any_cast, so has_value is asked first.
        SCOPED_TRACE(c.data.has_value() ? (std::any_cast<bool>(c.data) ? "true" : "false") : "none");
        SoundManager::lastPlayed.clear();
        Lose(c.data);
        Seconds(1);
        EXPECT_EQ(SoundManager::lastPlayed == "sfx_type", c.typeSound) << SoundManager::lastPlayed;
        EXPECT_EQ(Shown(screen->animContinue), c.offer);
        EXPECT_EQ(Shown(screen->animLose), !c.offer);
        // While the offer is up the screen as a whole still counts as opening. It reaches IsShow
        // when a result is in place.
        EXPECT_EQ(screen->Status, c.offer ? UIAnimStatus::IsAnimationShow : UIAnimStatus::IsShow);
        EXPECT_EQ(interstitials.size(), c.offer ? 0u : 1u) << "the interstitial comes with a result only";
        // Leaves the screen hidden for the next case, since a Show on an open screen is dropped.
        screen->RestartClick();
        Seconds(1);
        EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
        interstitials.clear();
    }
}

TEST_F(Result, ASecondShowWhileOpenOrClosingIsIgnoredAndTheCountdownRunsOn) {
    Lose();
    OfferOpen();
    Seconds(2);
    const float used = screen->rebornElapsedTime;
    EXPECT_GT(used, 1.9f);
    UIGameOver::Show(GameState::GameOver, {});
    UIGameOver::Show(GameState::Complete, {});
    Frames(1);
    // A restart would put the time back near 0 and a stop would leave it equal to used, so
    // "greater" rules out both.
    EXPECT_GT(screen->rebornElapsedTime, used) << "the countdown was not restarted nor stopped";
    EXPECT_FALSE(Shown(screen->animWin));
    // The label gives the whole seconds left, rounded down: a little over 2 of the 5 seconds are
    // used, about 2.95 remain, and it reads 2.
    EXPECT_EQ(screen->rebornByCountDownText->text(), "2");

    screen->NoRebornClick();
    ASSERT_TRUE(RunUntil([this] { return screen->Status == UIAnimStatus::IsShow; }, 2));
    // Hide sets the closing status inside the call, so the Show that follows meets a screen on its
    // way out. That request is not kept for later either: a second on, the screen is hidden and
    // has no win panel.
    UIGameOver::Hide();
    EXPECT_EQ(screen->Status, UIAnimStatus::IsAnimationHide);
    UIGameOver::Show(GameState::Complete, {});
    Seconds(1);
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide) << "a Show while closing is dropped";
    EXPECT_FALSE(Shown(screen->animWin));
    UIGameOver::Show(GameState::Complete, {});
    Seconds(1);
    EXPECT_TRUE(Shown(screen->animWin)) << "once hidden it takes a result again";
}

TEST_F(Result, AShowForAnotherStateOrAHideWhileHiddenLeavesTheScreenUsable) {
    UIGameOver::Show(GameState::Play, {});
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide) << "nothing to show: the screen stays closed";
    bool done = false;
    // done is checked with no frame in between, so the callback has to run inside Hide. A caller
    // that waits for it would otherwise hang, as a hidden screen has no closing animation to
    // finish.
    UIGameOver::Hide([&] { done = true; });
    EXPECT_TRUE(done) << "a hidden screen has nothing to wait for";
    EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
    // A normal win at the end shows that neither call above left a status that would make the next
    // Show be dropped.
    Win();
    Seconds(1);
    EXPECT_TRUE(Shown(screen->animWin));
}

TEST_F(Result, CountdownLabelTicksFromFiveAndNoThanksShowsAfterOneSecond) {
    Lose();
    // No frame has run since Lose, so Show itself fills in the texts. The label starts at 5 and
    // turns to 4 on the first step, when slightly less than 5 seconds remain.
    EXPECT_EQ(screen->rebornByCountDownText->text(), "5");
    EXPECT_EQ(screen->rebornByDes->text(), "second change");
    EXPECT_EQ(screen->rebornByInfo->text(), "Try a lite bit!");
    OfferOpen();
    EXPECT_EQ(screen->rebornByCountDownText->text(), "4");
    EXPECT_FALSE(Active(screen->noThanksButton));
    EXPECT_EQ(SoundManager::lastPlayed, "") << "the first change is silent";
    // The extra 0.02 puts the time surely past the one-second mark, where the label goes to 3 and
    // the no-thanks button appears.
    Seconds(1.02f);
    EXPECT_EQ(screen->rebornByCountDownText->text(), "3");
    EXPECT_TRUE(Active(screen->noThanksButton));
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_timer_1");
    Seconds(1);
    EXPECT_EQ(screen->rebornByCountDownText->text(), "2");
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_timer_0");
    // About 2.05 of 5 seconds are used, so the fill is near 1 - 0.41 = 0.59. The tolerance of 0.02
    // equals 0.1 second of countdown, room for the frames spent on opening. The dot turns with the
    // fill: 0.59 * 360 is about 212 degrees.
    EXPECT_NEAR(screen->rebornByCountDownImage->fillAmount(), 1 - 2.05f / 5, 0.02f);
    EXPECT_NEAR(screen->rebornByCountDownImageDotTransform->localEulerAngles().z,
                screen->rebornByCountDownImage->fillAmount() * 360, 0.5f);
}

TEST_F(Result, CountdownStandsStillWhileAPopupOrALoadingToastIsUp) {
    Lose();
    OfferOpen();
    Seconds(1);
    // Each part below takes the time reached so far as its base, so the checks do not depend on
    // how many frames went before.
    float t = screen->rebornElapsedTime;

    PopupMes::Show("Quit", "Do you really want to quit?", "No", nullptr, "Yes", nullptr);
    Seconds(2);
    EXPECT_NEAR(screen->rebornElapsedTime, t, 0.02f) << "popup open";
    PopupMes::Hide();
    // Half a second passes but a gain of 0.2 is enough, because the countdown is held until the
    // box has finished closing.
    Seconds(0.5f);
    EXPECT_GT(screen->rebornElapsedTime, t + 0.2f) << "runs again once the box is gone";

    t = screen->rebornElapsedTime;
    UIToast::ShowLoading("Time to show ads... please wait!", 10);
    Seconds(2);
    EXPECT_NEAR(screen->rebornElapsedTime, t, 0.02f) << "loading toast";
    // The kind of toast matters, not its presence: with a notice in place of the loading toast the
    // time has to gain at least 0.8 of the second waited.
    UIToast::ShowNotice("Buff is acive!");
    Seconds(1);
    EXPECT_GT(screen->rebornElapsedTime, t + 0.8f) << "a notice does not hold it";
}

TEST_F(Result, CountdownEndShowsTheLoseResultOnlyWhileTheStateIsStillGameOver) {
    Lose();
    OfferOpen();
    Seconds(5.2f);
    EXPECT_FALSE(Shown(screen->animContinue));
    ASSERT_TRUE(RunUntil([this] { return screen->Status == UIAnimStatus::IsShow; }, 2));
    // The result counts as shown before its buttons are there, and the save goes with the buttons.
    // So the file must be absent here and present after the next 0.3 seconds.
    EXPECT_FALSE(std::filesystem::exists(FileExtend::FileNameToPath("GameData.gd")));
    Seconds(0.3f);
    EXPECT_TRUE(Shown(screen->animLose));
    EXPECT_FALSE(screen->moneyContainer->activeSelf()) << "hidden by the offer, not shown again by the result";
    ASSERT_EQ(interstitials.size(), 1u);
    EXPECT_EQ(interstitials[0].placement, "UIGameOver");
    EXPECT_EQ(interstitials[0].item, "result");
    EXPECT_TRUE(std::filesystem::exists(FileExtend::FileNameToPath("GameData.gd"))) << "saved when the buttons show";
    // Closes the screen. No revive was used, so the next loss gets an offer again.
    screen->BackClick();
    Seconds(1);

    // The round moved on before the countdown ended: the panel stays, no result.
    Lose();
    OfferOpen();
    // The state changes behind the open panel. The countdown still runs to its end but then finds
    // a state other than GameOver and shows no result.
    GameStateManager::Play();
    Seconds(6);
    EXPECT_TRUE(Shown(screen->animContinue));
    EXPECT_FALSE(Shown(screen->animLose));
    // 9999 is what an ended countdown leaves in the field, far above the five seconds a running
    // one can reach.
    EXPECT_EQ(screen->rebornElapsedTime, 9999);
}

TEST_F(Result, ThreeSkipTapsEndAFreshCountdownInAboutTwoSeconds) {
    Lose();
    OfferOpen();
    // Each tap takes about a second off: 5 - 3 leaves 2, so the end falls between the checks at
    // 1.8 and 2.2 seconds.
    for (int i = 0; i < 3; ++i) screen->rebornBySkipButton->onClick.Invoke();
    Seconds(1.8f);
    EXPECT_TRUE(Shown(screen->animContinue));
    Seconds(0.4f);
    EXPECT_EQ(screen->rebornElapsedTime, 9999) << "ended";
}

// The first coin revive costs 50: 120 coins leave 70, while 49 are one short and stay untouched.
// Gem goes through the free button and takes no coins. A failed payment leaves the state at
// GameOver and the offer open.
TEST_F(Result, RevivePaymentsFreeCoinsAndVideo) {
    const struct {
        const char* name;
        RebornBy by;
        AdEvent video;
        int coinsBefore;
        bool revives;
        int coinsAfter;
        const char* toast;
    } cases[] = {
        {"free", RebornBy::Free, AdEvent::Success, 1000, true, 1000, ""},
        {"gem is paid as free", RebornBy::Gem, AdEvent::Success, 1000, true, 1000, ""},
        {"coins", RebornBy::Gold, AdEvent::Success, 120, true, 70, ""},
        {"too few coins", RebornBy::Gold, AdEvent::Success, 49, false, 49, ""},
        {"video", RebornBy::Ads, AdEvent::Success, 1000, true, 1000, ""},
        {"video failed", RebornBy::Ads, AdEvent::Fail, 1000, false, 1000, "Something wrong, please try again...!"},
        {"video not ready", RebornBy::Ads, AdEvent::NotAvailable, 1000, false, 1000,
         "Video not ready, please try again...!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The offer shows a single pay button, chosen by rebornBy, so the field is set before the
        // round is lost.
        screen->rebornBy = c.by;
        videoAnswer = c.video;
        DataManager::UserData()->SetTotalCoin(c.coinsBefore);
        Lose();
        OfferOpen();
        Button* pay = c.by == RebornBy::Gold  ? screen->rebornByCoinButton
                      : c.by == RebornBy::Ads ? screen->rebornByAdsButton
                                              : screen->rebornByFreeButton;
        for (Button* b : {screen->rebornByCoinButton, screen->rebornByAdsButton, screen->rebornByFreeButton})
            EXPECT_EQ(Active(b), b == pay);
        if (c.by == RebornBy::Gold) {
            EXPECT_EQ(screen->rebornByCoinDes->text(), "-50");
        }
        pay->onClick.Invoke();
        Seconds(1);
        EXPECT_EQ(Coins(), c.coinsAfter);
        EXPECT_EQ(GameStateManager::CurrentState(), c.revives ? GameState::RebornContinue : GameState::GameOver);
        // Counts the revives taken. One is the limit here, which is why the second loss below goes
        // straight to the result.
        EXPECT_EQ(screen->rebornCount, c.revives ? 1 : 0);
        if (c.by == RebornBy::Ads) {
            ASSERT_FALSE(videos.empty());
            // Earlier cases leave their requests in the list, so the last entry is the one made by
            // this case.
            EXPECT_EQ(videos.back().placement, "reborn");
            EXPECT_EQ(videos.back().item, "");
        }
        // An empty toast in the table means that the text is not checked, not that no toast may
        // appear.
        if (*c.toast) {
            EXPECT_EQ(Toast(), c.toast);
        }
        if (c.revives) {
            EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
            // The revived round is lost again: no second offer.
            Lose();
            Seconds(1);
            EXPECT_TRUE(Shown(screen->animLose));
        } else {
            EXPECT_TRUE(Shown(screen->animContinue)) << "the offer stays and its countdown goes on";
            EXPECT_GT(screen->rebornElapsedTime, 0.9f);
        }
        // Leaving by restart sets rebornCount back to 0 and hides the screen, so the next case
        // gets a fresh offer.
        screen->RestartClick();
        Seconds(1);
        UIToast::Hide();
        Seconds(0.5f);
    }
}

// The price is 50 times the number of the revive: 50, then 100, which leaves 850 of 1000 coins.
// Checkpoint rounds differ in the text of the offer and in the state a revive leads to.
TEST_F(Result, CoinReviveCostsMoreEachTimeAndCheckpointRoundsResumeThere) {
    screen->rebornBy = RebornBy::Gold;
    // Makes room for a second revive. With a limit of one the second loss would go to the result
    // and the price of 100 would not be seen.
    screen->rebornCountMax = 2;
    DataManager::GameConfig()->rebornType = RebornType::Checkpoint;
    Lose();
    OfferOpen();
    EXPECT_EQ(screen->rebornByDes->text(), "from last checkpoint");
    screen->RebornByCoinClick();
    Seconds(1);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::RebornCheckPoint);
    Lose();
    OfferOpen();
    EXPECT_EQ(screen->rebornByCoinDes->text(), "-100");
    screen->RebornByCoinClick();
    Seconds(1);
    EXPECT_EQ(Coins(), 1000 - 50 - 100);
    EXPECT_EQ(screen->rebornCount, 2);
}

TEST_F(Result, ResultButtonsComeAtOnceAndTheLeaveButtonsAfterTheirDelay) {
    // Pointers to members let the table name the buttons once and apply them to the screen later.
    // After a loss, type 1 brings the plain next button, 2 the one by video, and -3 is treated as
    // 1. In review neither a next button nor the back button comes.
    const struct {
        const char* name;
        bool win;
        int nextGameType;
        bool review;
        std::vector<Button * UIGameOver::*> atOnce, later;
    } cases[] = {
        {"win", true, 2, false, {&UIGameOver::x5Button}, {&UIGameOver::noScaleButton, &UIGameOver::backButton}},
        {"loss, plain next",
         false,
         1,
         false,
         {&UIGameOver::nextButton},
         {&UIGameOver::restartButton, &UIGameOver::backButton}},
        {"loss, next by video",
         false,
         2,
         false,
         {&UIGameOver::nextButtonByAd},
         {&UIGameOver::restartButton, &UIGameOver::backButton}},
        {"loss, a stored negative type reads 1",
         false,
         -3,
         false,
         {&UIGameOver::nextButton},
         {&UIGameOver::restartButton, &UIGameOver::backButton}},
        {"loss in review", false, 2, true, {}, {&UIGameOver::restartButton}},
    };
    const std::vector<Button* UIGameOver::*> all = {&UIGameOver::x5Button,      &UIGameOver::noScaleButton,
                                                    &UIGameOver::nextButton,    &UIGameOver::nextButtonByAd,
                                                    &UIGameOver::restartButton, &UIGameOver::backButton};
    auto count = [](const std::vector<Button * UIGameOver::*>& list, Button* UIGameOver::*b) {
        return std::count(list.begin(), list.end(), b);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataManager::GameConfig()->SetNextGameType(c.nextGameType);
        GameUIManager::InReview = c.review;
        screen->rebornCount = 1;  // no offer
        if (c.win)
            Win();
        else
            Lose();
        ASSERT_TRUE(RunUntil([this] { return screen->Status == UIAnimStatus::IsShow; }, 2));
        Seconds(0.3f);
        // All six buttons are compared, so one that comes too early fails just like one that does
        // not come.
        for (auto b : all) EXPECT_EQ(Active(screen->*b), count(c.atOnce, b) > 0) << (screen->*b)->gameObject->name;
        Seconds(3);
        // Adding the two counts demands that the early buttons are still there when the late ones
        // join them.
        for (auto b : all)
            EXPECT_EQ(Active(screen->*b), count(c.atOnce, b) + count(c.later, b) > 0) << (screen->*b)->gameObject->name;
        screen->RestartClick();
        Seconds(1);
    }
}

// Banking adds cashEarn to the coins and sets it to 0, so a further way out has nothing left to
// add. 1000 + 120 gives 1120, and x5 gives 1000 + 5 * 120 = 1600. A refused video for the next
// game still banks the 120 and keeps the screen open, while a failed x5 banks nothing.
TEST_F(Result, EveryWayOutBanksTheRoundsCoinsOnce) {
    auto scenes = DataManager::ScenesAsset();
    auto first = DataManager::CurrentScene();
    auto second = scenes->GetNextIndex(first->index);
    ASSERT_NE(first, second);
    const struct {
        const char* name;
        bool win;
        void (UIGameOver::*click)();
        AdEvent video;
        GameState state;
        int coins;  // from 1000 with 120 earned
        bool leaves;
    } cases[] = {
        {"back", false, &UIGameOver::BackClick, AdEvent::Success, GameState::Idle, 1120, true},
        {"restart", false, &UIGameOver::RestartClick, AdEvent::Success, GameState::Restart, 1120, true},
        {"next", false, &UIGameOver::NextClick, AdEvent::Success, GameState::LoadGame, 1120, true},
        {"next by video", false, &UIGameOver::NextByAdClick, AdEvent::Success, GameState::LoadGame, 1120, true},
        {"next by video failed", false, &UIGameOver::NextByAdClick, AdEvent::NotAvailable, GameState::GameOver, 1120,
         false},
        {"no thanks after a win", true, &UIGameOver::NextClick, AdEvent::Success, GameState::LoadGame, 1120, true},
        {"x5", true, &UIGameOver::ScaleCashX5Click, AdEvent::Success, GameState::LoadGame, 1600, true},
        {"x5 failed", true, &UIGameOver::ScaleCashX5Click, AdEvent::Fail, GameState::Complete, 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that went on to the next game leaves the second scene current, so the start is
        // set again each time.
        DataManager::SetCurrentScene(first);
        DataManager::UserData()->SetTotalCoin(1000);
        GameStatisticsManager::cashEarn = 120;
        videoAnswer = c.video;
        videos.clear();
        screen->rebornCount = 1;
        if (c.win)
            Win();
        else
            Lose();
        Seconds(1);
        if (c.win) {
            EXPECT_EQ(screen->txtX5Coin->text(), "600");
        }
        UIGameOver* shown = screen;  // through a local: GCC 12's UBSan misreads a member pointer called on a member
        (shown->*c.click)();
        Seconds(1);
        EXPECT_EQ(Coins(), c.coins);
        // On the disk at once: a crash after leaving the screen loses none of them.
        std::optional<GameData> saved = FileExtend::LoadData<GameData>("GameData");
        ASSERT_TRUE(saved && saved->user);
        EXPECT_EQ(saved->user->coin, c.coins);
        // A total of 1000 marks the case that banked nothing; there the round's 120 must still be
        // waiting for another button.
        EXPECT_EQ(GameStatisticsManager::cashEarn, c.coins == 1000 ? 120 : 0);
        EXPECT_EQ(GameStateManager::CurrentState(), c.state);
        EXPECT_EQ(screen->Status, c.leaves ? UIAnimStatus::IsHide : UIAnimStatus::IsShow);
        if (c.leaves) {
            EXPECT_EQ(screen->rebornCount, 0);
        }
        if (c.state == GameState::LoadGame) {
            EXPECT_EQ(DataManager::CurrentScene(), second);
            // any_cast throws on another type, so the scene has to travel as a
            // shared_ptr<SceneData>.
            EXPECT_EQ(std::any_cast<std::shared_ptr<SceneData>>(GameStateManager::stateChangedData), second);
        }
        if (c.click == &UIGameOver::NextByAdClick) {
            ASSERT_EQ(videos.size(), 1u);
            EXPECT_EQ(videos[0].placement, "UIGameOver");
            // The item is the scene being left, not the one the video leads to.
            EXPECT_EQ(videos[0].item, first->id);
        }
        if (c.click == &UIGameOver::ScaleCashX5Click) {
            ASSERT_EQ(videos.size(), 1u);
            EXPECT_EQ(videos[0].placement, "ads_X5_coin_by_ads");
            EXPECT_EQ(videos[0].item, "cash");
        }
        if (c.video != AdEvent::Success) {
            // The two refusals, Fail and NotAvailable, have different texts that share the words
            // "try again".
            EXPECT_NE(Toast().find("try again"), std::string::npos) << Toast();
        } else if (!videos.empty()) {
            EXPECT_EQ(Toast(), "Thanks for watching video...!");
        }
        if (!c.leaves) {
            // A screen that stayed open is closed here, or the Show of the next case would be
            // dropped.
            screen->RestartClick();
            Seconds(1);
        }
        UIToast::Hide();
        Seconds(0.5f);
    }
}

TEST_F(Result, WinShowsTheLevelTheRoundsCoinsAndFiveTimesThem) {
    DataManager::UserData()->level = 3;
    GameStatisticsManager::cashEarn = 500;
    Win();
    Seconds(1);
    // The label is the stored level plus one, so 3 reads as 4.
    EXPECT_EQ(screen->txtLevel->text(), "CHALLENGE 4");
    EXPECT_EQ(screen->txtCoin->text(), "+500");
    EXPECT_EQ(screen->txtX5Coin->text(), "2500");
    EXPECT_TRUE(screen->moneyContainer->activeSelf());
    screen->x5Button->onClick.Invoke();
    Seconds(1);
    // A total of 4000 would mean that the plain 500 had been added on top of the 2500.
    EXPECT_EQ(Coins(), 1000 + 2500) << "five times the round's coins, not banked before";
    EXPECT_EQ(Toast(), "Thanks for watching video...!");
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(Result, NextGameWrapsFollowsReviewModeAndFallsBackToTheLeastPlayed) {
    auto scenes = DataManager::ScenesAsset();
    std::vector<std::shared_ptr<SceneData>> withId;
    for (auto& s : scenes->list)
        if (!s->id.empty()) withId.push_back(s);
    ASSERT_GE(withId.size(), 2u);
    // Starts from the last scene that has an id, the place where the search for a next one has to
    // wrap round.
    DataManager::SetCurrentScene(withId.back());
    EXPECT_EQ(screen->nextGame(), scenes->GetNextIndex(withId.back()->index));
    EXPECT_EQ(screen->_nextGame, screen->nextGame());

    // In review mode the answer is one fixed scene instead of the one after the current.
    GameUIManager::InReview = true;
    EXPECT_EQ(screen->nextGame(), scenes->GetSceneById("12_Battle_Bomb"));
    GameUIManager::InReview = false;

    // Without any scene there is nothing to go to: "next" restarts the same round.
    GameStatisticsManager::cashEarn = 10;
    scenes->list.clear();
    scenes->current = nullptr;
    EXPECT_EQ(screen->nextGame(), nullptr);
    screen->rebornCount = 1;
    Lose();
    Seconds(1);
    screen->NextClick();
    // No frame runs after the click, so both the restart and the banking of the 10 coins have to
    // happen inside it.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Restart);
    EXPECT_EQ(Coins(), 1010);
}

}  // namespace
