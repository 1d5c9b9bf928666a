// The meta game's return hooks in the real main scene (no round): the daily reward row across simulated days,
// its payouts and the way back to the menu, the star-collection reward and its carry-over, the rate schedule and
// the feedback form.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "core/CharactersAsset.h"
#include "core/CoinManager.h"
#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Preferences.h"
#include "sdk/Services.h"
#include "services/FirebaseHelper.h"
#include "support/game/RoundFixture.h"
#include "ui/DailyLoginUI.h"
#include "ui/PopupDailyLogin.h"
#include "ui/PopupFeedback.h"
#include "ui/PopupRate.h"
#include "ui/PopupReward.h"
#include "ui/UIGameOver.h"
#include "ui/UIMainScreen.h"
#include "ui/UIReward.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {

// Puts each test in the loaded main scene with the menu showing and the clock held at a chosen
// local time. Tests move time with SetNow and then ask the popup to refill.
class MetaPopups : public testing_support::RoundTest {
protected:
    void SetUp() override {
        RoundTest::SetUp();
        Clock::SetLocalOffsetForTests(TimeSpan());  // local time is UTC here
        // Set before the scene loads, so code that reads the time while loading gets this hour. At
        // 23:00 the next 07:00 is eight hours off, which tells a fixed daily hour apart from a
        // 24-hour wait.
        SetNow(DateTime(2026, 3, 10, 23, 0, 0));
        LoadMain();
        GameStateManager::Idle();  // no start-up flow here: the menu is shown by hand
        UIMainScreen::Show();
        ASSERT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsShow; }, 5));
        daily = PopupDailyLogin::instance();
        ASSERT_NE(daily, nullptr);
    }
    void TearDown() override {
        // The clock override and the URL hook are static and would carry over into later tests;
        // the hook also captures locals of the test that set it.
        Clock::ResetForTests();
        Platform::SetOpenURLHookForTests(nullptr);
        RoundTest::TearDown();
    }
    // Marks the value as local time; with the zero offset from SetUp the same figures are also
    // UTC.
    static void SetNow(DateTime local) { Clock::SetOverrideForTests(local.SpecifyKind(DateTimeKind::Local)); }
    static int Coins() { return CoinManager::totalCoin(); }
    // Days count from 0 here, so day 1 of the row is index 0 and the last card is index 6.
    static RewardStatus StatusOf(int day) { return PopupDailyLogin::instance()->list.at((size_t)day)->data->status(); }
    // Opens the popup from the menu and lets it come in.
    void Open() {
        // Show only starts the animation, so the wait is needed before the popup's state is
        // checked. A failed ASSERT in a helper like this ends the helper, not the test that called
        // it.
        daily->Show();
        ASSERT_TRUE(RunUntil([&] { return daily->anim->Status() == UIAnimStatus::IsShow; }, 2));
    }
    // Closes the reward popup the claim opened, and waits for the daily popup to close after it.
    void TakeReward() {
        ASSERT_TRUE(RunUntil([] { return PopupReward::Status() == UIAnimStatus::IsShow; }, 2)) << "the reward shows";
        // Declines the reward popup's further offer. The claim has already paid its coins by then,
        // and the daily popup closes on its own afterwards.
        PopupReward::instance()->noThanksButton->onClick.Invoke();
        ASSERT_TRUE(RunUntil([&] { return daily->anim->Status() == UIAnimStatus::IsHide; }, 3));
        // Leaves time for what follows the hide, as the first test checks for the Idle state right
        // after this returns.
        Frames(2);
    }
    PopupDailyLogin* daily = nullptr;
};

