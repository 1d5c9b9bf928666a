/*
 * Drives the message box through its static Show call and checks what a player would meet: texts,
 * buttons, status and the order of callbacks. Opening and closing take time, so a test opens the
 * box, advances the frames with Settle or Frames, then presses a button or scripts an Escape key.
 * The results are read from the popup instance, from PopupMes::Status and from the two callback
 * counters.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/ui/ScreensFixture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

class Popup : public testing_support::ScreensTest {
protected:
    // Counters and not flags, so that a callback run twice shows up as 2.
    int confirmed = 0, cancelled = 0;
    void Open(const std::string& cancel = "Later", std::shared_ptr<Sprite> sprite = nullptr, bool back = true) {
        PopupMes::Show(
            "New version", "Please update, it is Better.", "Play", [this] { ++confirmed; }, cancel,
            [this] { ++cancelled; }, sprite, back);
    }
    bool Shown() const { return PopupMes::Status() == UIAnimStatus::IsShow; }
    // Longer than either slide: one call takes an opening box to IsShow and a closing box to
    // IsHide.
    void Settle() { Seconds(0.4f); }
    void Escape() {
        std::string error;
        // An ASSERT leaves this helper alone, not the calling test, which runs on with the failure
        // recorded.
        ASSERT_TRUE(Input::LoadScriptText("0 key Escape\n", error)) << error;
    }
};

TEST_F(Popup, TitleAndCaptionsAreUpperCasedTheMessageIsNot) {
    Open();
    EXPECT_EQ(popup->title->text(), "NEW VERSION");
    EXPECT_EQ(popup->message->text(), "Please update, it is Better.");
    EXPECT_EQ(popup->confirmButtonContent->text(), "PLAY");
    EXPECT_EQ(popup->cancelButtonContent->text(), "LATER");
    EXPECT_TRUE(popup->cancelButton->gameObject->activeSelf());
    EXPECT_FALSE(popup->image->gameObject->activeSelf()) << "no picture given";
    Settle();
    EXPECT_TRUE(Shown());
}

TEST_F(Popup, EmptyCancelCaptionLeavesTheConfirmButtonAlone) {
    Open("");
    Settle();
    EXPECT_FALSE(popup->cancelButton->gameObject->activeInHierarchy());
    EXPECT_TRUE(popup->confirmButton->gameObject->activeInHierarchy());
}

TEST_F(Popup, PictureShownOnlyWhenGiven) {
    auto pic = Sprites::Circle(32);
    Open("Later", pic);
    EXPECT_TRUE(popup->image->gameObject->activeSelf());
    EXPECT_EQ(popup->image->sprite(), pic);
}

TEST_F(Popup, ActionRunsOnceAfterTheHideHasFinished) {
    Open();
    Settle();
    popup->confirmButton->Press();
    EXPECT_EQ(confirmed, 0) << "not before the box has gone";
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsAnimationHide);
    Settle();
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
    // A second full wait would expose an action that runs again after the box is hidden.
    Settle();
    EXPECT_EQ(confirmed, 1);
}

TEST_F(Popup, ConfirmThenCancelBeforeTheHideRunsOnlyCancelOnce) {
    Open();
    Settle();
    popup->confirmButton->Press();
    // Two frames leave the box still closing, so the cancel press lands before the pending confirm
    // action has run and takes its place.
    Frames(2);
    popup->cancelButton->Press();
    Seconds(1.0f);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(cancelled, 1);
}

TEST_F(Popup, MissingActionJustClosesTheBox) {
    PopupMes::Show("Quit", "Sure?", "No", nullptr, "", nullptr, nullptr, true);
    Settle();
    popup->confirmButton->Press();
    Settle();
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
}

TEST_F(Popup, BackKeyClosesAShownBoxWithoutEitherAction) {
    Open();
    Settle();
    Escape();
    Frames(1);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsAnimationHide);
    Settle();
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(confirmed + cancelled, 0);
}

TEST_F(Popup, BackKeyIgnoredWhileAnimatingOrWhenTheBoxForbidsIt) {
    Open();
    Frames(1);
    // Guards the premise: on a box already open, Escape would be allowed to close it.
    ASSERT_TRUE(PopupMes::IsAnimation());
    Escape();
    Settle();
    EXPECT_TRUE(Shown()) << "pressed while sliding in";

    // The box is already open, so this Show swaps its content without a slide, and the back flag
    // alone decides what Escape does.
    PopupMes::Show("Update", "Required", "Update", nullptr, "", nullptr, nullptr, false);
    EXPECT_FALSE(PopupMes::CanHideOnHardwareButtonClick);
    Escape();
    Settle();
    EXPECT_TRUE(Shown());
}

TEST_F(Popup, ShowWhileSlidingInIsLostShowOnAShownBoxReplacesItInPlace) {
    Open();
    Frames(1);
    PopupMes::Show("Other", "Lost", "Ok", nullptr, "", nullptr, nullptr, true);
    EXPECT_EQ(popup->title->text(), "NEW VERSION");
    Settle();
    int second = 0;
    // The callback holds a reference to a local, so it has to run before the test returns; the
    // Settle below sees to that.
    PopupMes::Show(
        "Other", "Replaced", "Ok", [&] { ++second; }, "", nullptr, nullptr, true);
    EXPECT_TRUE(Shown()) << "no animation";
    EXPECT_EQ(popup->title->text(), "OTHER");
    EXPECT_FALSE(popup->cancelButton->gameObject->activeSelf());
    popup->confirmButton->Press();
    Settle();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(confirmed, 0) << "the first box's actions are gone";
}

class NoPopup : public testing_support::EngineTest {};

TEST_F(NoPopup, ShowLogsAndStatusReadsHidden) {
    LogCapture log;
    PopupMes::Show("a", "b");
    EXPECT_TRUE(log.Contains("PopupMes NULL"));
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(PopupMes::IsAnimation());
}

}  // namespace
