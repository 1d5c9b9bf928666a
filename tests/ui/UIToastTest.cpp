/*
 * Takes the toast banner through its life: a facade call picks kind, time, icon and sound, the
 * banner slides in, a countdown runs, and the banner slides out and is switched off. Most of the
 * cases ask for another toast, or for an end, in one of these phases, because the right answer
 * differs between sliding in, standing still and sliding out. Status and remaining time are
 * static, while texts, icons and positions are read from the toast object. The waits are chosen
 * just before and just after each change, so altered durations need new numbers here.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/ui/ScreensFixture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

class Toast : public testing_support::ScreensTest {
protected:
    bool BannerUp() const { return toast->contentTransform->gameObject->activeSelf(); }
    bool Overlay() const { return toast->deActive->activeSelf(); }
    Vector2 BannerPos() const { return toast->contentTransform->anchoredPosition(); }
    std::string Shown() const { return toast->message->text(); }
};

struct FacadeCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*show)();
    ToastType type;
    float time;
    // A pointer to member, since the table is built before a toast exists; the test applies it to
    // the fixture's toast.
    UIToast::SpritePtr UIToast::*icon;
    const char* sound;  // "" : none
};

// Found by the test framework through the argument's namespace; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FacadeCase& c, std::ostream* os) { *os << c.name; }

class ToastFacade : public Toast, public ::testing::WithParamInterface<FacadeCase> {};

TEST_P(ToastFacade, PicksKindTimeIconSoundAndOverlay) {
    const FacadeCase& c = GetParam();
    c.show();
    EXPECT_EQ(UIToast::toastType, c.type);
    // Despite its name this holds the time left: a notice starts at 3 s and is one frame lower
    // when the call returns.
    EXPECT_FLOAT_EQ(UIToast::elapsedTime, c.time - Time::deltaTime) << "the countdown's first step runs at once";
    EXPECT_EQ(toast->iconImage->sprite(), toast->*c.icon);
    EXPECT_EQ(SoundManager::lastPlayed, c.sound);
    EXPECT_EQ(Overlay(), c.type == ToastType::Loading) << "only a loading toast blocks input";
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsAnimationShow);
    Seconds(0.25f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    // The notice row passes blanks in front and a line break behind, so this also checks that both
    // ends are trimmed.
    EXPECT_EQ(Shown(), "Hello there");
}

// The final argument turns each row's name into the test's name, so names must be unique and hold
// just letters and digits.
INSTANTIATE_TEST_SUITE_P(Kinds, ToastFacade,
                         ::testing::Values(FacadeCase{"Notice", [] { UIToast::ShowNotice("  Hello there \n"); },
                                                      ToastType::Notification, 3.0f, &UIToast::iconNotification,
                                                      "sfx_toast_notice"},
                                           FacadeCase{"Error", [] { UIToast::ShowError("Hello there"); },
                                                      ToastType::Error, 5.0f, &UIToast::iconError, "sfx_toast_error"},
                                           FacadeCase{"Unlock", [] { UIToast::ShowUnlock("Hello there"); },
                                                      ToastType::Unlock, 5.0f, &UIToast::iconUnlock, "sfx_unlock"},
                                           FacadeCase{"Loading", [] { UIToast::ShowLoading("Hello there", 2.0f); },
                                                      ToastType::Loading, 2.0f, &UIToast::iconLoading, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Toast, SlidesInFromItsHiddenPlaceStaysItsTimeAndSlidesOutStillReadingShown) {
    UIToast::ShowNotice("Welcome");
    const Vector2 hidden = toast->contentStartPos->anchoredPosition();
    EXPECT_TRUE(BannerUp());
    // No frame has run yet, so the show itself must put the banner at its starting place, or it
    // would flash at the old one.
    EXPECT_EQ(BannerPos(), hidden);
    Seconds(0.2f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_EQ(BannerPos(), UIManager::startAnchoredPosition2D);
    // The waits add up to 2.9 s here, 3.05 s at the next check and 3.15 s at the last, which
    // brackets the 3 s and the short slide-out.
    Seconds(2.7f);
    EXPECT_TRUE(BannerUp()) << "3 s from the show";
    Seconds(0.15f);
    EXPECT_NE(BannerPos(), UIManager::startAnchoredPosition2D) << "sliding out";
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow) << "the slide-out has no status of its own";
    Seconds(0.1f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(BannerUp());
}

TEST_F(Toast, SameTextWhileShownOnlyRestartsTheTimeAndReplaysTheSound) {
    UIToast::ShowNotice("Got music!?");
    Seconds(2.0f);
    // Emptied so that the check below sees the repeat's sound and not the one of the first show.
    SoundManager::lastPlayed.clear();
    LogCapture log;
    // The leading blanks are trimmed before the comparison, so this counts as the same text.
    UIToast::ShowNotice("  Got music!?");
    EXPECT_TRUE(log.Contains("Sample mes... return"));
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_toast_notice");
    EXPECT_FLOAT_EQ(UIToast::elapsedTime, 3.0f) << "the running countdown goes on from the new time";
    EXPECT_FALSE(Tweens::IsTweening(toast->contents)) << "nothing moves";
    // 4.8 s after the first show, when its own 3 s would be long over; the repeat ends 3 s after
    // itself.
    Seconds(2.8f);
    EXPECT_EQ(BannerPos(), UIManager::startAnchoredPosition2D) << "up 3 s from the repeat";
    Seconds(0.5f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
}

TEST_F(Toast, SameTextWhileSlidingInCrossFadesToItself) {
    UIToast::ShowNotice("Hi");
    // Two frames leave the banner on its way in, and the shortcut for equal text holds only for a
    // banner that stands still.
    Frames(2);
    LogCapture log;
    UIToast::ShowNotice("Hi");
    EXPECT_FALSE(log.Contains("Sample mes... return"));
    EXPECT_TRUE(Tweens::IsTweening(toast->contents));
}

TEST_F(Toast, NewTextCrossFadesWithTheNewIconAtOnce) {
    UIToast::ShowNotice("First");
    Seconds(0.5f);
    UIToast::ShowError("Second");
    EXPECT_EQ(toast->iconImage->sprite(), toast->iconError) << "at once";
    EXPECT_EQ(SoundManager::lastPlayed, "sfx_toast_error");
    EXPECT_FALSE(Overlay());
    EXPECT_EQ(Shown(), "First") << "the old text fades out first";
    // The cross-fade is read at 0.1 s with the old text fading, at 0.2 s with the text swapped and
    // at 0.4 s fully visible again.
    Seconds(0.1f);
    EXPECT_LT(toast->contents->alpha(), 1.0f);
    Seconds(0.1f);
    EXPECT_EQ(Shown(), "Second");
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(toast->contents->alpha(), 1.0f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    // 4.8 s after the error was asked for and 5.3 s after the notice, so the error's 5 s must have
    // replaced the notice's 3 s.
    Seconds(4.4f);
    EXPECT_TRUE(BannerUp()) << "5 s for an error";
    Seconds(0.5f);
    EXPECT_FALSE(BannerUp());
}

// A toast asked for while the banner slides out is not lost: the slide-out stops and the banner comes back.
TEST_F(Toast, ShowDuringTheSlideOutBringsTheBannerBack) {
    UIToast::ShowNotice("Old");
    // One frame more than the full time; the check below proves that the slide-out really runs
    // before the new toast is asked for.
    Seconds(3.0f + 1.0f / 60);  // time used up: the slide-out has begun
    ASSERT_NE(BannerPos(), UIManager::startAnchoredPosition2D);
    UIToast::ShowNotice("New");
    Seconds(0.5f);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_EQ(Shown(), "New");
    EXPECT_EQ(BannerPos(), UIManager::startAnchoredPosition2D);
    EXPECT_FLOAT_EQ(toast->contents->alpha(), 1.0f);
    // 2.5 s after the new show, still inside its 3 s, so neither the old slide-out nor the old
    // countdown may have taken the banner down.
    Seconds(2.0f);
    EXPECT_TRUE(BannerUp()) << "for its whole time";
}

TEST_F(Toast, SameTextDuringTheSlideOutIsShownAgain) {
    UIToast::ShowNotice("Again");
    Seconds(3.0f + 1.0f / 60);
    LogCapture log;
    UIToast::ShowNotice("Again");
    // Text and status both match a standing toast here, since the slide-out still reads as shown.
    // The shortcut must look at the movement too, or the banner would go on leaving.
    EXPECT_FALSE(log.Contains("Sample mes... return"));
    Seconds(1.0f);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
}

TEST_F(Toast, LoadingToastOutlivesCloseButNotHideOrTheCloseButton) {
    UIToast::ShowLoading("Wait", 10.0f);
    Seconds(0.5f);
    // Close is the polite way out and spares a loading toast, whose overlay has to stay until the
    // work behind it ends or its time is up.
    toast->Close();
    Seconds(0.5f);
    EXPECT_TRUE(Overlay()) << "Close leaves a loading toast up";
    UIToast::Hide(true);
    Frames(1);
    EXPECT_FALSE(Overlay()) << "Hide ends it at the next step";
    Seconds(0.2f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);

    UIToast::ShowLoading("Wait", 10.0f);
    Seconds(0.5f);
    // The button must act like Hide and not like Close, so that a player can get rid of the input
    // block.
    toast->closeButton->Press();
    Frames(1);
    EXPECT_FALSE(Overlay());
}

TEST_F(Toast, CloseEndsANotice) {
    UIToast::ShowNotice("Bye");
    Seconds(0.5f);
    toast->Close();
    Seconds(0.2f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
}

// With no text there is nothing to draw: the contents stay at alpha 0 and their layout is off,
// while the overlay still counts the full time, up at 2.9 s and gone at 3.1 s.
TEST_F(Toast, EmptyLoadingToastIsAnInvisibleInputBlockForItsTime) {
    UIToast::ShowLoading("", 3.0f);
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(toast->contents->alpha(), 0.0f);
    EXPECT_FALSE(toast->horizontalLayoutGroup->enabled());
    EXPECT_TRUE(Overlay());
    Seconds(2.4f);
    EXPECT_TRUE(Overlay());
    Seconds(0.2f);
    EXPECT_FALSE(Overlay());
}

TEST_F(Toast, CountdownHoldsWhileTheTimeScaleIsZero) {
    UIToast::ShowNotice("Paused");
    Seconds(0.5f);
    Time::timeScale = 0;
    // Longer than the notice's 3 s, so a countdown on unscaled time would have ended it.
    Seconds(5.0f);
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    Time::timeScale = 1;
    // 2.5 s were left at the pause, so 3 s cover the rest and the slide-out.
    Seconds(3.0f);
    EXPECT_FALSE(BannerUp());
}

// An interstitial's pause freezes the slide-in of its loading toast, and the ad's answer hides the toast before the
// slide ends: it leaves, and does not read as shown afterwards (that froze the next revive countdown for good).
TEST_F(Toast, AToastHiddenWhileItSlidesInLeavesAndReadsHidden) {
    UIToast::ShowLoading("Time to show ads... please wait!", 3.0f);
    Frames(1);
    Time::timeScale = 0;
    Seconds(2.0f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsAnimationShow);
    UIToast::Hide(true);
    Frames(2);
    Time::timeScale = 1;
    // Shorter than the toast's own 3 s, so it is the earlier Hide that takes it down and not the
    // countdown.
    Seconds(2.0f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_FALSE(BannerUp());
    EXPECT_FALSE(Overlay());
}

TEST_F(Toast, AnOwnIconPlaysNoSoundAndAMissingKindSpriteKeepsThePrevious) {
    auto own = Sprites::Circle(16);
    UIToast::Show("Own", own, ToastType::Notification, 2.0f);
    EXPECT_EQ(toast->iconImage->sprite(), own);
    EXPECT_EQ(SoundManager::lastPlayed, "");
    // With no sprite for the kind the image is left alone, so the toast shows the previous icon
    // instead of an empty one.
    toast->iconError = nullptr;
    UIToast::ShowError("No sprite");
    EXPECT_EQ(toast->iconImage->sprite(), own);
}

TEST_F(Toast, TestCyclesTheSevenSamples) {
    for (int i = 0; i < 7; ++i) toast->Test();
    // The index wraps after the seventh sample, so the eighth call shows the first text again.
    EXPECT_EQ(toast->indexTest, 0);
    toast->Test();
    // Leaves time for the cross-fade, since the text is swapped only after the old one has faded
    // out.
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "With music we are the one!");
}

// Built on the plain engine fixture without the screens, so no toast instance exists.
class NoToast : public testing_support::EngineTest {};

TEST_F(NoToast, FacadeWarnsAndHideDoesNothing) {
    LogCapture log;
    UIToast::ShowNotice("a");
    UIToast::ShowError("b");
    UIToast::ShowUnlock("c");
    UIToast::ShowLoading("d", 1);
    UIToast::Show("e", nullptr, ToastType::Error, 1);
    EXPECT_EQ(log.Count("[UIToast]  instance NULL"), 5);
    // The remaining time is static and can be written without an instance; 4 is a marker that Hide
    // must leave as it is.
    UIToast::elapsedTime = 4;
    UIToast::Hide(true);
    EXPECT_EQ(UIToast::elapsedTime, 4);
    // The icon getter must answer null when there is no instance to read the sprite from.
    EXPECT_EQ(UIToast::IconError(), nullptr);
}

}  // namespace