TEST_F(MetaPopups, TheDailyRowOpensOneCardADayAfterSevenAndPaysItsValue) {
    Preferences::DeleteKey("lastClaimTime");  // a new player
    Open();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None) << "the menu takes no taps meanwhile";
    EXPECT_EQ(StatusOf(0), RewardStatus::CanClaim);
    EXPECT_TRUE(daily->notices.at(0)->activeSelf()) << "the badge";
    EXPECT_TRUE(daily->claimX2Button->gameObject->activeSelf());
    EXPECT_FALSE(daily->claimButton->gameObject->activeSelf()) << "the plain claim comes 1.5 s later";
    // Just past the 1.5 s delay of the plain claim button.
    Seconds(1.6f);
    EXPECT_TRUE(daily->claimButton->gameObject->activeSelf());

    const int before = Coins();
    daily->claimButton->onClick.Invoke();
    EXPECT_EQ(Coins(), before + 200) << "day 1 pays its coins";
    EXPECT_EQ(StatusOf(0), RewardStatus::IsClaimed);
    // The claim is stored as 07:00 of its day, not as 23:00. A day after that is 07:00 on 11
    // March, so 06:59 is too early below and 07:01 is late enough.
    EXPECT_EQ(PopupDailyLogin::lastClaimTime(), DateTime(2026, 3, 10, 7, 0, 0));
    EXPECT_EQ(StatusOf(1), RewardStatus::NotTime) << "the coin change's refill opened nothing";
    TakeReward();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle) << "back to the menu it was opened from";

    // Claimed at 23:00: the next card opens after 07:00 the day after, not 24 hours later.
    SetNow(DateTime(2026, 3, 11, 6, 59, 0));
    // Moving the clock does not update the cards in this test; the refill compares them with the
    // new time.
    daily->FillData();
    EXPECT_EQ(StatusOf(1), RewardStatus::NotTime);
    EXPECT_FALSE(daily->notices.at(0)->activeSelf());
    SetNow(DateTime(2026, 3, 11, 7, 1, 0));
    daily->FillData();
    EXPECT_EQ(StatusOf(1), RewardStatus::CanClaim);
}

TEST_F(MetaPopups, TheLastCardKeepsItsRewardUntilClaimedThenTheRowStartsOver) {
    // Sets up the last day by hand, with six cards claimed and the seventh waiting, instead of
    // playing through a week.
    for (int i = 0; i < 6; ++i) daily->list.at((size_t)i)->data->SetStatus(RewardStatus::IsClaimed);
    daily->list.at(6)->data->SetStatus(RewardStatus::CanClaim);
    // With no claim time stored a claim is due, so only the unclaimed last card keeps the refill
    // from starting a new row.
    Preferences::DeleteKey("lastClaimTime");
    daily->FillData();
    EXPECT_EQ(StatusOf(6), RewardStatus::CanClaim) << "a refill does not take the last day away";
    EXPECT_EQ(StatusOf(0), RewardStatus::IsClaimed);
    Open();
    const int before = Coins();
    // The plain button is still hidden at this point, but its click event is invoked directly and
    // does not wait for it to appear.
    daily->claimButton->onClick.Invoke();
    EXPECT_EQ(Coins(), before + 1500);
    TakeReward();
    // The last claim was on 10 March, so by now the next opening has passed. With all seven cards
    // claimed, the refill opens the first and sets the other six back to waiting.
    SetNow(DateTime(2026, 3, 12, 8, 0, 0));
    daily->FillData();
    EXPECT_EQ(StatusOf(0), RewardStatus::CanClaim) << "a new week";
    for (int i = 1; i < 7; ++i) EXPECT_EQ(StatusOf(i), RewardStatus::NotTime);
}

TEST_F(MetaPopups, ADoubledClaimPaysTwiceAndAVipWatchesNoVideo) {
    // Set before the popup opens, since the button's text and icon are checked as soon as it is
    // showing.
    DataManager::UserData()->isVIP = true;
    Preferences::DeleteKey("lastClaimTime");
    Open();
    EXPECT_EQ(daily->claimX2ButtonSub->text(), "VIP ACCESS");
    EXPECT_FALSE(daily->claimX2ButtonIcon->activeSelf());
    const int before = Coins();
    daily->claimX2Button->onClick.Invoke();
    // Twice the 200 coins of day 1, paid at the click itself with no video in between.
    EXPECT_EQ(Coins(), before + 400);
    EXPECT_FALSE(PopupReward::instance()->claimButton->gameObject->activeSelf()) << "nothing more to double";
    TakeReward();
}

TEST_F(MetaPopups, AClaimTimeThatDoesNotReadCountsAsNoClaim) {
    Preferences::SetString("lastClaimTime", "31/31/20xx 99:99");
    // Text that does not parse gives a date far in the past, so a claim counts as due and the
    // player is not locked out.
    EXPECT_EQ(PopupDailyLogin::lastClaimTime(), DateTime(1999, 1, 1));
    EXPECT_TRUE(PopupDailyLogin::IsCanClaim());
    // A waiting card asked directly claims nothing.
    DailyLoginUI* card = daily->list.at(3);
    EXPECT_EQ(card->Claim(), nullptr);
}

TEST_F(MetaPopups, TheFirstMenuOfARunWithARewardWaitingOpensThePopupOnce) {
    // SetUp has already shown the menu once, and that must not have used up the popup's one
    // opening. The menu is therefore hidden and shown again with a reward waiting.
    Preferences::DeleteKey("lastClaimTime");
    UIMainScreen::Hide();
    ASSERT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsHide; }, 2));
    UIMainScreen::Show();
    ASSERT_TRUE(RunUntil([&] { return daily->anim->Status() == UIAnimStatus::IsShow; }, 3));
    // Closed without claiming, so a reward still waits at the next menu and only the once-per-run
    // rule can keep the popup shut.
    daily->Hide();
    ASSERT_TRUE(RunUntil([] { return GameStateManager::CurrentState() == GameState::Idle; }, 2));
    UIMainScreen::Hide();
    ASSERT_TRUE(RunUntil([] { return UIMainScreen::Status() == UIAnimStatus::IsHide; }, 2));
    UIMainScreen::Show();
    // Nothing signals that a popup stayed away, so a second is run to give it the chance to open.
    Seconds(1);
    EXPECT_EQ(daily->anim->Status(), UIAnimStatus::IsHide) << "once per run";
    EXPECT_TRUE(daily->notices.at(0)->activeSelf()) << "the badge still says a reward waits";
}

// ---- stars ----

class StarReward : public MetaPopups {
protected:
    // Adds the star screen to the menu set up by the base fixture, and fails early if the scene
    // has none.
    void SetUp() override {
        MetaPopups::SetUp();
        stars = GameObject::FindObjectOfType<UIReward>(true);
        ASSERT_NE(stars, nullptr);
    }
    void Give(int n) {
        // Reset for each show, so the count covers only the callbacks of the latest one.
        done = 0;
        stars->Show(n, [this] { ++done; });
        // Waits out the counting: a fixed 0.3 s, 0.25 s for each star given, and 0.125 s for each
        // collected star plus one. For five stars the first two parts make 1.55 s. The collected
        // count is read after Show, so it includes whatever Show has already changed.
        Seconds(0.3f + n * 0.25f + 0.125f * (stars->collected() + 1));
    }
    UIReward* stars = nullptr;
    int done = 0;
};

TEST_F(StarReward, TenStarsEarnTheCheapestLockedCharacterAndTheRestCarriesOverOnce) {
    // 8 stored and 5 given make 13; a reward costs ten, so 3 carry over.
    Preferences::SetInt("collected_stars", 8);
    Give(5);
    EXPECT_EQ(stars->collected(), 13);
    EXPECT_EQ(stars->nextValue, 3);
    EXPECT_FALSE(stars->processStatus->gameObject->activeSelf()) << "no figure at the threshold";
    EXPECT_TRUE(stars->claimButton->gameObject->activeSelf());
    ASSERT_TRUE(stars->reward);
    // Kept in a local because the claim moves the screen on to its next reward.
    auto reward = stars->reward;
    EXPECT_FALSE(reward->isUnlocked);
    stars->claimButton->onClick.Invoke();
    EXPECT_TRUE(reward->isUnlocked);
    EXPECT_EQ(DataManager::CharactersAsset()->Current(), reward) << "worn at once";
    // Still 13 less 10; adding the carried 3 again would give 6.
    EXPECT_EQ(stars->collected(), 3) << "the carried stars are not added a second time";
    EXPECT_EQ(Preferences::GetInt("claimpedstars"), 1);
    EXPECT_EQ(done, 1);
    EXPECT_NE(stars->reward, reward) << "the next reward is another";
}

TEST_F(StarReward, CarryOverIsClampedADeclineKeepsTheRestAndAVipSeesNothing) {
    Give(25);
    // 25 less 10 would leave 15, but the carry-over stops at 9, one short of another reward.
    EXPECT_EQ(stars->nextValue, 9);
    stars->noThankButton->onClick.Invoke();
    // Declining costs the ten stars as well; only the clamped rest stays.
    EXPECT_EQ(stars->collected(), 9);
    EXPECT_EQ(done, 1);

    DataManager::UserData()->isVIP = true;
    Give(3);
    // Give set the count back to 0, so this 1 belongs to the show just made: the callback still
    // runs although nothing is shown, and the total stays at 9 instead of rising to 12.
    EXPECT_EQ(done, 1) << "onHide at once";
    EXPECT_EQ(stars->collected(), 9);
}

TEST_F(StarReward, WithEveryCharacterUnlockedTheRewardIsAThousandCoins) {
    // With no locked character left to earn, the reward falls back to coins.
    for (auto& c : DataManager::CharactersAsset()->list) c->isUnlocked = true;
    // 9 and 1 make exactly ten, so reaching the threshold is enough; it need not be passed.
    Preferences::SetInt("collected_stars", 9);
    Give(1);
    ASSERT_TRUE(stars->reward);
    EXPECT_EQ(stars->reward->id, UIReward::CoinRewardId);
    const int before = Coins();
    stars->claimButton->onClick.Invoke();
    EXPECT_EQ(Coins(), before + 1000);
}

TEST_F(StarReward, AWonRoundBringsOneStarOverTheResultScreenAndLeavingTakesItAway) {
    GameStateManager::Complete();
    UIGameOver::Show(GameState::Complete, {});
    ASSERT_TRUE(RunUntil([&] { return stars->Status() == UIAnimStatus::IsShow; }, 4)) << "after the win is shown";
    // Waited for separately, as the star is added only some time after the screen shows.
    ASSERT_TRUE(RunUntil([&] { return stars->collected() == 1; }, 2));
    ASSERT_TRUE(RunUntil([&] { return stars->Status() == UIAnimStatus::IsHide; }, 4)) << "a moment, then gone";
    // The next win, left at once for the menu.
    GameStateManager::Idle();
    GameStateManager::Complete();
    UIGameOver::Hide();
    UIGameOver::Show(GameState::Complete, {});
    ASSERT_TRUE(RunUntil([&] { return stars->Status() == UIAnimStatus::IsShow; }, 4));
    // Called while the star screen is up. The limit of 1 below is shorter than the 4 allowed for
    // closing by itself, so leaving has to close it.
    GameStateManager::Idle();
    ASSERT_TRUE(RunUntil([&] { return stars->Status() == UIAnimStatus::IsHide; }, 1));
}

// ---- rate and feedback ----

class RateAndFeedback : public MetaPopups {
protected:
    void SetUp() override {
        MetaPopups::SetUp();
        sdk::Services::Start();  // analytics lines reach the data folder
        rate = GameObject::FindObjectOfType<PopupRate>(true);
        feedback = PopupFeedback::instance();
        ASSERT_TRUE(rate && feedback);
        // Runs the analytics check to its end, so its status is settled before a test begins; the
        // feedback test depends on it being initialized.
        auto check = UIMainScreen::Instance()->StartCoroutine(FirebaseHelper::DoCheckStatus(false, 2.5f));
        RunUntil([&] { return !check.IsRunning(); }, 5);
    }
    // A won round's result with these counts (the statistics count the win itself on Complete).
    void Won(int wins, int64_t seconds) {
        // Comes before the two counts because completing a round changes the statistics; set
        // earlier, they would be off by that win.
        GameStateManager::Complete();
        DataManager::UserData()->totalWin = wins;
        DataManager::UserData()->totalTimePlay = seconds;
        rate->CheckToShow();
        // Lets the popup finish its animation, so a test can check for shown or hidden directly.
        Seconds(1);
    }
    std::vector<nlohmann::json> Sent(const std::string& name) {
        // Flushed first so that events still held back are in the file. The file is not cleared
        // between calls, so the counts add up over a test.
        sdk::Services::Flush();
        std::vector<nlohmann::json> out;
        std::ifstream in(dataDir + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            // With exceptions off, a line that does not parse gives a discarded value, which is
            // not an object and is skipped.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("type", "") == "event" && j.value("name", "") == name) out.push_back(j);
        }
        return out;
    }
    PopupRate* rate = nullptr;
    PopupFeedback* feedback = nullptr;
};

TEST_F(RateAndFeedback, ShownAfterTwoWinsOrTwoHundredSecondsThenFourOnceARun) {
    Won(1, 150);
    EXPECT_EQ(rate->status(), UIAnimStatus::IsHide) << "1 win and 150 s";
    // Wins stay at 1 and only the time reaches its limit, so either count is enough alone.
    Won(1, 200);
    EXPECT_EQ(rate->status(), UIAnimStatus::IsShow);
    // The first showing moves the win threshold from 2 to 4.
    EXPECT_EQ(PopupRate::WinToShow(), 4);
    rate->closeButton->onClick.Invoke();
    ASSERT_TRUE(RunUntil([&] { return feedback->status() == UIAnimStatus::IsShow; }, 2)) << "closing asks why";
    EXPECT_EQ(Sent("rate_close").size(), 1u);
    feedback->Hide();
    Seconds(0.5f);
    // Five wins pass the new threshold, so only the once-per-run flag holds the popup back;
    // clearing it below brings the popup up with the same counts.
    Won(5, 500);
    EXPECT_EQ(rate->status(), UIAnimStatus::IsHide) << "once per run";
    PopupRate::IsShowed = false;  // the next run
    Won(5, 500);
    EXPECT_EQ(rate->status(), UIAnimStatus::IsShow);
    EXPECT_EQ(PopupRate::WinToShow(), -1) << "never again";
}

TEST_F(RateAndFeedback, ARatingCountsOnlyWhenTheStorePageOpened) {
    std::vector<std::string> opened;
    bool storeOpens = false;
    // Takes the place of opening the page: it records the last argument, which holds the address,
    // and answers with a flag captured by reference, so changing the flag later changes the next
    // answer.
    Platform::SetOpenURLHookForTests([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return storeOpens;
    });
    rate->ForceShowToTest();
    ASSERT_TRUE(RunUntil([&] { return rate->status() == UIAnimStatus::IsShow; }, 2));
    rate->submitButton->onClick.Invoke();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find("/store/apps/details?id="), std::string::npos) << opened[0];
    // A failed opening leaves no trace: no rating stored and no event sent, so the second try
    // counts as the first.
    EXPECT_FALSE(PopupRate::IsRated());
    EXPECT_EQ(Sent("rate_submit").size(), 0u);
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
    EXPECT_EQ(rate->status(), UIAnimStatus::IsShow) << "the popup stays for another try";
    storeOpens = true;
    rate->submitButton->onClick.Invoke();
    EXPECT_TRUE(PopupRate::IsRated());
    EXPECT_EQ(Sent("rate_submit").size(), 1u);
}

TEST_F(RateAndFeedback, FeedbackGoesOutAsTypedOnlyWhenAnalyticsIsReady) {
    // Longer than the 100 characters that are sent, so the check below sees the cut.
    const std::string text(150, 'x');
    // Used for both the ready and the unavailable case. The popup closes in both, so only the
    // toast and the sent events tell them apart.
    auto submit = [&] {
        PopupFeedback::ShowFeedback(0);
        ASSERT_TRUE(RunUntil([&] { return feedback->status() == UIAnimStatus::IsShow; }, 2));
        feedback->contentFeedback->SetText(text);
        feedback->submitFeedbackButton->onClick.Invoke();
        ASSERT_TRUE(RunUntil([&] { return feedback->status() == UIAnimStatus::IsHide; }, 2));
        Frames(2);
    };
    // Checked first because otherwise the first submission would already take the path of the
    // second.
    ASSERT_EQ(FirebaseHelper::AnalyticStatus.load(), FirebaseStatus::Initialized);
    submit();
    auto sent = Sent("feedback");
    ASSERT_EQ(sent.size(), 1u);
    bool bundle = false;
    // The parameters are a list of name and value pairs, so each is found by its name and not by
    // position.
    for (const auto& p : sent[0]["params"]) {
        if (p.value("name", "") == "appBundleID") bundle = true;
        if (p.value("name", "") == "content") {
            EXPECT_EQ(p["value"].get<std::string>().size(), 100u);
        }
    }
    EXPECT_TRUE(bundle) << "the parameter keeps its capitals";
    EXPECT_EQ(UIToast::toastType, ToastType::Loading) << "the thanks";

    FirebaseHelper::AnalyticStatus = FirebaseStatus::UnAvailable;
    submit();
    // The file still holds the event of the first submission, so a count of 1 means the second
    // added none.
    EXPECT_EQ(Sent("feedback").size(), 1u) << "nothing more went out";
    EXPECT_EQ(UIToast::toastType, ToastType::Error);
}

}  // namespace
